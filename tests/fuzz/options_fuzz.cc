// Fuzz target: the runtime's start-up over a fuzzed "OPTIONS.CTL" and command line: the options
// file read and its national table put in force (month names, messages, the critical-error
// answers, case and collation), the command tail split and sorted into the option slots and the
// options applied, and the exit routines run. The input is a 16-bit length, that many bytes of the
// options file, and the command tail.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/runtime/command_line.h"
#include "core/runtime/runtime.h"
#include "core/runtime/runtime_main.h"
#include "core/values/national_table.h"
#include "fuzz_workspace.h"
#include "platform/headless.h"

using namespace qvx;

namespace {

void read_the_table(const NationalTable& table) {
  for (int month = 1; month <= 12; ++month) {
    table.month_abbreviation(month);
    table.month_name(month);
  }
  for (int text = 0; text <= static_cast<int>(NationalText::kPm); ++text) table.text(static_cast<NationalText>(text));
  for (int text = 0; text <= static_cast<int>(CriticalErrorText::kPrinterOutOfPaper); ++text) {
    table.critical_error_description(static_cast<CriticalErrorText>(text));
  }
  for (CriticalAnswer answer : {CriticalAnswer::kAbort, CriticalAnswer::kRetry, CriticalAnswer::kIgnore,
                                CriticalAnswer::kFail}) {
    table.critical_answer_line(answer);
    table.answer_letter(answer);
  }
  table.upper_case_letters();
  table.lower_case_letters();
  for (int byte = 0; byte < 256; ++byte) {
    table.to_upper(static_cast<std::uint8_t>(byte));
    table.to_lower(static_cast<std::uint8_t>(byte));
    table.collation_weight(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static files::fuzzing::FuzzWorkspace workspace;
  static const std::filesystem::path started = std::filesystem::current_path();
  if (size < 2) return 0;
  // The start-up reads the options file from the current directory; libFuzzer needs its own back.
  std::filesystem::current_path(workspace.path(""));
  struct Back {
    ~Back() { std::filesystem::current_path(started); }
  } back;
  std::size_t options_size = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  std::ofstream(kOptionsFileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(options_size));
  std::string tail(reinterpret_cast<const char*>(data + 2 + options_size), size - 2 - options_size);

  platform::HeadlessHost host;
  Runtime runtime(host.platform());
  runtime.faults.report_pause = false;
  runtime.faults.dump_path = "/dev/null";
  MapEnvironment environment{{"NOLOCKS", tail.substr(0, 3)}, {"QVXVID", tail.substr(0, 1)}};
  StartupSettings settings;
  settings.arguments = split_command_tail(tail);
  settings.environment = &environment;
  std::ostringstream console;
  settings.console = &console;
  try {
    if (!start_runtime(runtime, settings)) read_the_table(runtime.national_table);
    runtime.exit_routines.run(runtime);
  } catch (const FatalError&) {
  }
  return 0;
}

// The start-up sequence on this platform. What the machine-level steps did (interrupt vectors, the
// BREAK flag, raw console and printer, video mode, drive letter) is the terminal session's work here
// or has no counterpart; the host configuration record of a resident host program does not exist
// on this platform and is not looked for.
#include "core/runtime/runtime_main.h"

#include <iostream>

#include "core/calls/operations_call.h"
#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "core/runtime/command_line.h"
#include "core/runtime/exit_routines.h"
#include "core/runtime/options.h"
#include "core/runtime/runtime.h"
#include "core/values/national_table.h"

namespace qvx {
namespace {

constexpr int kVirtualMemoryError = 68;
constexpr const char* kTooManyArguments = "\r\nToo many arguments on the command line!\r\n";
constexpr const char* kCannotAllocateFileTable = "\r\nUNABLE TO ALLOCATE FILE TABLE\r\n";
constexpr const char* kCannotRestoreFileTable = "\r\nUNABLE TO RESTORE FILE TABLE\r\n";

void write_console(Runtime& runtime, const char* message) { *runtime.console << message << std::flush; }

std::uint32_t clamp_to_32_bits(std::uint64_t value) {
  return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

MemoryAreaStatistics to_dump_figures(const VmFreeSpace& space) {
  return {clamp_to_32_bits(space.largest), clamp_to_32_bits(space.total)};
}

// The time of day in hundredths of a second.
std::uint32_t time_of_day_seed(Runtime& runtime) {
  platform::LocalDateTime now = runtime.platform.clock.now();
  return static_cast<std::uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths);
}

// The first exit routine registered, so the last to run: gives back what start-up took.
void runtime_exit_handler(Runtime& runtime, std::uint16_t cursor_shape) {
  runtime.platform.screen.cursor_shape = cursor_shape;
  runtime.memory.release_areas();
  if (!runtime.file_table.restore()) write_console(runtime, kCannotRestoreFileTable);
}

// The routine of the runtime state set-up, run before the one above: the report the user has not
// seen to its end, and the cursor at the start of the last row.
void state_exit_routine(Runtime& runtime) {
  runtime.faults.report_window.show_unacknowledged(runtime);
  runtime.platform.screen.cursor_row = platform::kScreenRows - 1;
  runtime.platform.screen.cursor_column = 0;
}

void load_options_file(Runtime& runtime) {
  if (!load_national_table(runtime.national_table)) return;
  runtime.collation = &runtime.national_table;
  // The critical-error window compares keys in upper case; a letter no key gives (a control
  // character, a blank) keeps the compiled-in one, so that the window can always be answered.
  const NationalTable& table = runtime.national_table;
  std::string& letters = runtime.faults.critical_answers;
  for (CriticalAnswer answer : {CriticalAnswer::kAbort, CriticalAnswer::kRetry, CriticalAnswer::kIgnore,
                                CriticalAnswer::kFail}) {
    const int letter = table.answer_letter(answer);
    if (letter > ' ') letters[static_cast<std::size_t>(answer)] = static_cast<char>(upper_case_key(letter));
  }
}

void install_options(Runtime& runtime, const OptionSlots& slots) {
  runtime.options = apply_options(slots, *runtime.environment);
  runtime.faults.report_pause = runtime.options.report_pause;
  runtime.faults.stop_screen_off = runtime.options.stop_screen_off;
  runtime.faults.floating_point_fatal = runtime.options.floating_point_fatal;
}

// The restart point: the main module's blocks become the global and the current ones and its code
// runs. Answers the exit code the run ends with.
int run_from_restart_point(Runtime& runtime, const ModuleDescriptor& main_module) {
  try {
    runtime.contexts.global = ModuleContext{main_module.declarations, main_module.data};
    runtime.contexts.current = runtime.contexts.global;
    runtime.calls.current_module = &main_module;
    main_module.entry(runtime);
    return kNormalExitCode;
  } catch (const FatalError& end) {
    return end.exit_code();
  }
}

}  // namespace

std::optional<int> start_runtime(Runtime& runtime, const StartupSettings& settings) {
  runtime.environment = settings.environment;
  runtime.console = settings.console != nullptr ? settings.console : &std::cout;
  runtime.memory.set_console(*runtime.console);
  runtime.memory.set_failure_callback([&runtime] { raise_fatal_error(runtime, "", kVirtualMemoryError); });

  load_options_file(runtime);
  const std::uint16_t cursor_shape = runtime.platform.screen.cursor_shape;
  runtime.exit_routines.add([cursor_shape](Runtime& r) { runtime_exit_handler(r, cursor_shape); });
  runtime.faults.dos_major = kDosVersionWord >> 8;
  runtime.faults.dos_minor = kDosVersionWord & 0xFF;
  if (!runtime.file_table.enlarge()) {
    write_console(runtime, kCannotAllocateFileTable);
    return kStartupFailureExitCode;
  }
  runtime.memory.prepare_areas(*runtime.environment, time_of_day_seed(runtime));
  std::optional<OptionSlots> slots = parse_command_line(command_tail(settings.arguments));
  if (!slots) {
    write_console(runtime, kTooManyArguments);
    return kStartupFailureExitCode;
  }

  runtime.error_code = 0;
  install_options(runtime, *slots);
  runtime.exit_routines.add(state_exit_routine);
  runtime.faults.diagnostics.memory = [&runtime] {
    VmStatistics figures = runtime.memory.statistics();
    return MemoryStatistics{to_dump_figures(figures.heap), to_dump_figures(figures.memory_areas),
                            to_dump_figures(figures.disk_areas)};
  };
  if (settings.set_up_engines) settings.set_up_engines(runtime);
  return std::nullopt;
}

int run_main_module(Runtime& runtime, const ModuleDescriptor& main_module) {
  int exit_code = kNormalExitCode;
  try {
    do {
      exit_code = run_from_restart_point(runtime, main_module);
    } while (prepare_restart(runtime));
  } catch (const FatalError& end) {
    exit_code = end.exit_code();
  } catch (...) {
    runtime.exit_routines.run(runtime);
    throw;
  }
  runtime.exit_routines.run(runtime);
  return exit_code;
}

int runtime_main(platform::Platform& platform, const ModuleDescriptor& main_module, const StartupSettings& settings) {
  Runtime runtime(platform);
  std::optional<int> failure;
  try {
    failure = start_runtime(runtime, settings);
  } catch (const FatalError& end) {
    failure = end.exit_code();
  } catch (...) {
    runtime.exit_routines.run(runtime);
    throw;
  }
  if (failure) {
    runtime.exit_routines.run(runtime);
    return *failure;
  }
  return run_main_module(runtime, main_module);
}

}  // namespace qvx

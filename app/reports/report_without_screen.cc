#include "app/reports/report_without_screen.h"

#include <csignal>
#include <optional>
#include <sstream>

#include "app/program/kelvano_program.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/keys/key_file.h"
#include "files/opening/open_file.h"
#include "platform/headless.h"

namespace kelvano {
namespace {

// A keyboard with no keys. A wait for one means that the program stopped at a window (a critical
// error, the Program Stop screen): the program is asked to end as by a termination signal, and the
// window is told as the reason.
class NoKeys : public qvx::platform::Keyboard {
 public:
  NoKeys(const qvx::platform::ScreenBuffer& screen, qvx::platform::Requests& requests)
      : screen_(screen), requests_(requests) {}

  std::optional<qvx::platform::KeyStroke> read_key(int) override {
    if (window_.empty()) window_ = screen_text();
    requests_.end_signal.store(SIGTERM);
    return std::nullopt;
  }
  bool key_waiting() override { return false; }
  std::uint8_t shift_state() override { return 0; }

  // The screen's rows that held text when a key was first waited for; empty when none was.
  const std::string& window() const { return window_; }

 private:
  std::string screen_text() const {
    std::string text;
    for (int row = 0; row < qvx::platform::kScreenRows; ++row) {
      std::string line = qvx::platform::screen_row_text(screen_, row);
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      text += (text.empty() ? "" : " / ") + line;
    }
    return text.empty() ? "a blank screen" : text;
  }

  const qvx::platform::ScreenBuffer& screen_;
  qvx::platform::Requests& requests_;
  std::string window_;
};

// OPEN of both data files, as the program's start opens them but without creating a missing file
// or rebuilding keys; false, with what failed in `printed`, when one cannot be opened.
bool open_files(Kit& kit, PrintedReport& printed) {
  for (const FileRefs* file : {&kit.globals.files.radio, &kit.globals.files.repairs}) {
    qvx::files::op_open(kit.runtime, file->file);
    printed.open_error = kit.error_code();
    if (printed.open_error == 0) continue;
    const qvx::files::FileEngine& engine = qvx::files::file_engine(kit.runtime);
    printed.open_path = engine.open_fault_path.empty() ? std::string(file->layout->file_name) : engine.open_fault_path;
    // Keys to be rebuilt come with the reason the engine found.
    const bool rebuild = printed.open_error == qvx::files::kKeyFileMustBeRebuilt && !engine.rebuild_reason.empty();
    printed.failure = std::string(file->layout->file_name) + ": " + (rebuild ? engine.rebuild_reason : kit.error());
    while (printed.failure.back() == ' ') printed.failure.pop_back();
    return false;
  }
  return true;
}

void set_globals(Kit& kit, const ReportOrder& order) {
  kit.assign(kit.globals.start_date, order.start_date);
  kit.assign(kit.globals.stop_date, order.stop_date);
  kit.assign(kit.globals.selected_dept_num, order.dept_num);
  kit.assign(kit.globals.selected_ser_num, order.ser_num);
}

}  // namespace

PrintedReport print_report_without_screen(const ReportOrder& order, qvx::platform::Clock& clock) {
  qvx::platform::HeadlessHost host;
  NoKeys keys(host.screen, host.requests);
  qvx::platform::Platform platform{host.screen, host.display, keys, clock, host.printer, host.requests};
  PrintedReport printed;
  KelvanoProgram program;
  program.stand_in(Proc::KELVANO, [&](Kit& kit) {
    try {
      if (!open_files(kit, printed)) return;
      set_globals(kit, order);
      kit.call(order.report);
    } catch (const qvx::FatalError& error) {
      printed.failure = "error " + std::to_string(error.code()) + " " + std::string(qvx::fatal_error_text(error.code()));
      if (!error.message_line().empty()) printed.failure += " (" + error.message_line() + ")";
      throw;
    }
  });
  // The date window takes the dates as they are: an empty stop date is today's for the report's
  // range, as when the window fills it in.
  program.stand_in(Proc::ST_SP, [](Kit& kit) { kit.set_request(REQ_DONE); });
  qvx::StartupSettings settings;
  std::ostringstream console;
  settings.console = &console;
  settings.set_up_engines = [](qvx::Runtime& runtime) {
    // Nothing is left behind in the data directory, and no window waits for a key.
    runtime.faults.dump_path = "/dev/null";
    runtime.faults.report_pause = false;
  };
  const int exit_code = run_kelvano(platform, program, settings);
  for (const std::string& job : host.printer.jobs) printed.bytes += job;
  if (printed.failure.empty() && !keys.window().empty()) printed.failure = "stopped at a window: " + keys.window();
  if (printed.failure.empty() && exit_code != 0) {
    printed.failure = console.str().empty() ? "the program ended with exit code " + std::to_string(exit_code)
                                            : console.str();
  }
  return printed;
}

}  // namespace kelvano

// kelvano-db report: one of the program's reports printed without its screen (see
// app/reports/report_without_screen.h), its printer bytes on standard output or in a file.
#include <unistd.h>

#include <fstream>

#include "files/keys/key_file.h"
#include "platform/dos_file.h"
#include "platform/posix_clock.h"
#include "tools/kelvano_db_commands.h"

namespace kelvano::db {
namespace {

struct ReportName {
  std::string_view name;
  Proc report;
};

// What the reports list, then their procedures' names.
constexpr ReportName kReportNames[] = {
    {"make", Proc::RPT_MAKE},
    {"serial", Proc::RPT_SER_NUM},
    {"department", Proc::RPT_DEPT_NUM},
    {"assignment", Proc::RPT_ASSIGNED},
    {"shop", Proc::RPT_SER_BY},
    {"history", Proc::HIST_PRT_DN},
    {"repairs", Proc::REPAIR_RPT},
    {"RPT_MAKE", Proc::RPT_MAKE},
    {"RPT_SER_NUM", Proc::RPT_SER_NUM},
    {"RPT_DEPT_NUM", Proc::RPT_DEPT_NUM},
    {"RPT_ASSIGNED", Proc::RPT_ASSIGNED},
    {"RPT_SER_BY", Proc::RPT_SER_BY},
    {"HIST_PRT_DN", Proc::HIST_PRT_DN},
    {"HIST_PRT_SN", Proc::HIST_PRT_SN},
    {"REPAIR_RPT", Proc::REPAIR_RPT},
};

}  // namespace

std::optional<Proc> report_named(std::string_view name) {
  for (const ReportName& entry : kReportNames) {
    if (same_text(entry.name, name)) return entry.report;
  }
  return std::nullopt;
}

bool report_takes_radio(Proc report) { return report == Proc::HIST_PRT_DN || report == Proc::HIST_PRT_SN; }

bool report_takes_dates(Proc report) { return report_takes_radio(report) || report == Proc::REPAIR_RPT; }

namespace {

// A file that could not be opened, in words: one that another program holds is named with the
// programs seen (the program holds its files for itself while it runs); keys that must be rebuilt
// say how. Other failures get the hint of the check.
std::string failure_words(const PrintedReport& printed) {
  const std::string name = base_name(printed.open_path);
  if (printed.open_error == qvx::platform::kDosAccessDenied && access(printed.open_path.c_str(), R_OK) == 0) {
    return name + ": " + in_use_words(printed.open_path);
  }
  if (printed.open_error == qvx::files::kKeyFileMustBeRebuilt) {
    return printed.failure + "; the keys must be rebuilt (run: kelvano-db rebuild)";
  }
  return printed.failure + "\nkelvano-db: \"kelvano-db check\" lists the faults of the files";
}

}  // namespace

int command_report(const ReportCommand& command, std::ostream& out, std::ostream& err) {
  qvx::platform::PosixClock clock;
  const PrintedReport printed = print_report_without_screen(command.order, clock);
  if (!printed.failure.empty()) {
    err << "kelvano-db: report: " << failure_words(printed) << "\n";
    return kExitFailure;
  }
  if (command.output.empty()) {
    out << printed.bytes << std::flush;
    return out ? kExitOk : kExitFailure;
  }
  std::ofstream file(command.output, std::ios::binary | std::ios::trunc);
  file << printed.bytes;
  file.close();
  if (!file) {
    err << "kelvano-db: report: cannot write " << command.output << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace kelvano::db

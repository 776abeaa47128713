#include "report/report_engine.h"

#include <algorithm>
#include <memory>

#include "core/errors/critical_error.h"
#include "files/engine/file_engine.h"

namespace qvx::report {
namespace {

// The critical error number of a printer that is off line, and the DOS error number of it (DOS
// numbers the critical errors from 19 on).
constexpr int kPrinterOffLine = 2;
constexpr int kFirstCriticalDosError = 19;

// Offers the printer `attempt` until it succeeds or the user answers the printer-off-line
// critical error with anything but Retry.
template <typename Attempt>
int until_printer_answers(Runtime& runtime, Attempt attempt) {
  while (!attempt().ok) {
    switch (critical_printer_error(runtime, kPrinterOffLine)) {
      case CriticalAnswer::kRetry: continue;
      case CriticalAnswer::kFail: {
        const int dos_error = kFirstCriticalDosError + kPrinterOffLine;
        runtime.error_code = dos_error;
        runtime.dos_error_code = dos_error;
        return dos_error;
      }
      default: return 0;  // Ignore: as if it had succeeded (Abort does not come back)
    }
  }
  return 0;
}

// At the end of the program: the jobs of reports still open go to the printer, report devices get
// their modes back (the files themselves are closed with the open-file registry).
void finish_reports(Runtime& runtime) {
  ReportEngine& engine = report_engine(runtime);
  files::OpenFileRegistry& registry = files::file_engine(runtime).registry;
  for (auto& [handle, file] : engine.files) {
    const files::OpenFileEntry* entry = registry.find(handle);
    file.device.restore(entry == nullptr ? -1 : entry->file.descriptor());
  }
  engine.files.clear();
  while (!engine.printer_jobs.empty()) {
    const std::string job = std::move(engine.printer_jobs.front().bytes);
    engine.printer_jobs.erase(engine.printer_jobs.begin());
    submit_printer_job(runtime, job);
  }
}

}  // namespace

std::string& ReportEngine::job_of(const std::uint8_t* control) {
  auto found = std::find_if(printer_jobs.begin(), printer_jobs.end(),
                            [control](const PrinterJob& job) { return job.control == control; });
  if (found != printer_jobs.end()) return found->bytes;
  printer_jobs.push_back(PrinterJob{control, {}});
  return printer_jobs.back().bytes;
}

std::string ReportEngine::take_job(const std::uint8_t* control) {
  auto found = std::find_if(printer_jobs.begin(), printer_jobs.end(),
                            [control](const PrinterJob& job) { return job.control == control; });
  if (found == printer_jobs.end()) return {};
  std::string bytes = std::move(found->bytes);
  printer_jobs.erase(found);
  return bytes;
}

ReportEngine& report_engine(Runtime& runtime) {
  if (!runtime.report_engine) {
    runtime.report_engine = std::make_unique<ReportEngine>();
    runtime.exit_routines.add(finish_reports);
  }
  return static_cast<ReportEngine&>(*runtime.report_engine);
}

int submit_printer_job(Runtime& runtime, const std::string& job) {
  if (job.empty()) return 0;  // nothing was written to the printer: it is not asked for anything
  return until_printer_answers(runtime, [&] { return runtime.platform.printer.submit(job); });
}

int check_printer_ready(Runtime& runtime) {
  return until_printer_answers(runtime, [&] { return runtime.platform.printer.ready(); });
}

}  // namespace qvx::report

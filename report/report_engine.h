// The report engine's state in a runtime: the re-entry flags of page headers and footers, the print
// jobs of the reports that go to the standard printer, and the report files with their write
// positions and device modes. It lives in Runtime::report_engine.
//
// The standard printer takes whole jobs: what a report writes to it is kept until the report
// closes and then handed over as one job; at the end of the program the jobs of reports still
// open are handed over too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "report/device_mode.h"

namespace qvx::report {

// A report file the engine writes: where the next section goes, and the mode its device had.
struct ReportFile {
  std::uint64_t position = 0;
  DeviceMode device;
};

// The job of one report going to the printer, named by the report's ReportControl.
struct PrinterJob {
  const std::uint8_t* control = nullptr;
  std::string bytes;
};

class ReportEngine : public RuntimeExtension {
 public:
  // A page header / page footer is being printed: it is not started again inside itself.
  bool printing_header = false;
  bool printing_footer = false;
  // Jobs of open reports on the printer, in the order the reports opened.
  std::vector<PrinterJob> printer_jobs;
  // Report files by their handle in the open-file registry.
  std::map<int, ReportFile> files;

  // The job of the report whose control is `control`, created empty when it has none.
  std::string& job_of(const std::uint8_t* control);
  // Removes and returns the job of `control` (empty when it has none).
  std::string take_job(const std::uint8_t* control);
};

// The runtime's report engine, created on first use; creating it registers the exit routine that
// hands the jobs of reports still open to the printer and gives report devices their modes back.
ReportEngine& report_engine(Runtime& runtime);

// Hands `job` to the standard printer; an empty job is not handed over. A printer that cannot take
// it shows the printer-off-line critical error: Retry hands it over again, Ignore drops it as if it
// were printed, Fail drops it and returns the DOS error number of a device that is not ready (also
// set in error_code and dos_error_code), Abort ends the program. Returns 0 when the job was taken,
// ignored or empty.
int submit_printer_job(Runtime& runtime, const std::string& job);

// Asks the standard printer whether it can take jobs now, sending it nothing. A printer that
// cannot brings up the printer-off-line critical error with the same answers as a job: Retry asks
// again, Ignore goes on, Fail returns the DOS error number of a device that is not ready (also set
// in error_code and dos_error_code), Abort ends the program. Returns 0 when the printer is ready
// or the user chose to ignore it.
int check_printer_ready(Runtime& runtime);

}  // namespace qvx::report

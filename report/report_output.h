// Where a report's bytes go: a file of its own, entered in the open-file registry, or the print
// job that the report keeps for the standard printer (handed over when the report closes).
#pragma once

#include <string_view>

#include "report/report_structure.h"

namespace qvx::report {

// Opens the output of a report whose handle is -1 and sets its handle; the lines on the page
// become 0. Without an output name the report goes to the printer. A name beginning with "+"
// appends to the named file (created when missing), any other name replaces the file's contents;
// a name beginning with "*" (after a "+") names the file that follows the "*". A file that cannot
// be created leaves the DOS error in error_code, one that is already open error 51, and the report
// goes to the printer. A terminal is switched to binary output.
void open_report_channel(Runtime& runtime, const ReportStructure& report);

// Writes `bytes` to the report's output in one write. A failure sets error_code (and the DOS error
// state) to the DOS error and returns false. REQUIRES: the output is open.
bool write_report_output(Runtime& runtime, const ReportStructure& report, std::string_view bytes);

// Closes the report's output: a terminal gets its mode back, a file is closed and leaves the
// registry, the printer job is handed over (a failure the user chose to return shows in
// error_code); the handle becomes -1. REQUIRES: the output is open.
void close_report_channel(Runtime& runtime, const ReportStructure& report);

}  // namespace qvx::report

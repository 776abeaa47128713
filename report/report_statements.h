// The report statements of translated procedures: OPEN and CLOSE of a report, and PRINT of a
// section or of any value. Each sets error_code to 0 when it begins and clears the page header and
// footer re-entry flags; a failure of the operating system on opening or writing leaves its DOS
// error number there.
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::report {

// OPEN(r): opens the report's output and prints the first page header; nothing when it is open.
// Internal error 1011 when `report` names no report.
void report_open(Runtime& runtime, VariableRef report);

// CLOSE(r): prints the last page footer (not when the output name begins with "*"), closes the
// output (the printer job is handed over); nothing when the report is not open. The page-number
// and line-number variables keep their values. Internal error 1011 when `report` names no report.
void report_close(Runtime& runtime, VariableRef report);

// PRINT(x): a section of a report is printed in its report (its page header, its page footer, or
// another section with page control); a section of no report, and any other value, go to the
// printer as a job of their own: a string variable with its whole declared length, another value
// in its string form, with no line end added.
void report_print(Runtime& runtime, VariableRef value);

// The printer check of a report: a report that prints on the standard printer asks the printer
// whether it can take jobs, sending it nothing (check_printer_ready: a printer that cannot brings
// up the critical-error window); a report that names an output file is not checked. The report
// stays closed. Internal error 1011 when `report` names no report.
void report_check_printer(Runtime& runtime, VariableRef report);

}  // namespace qvx::report

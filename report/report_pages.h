// Page control: filling a section's report fields, opening a report's output with its first page
// header, page headers, page footers with their padding, and sections printed with page breaks.
// The line-number and page-number variables follow every step.
#pragma once

#include "report/report_structure.h"

namespace qvx::report {

// Assigns every report field of `section` that has a source its source's value (a string copied
// into the field's width, a picture field formatting the value); text members are left alone.
// Internal error 1011 when the members run past the declaration block.
void report_fill_fields(Runtime& runtime, const ReportStructure& section);

// Nothing when the report's output is open. Otherwise opens it (see open_report_channel), sets the
// line-number variable to 1 and the page-number variable to 0, and prints the first page header.
void report_open_output(Runtime& runtime, const ReportStructure& report);

// Starts a page: the page-number variable counts up, the header section (when there is one) is
// filled and printed, the line-number variable becomes the line after it, and the lines on the
// page start again from 0. Nothing while a page header is being printed already. Returns false
// when writing the header failed (error_code holds the DOS error).
bool report_page_header(Runtime& runtime, const ReportStructure& report);

// Ends a page: one carriage return, a line feed per line the page still has room for (none
// without paging or when the page is full already), then the filled footer section. Nothing when
// the report has no footer or one is being printed already. Returns false when a write failed;
// the line number and the lines on the page then do not move on.
bool report_page_footer(Runtime& runtime, const ReportStructure& report);

// Prints a section of the report (neither its header nor its footer): opens the output when it is
// not open, ends the page and starts the next one when the section does not fit, then prints it.
void report_print_section(Runtime& runtime, const ReportStructure& report, const ReportStructure& section);

}  // namespace qvx::report

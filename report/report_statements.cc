/*
 * Carries out the statements that open, close and print a report and that check the printer. Each
 * one first resets the error code and the re-entry flags, then resolves the reference it was
 * given, and leaves the layout to page control. Sections without a report and plain values bypass
 * the pages and go to the printer as jobs of their own.
 */
#include "report/report_statements.h"

#include <string>

#include "core/calls/decl_kind.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "report/report_engine.h"
#include "report/report_layout.h"
#include "report/report_output.h"
#include "report/report_pages.h"

namespace qvx::report {
namespace {

// A flag left set would make the header or footer return at once as if it had been printed.
void begin_statement(Runtime& runtime) {
  runtime.error_code = 0;
  ReportEngine& engine = report_engine(runtime);
  engine.printing_header = false;
  engine.printing_footer = false;
}

// The report a statement names, through a parameter when it is one.
ReportStructure resolve_report(Runtime& runtime, VariableRef ref) {
  // The context that comes with resolving is popped only after the report has been located through
  // it.
  const VariableRef resolved = resolve_reference(runtime, ref);
  if (is_pseudo_variable(resolved)) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  const ReportStructure report = locate_report(runtime, resolved);
  pop_context(runtime);
  return report;
}

// A header or footer section printed by name starts or ends a page, with all the counting and
// padding, instead of being written as plain text.
void print_section(Runtime& runtime, const ReportStructure& section) {
  const ReportStructure report = report_of(runtime, section);
  if (!report) {
    report_fill_fields(runtime, section);
    submit_printer_job(runtime, std::string(section_text(section)));
  } else if (section.same_as(header_of(runtime, report))) {
    report_page_header(runtime, report);
  } else if (section.same_as(footer_of(runtime, report))) {
    report_page_footer(runtime, report);
  } else {
    report_print_section(runtime, report, section);
  }
}

void print_value(Runtime& runtime, VariableRef ref) {
  ValueDescriptor value = describe_variable(runtime, ref, Access::kRead);
  if (value.kind == VK_STRING_VAR) {
    submit_printer_job(runtime, std::string(value.text()));
    return;
  }
  // Values other than string variables are converted to text in a temporary string first.
  ValueDescriptor text = string_temp({});
  convert_value(runtime, value, text);
  submit_printer_job(runtime, std::string(text.text()));
}

}  // namespace

void report_open(Runtime& runtime, VariableRef report) {
  begin_statement(runtime);
  report_open_output(runtime, resolve_report(runtime, report));
}

void report_close(Runtime& runtime, VariableRef report_ref) {
  begin_statement(runtime);
  const ReportStructure report = resolve_report(runtime, report_ref);
  // Leaving here matters, since the footer would otherwise open the closed report again.
  if (control_handle(report.control) == kNotOpen) return;
  const std::optional<std::string> name = output_name_text(runtime, report);
  // Only a name whose first character is "*" suppresses the last footer: "*OUT" closes without
  // one, "+*OUT" still gets it.
  if (!name || !name->starts_with('*')) report_page_footer(runtime, report);
  close_report_channel(runtime, report);
}

void report_print(Runtime& runtime, VariableRef value) {
  begin_statement(runtime);
  const VariableRef resolved = resolve_reference(runtime, value);
  // The pseudo-variable test comes first, so that no record is looked up for one.
  if (!is_pseudo_variable(resolved) && locate_record(runtime, resolved).record[0] == DK_REPORT_SECTION) {
    const ReportStructure section = locate_section(runtime, resolved);
    pop_context(runtime);
    print_section(runtime, section);
    return;
  }
  pop_context(runtime);
  // Takes the reference as the statement gave it, since the context of the resolved one is already
  // popped.
  print_value(runtime, value);
}

void report_check_printer(Runtime& runtime, VariableRef report_ref) {
  begin_statement(runtime);
  const ReportStructure report = resolve_report(runtime, report_ref);
  if (output_name_text(runtime, report)) return;
  check_printer_ready(runtime);
}

}  // namespace qvx::report

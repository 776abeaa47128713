/*
 * Turns references into checked pointers to report and section records, and moves values in and
 * out of the variables a report names. A reference means something only against the current
 * context, so whatever follows a reference stored in a record first makes that record's blocks
 * current and afterwards restores the caller's. The results are raw pointers and views into the
 * blocks' bytes, not copies.
 */
#include "report/report_structure.h"

#include "core/calls/decl_kind.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "report/report_layout.h"

namespace qvx::report {
namespace {

// Byte 0 of a record is its kind. The whole fixed part must fit in the declaration block: at
// offset 90 in a block of 100 bytes, a length of 10 passes and 11 raises the error.
ReportStructure locate_kind(Runtime& runtime, VariableRef ref, std::uint8_t kind, std::size_t length) {
  if (ref == kNoVariable) return {};
  const LocatedRecord located = locate_record(runtime, ref);
  const std::size_t offset = static_cast<std::size_t>(located.record - located.declaration_block->bytes.data());
  if (located.record[0] != kind || offset + length > located.declaration_block->bytes.size()) {
    raise_fatal_error(runtime, "", kInternalInvalidVariable);
  }
  return ReportStructure{located.record, ModuleContext{located.declaration_block, located.data_block}, nullptr};
}

// The section that a reference stored in the report's record names, found in the report's blocks.
ReportStructure section_named(Runtime& runtime, const ReportStructure& report, VariableRef ref) {
  // The reference is relative to the report's blocks, not to those of the running procedure.
  enter_blocks(runtime, report.blocks);
  const ReportStructure section = locate_section(runtime, ref);
  leave_blocks(runtime);
  return section;
}

}  // namespace

void enter_blocks(Runtime& runtime, const ModuleContext& blocks) {
  // Pushed before the assignment, since otherwise the new blocks would be saved in place of the
  // caller's.
  push_context(runtime);
  runtime.contexts.current = blocks;
}

void leave_blocks(Runtime& runtime) { pop_context(runtime); }

ReportStructure locate_report(Runtime& runtime, VariableRef ref) {
  ReportStructure report = locate_kind(runtime, ref, DK_REPORT, kReportRecordLength);
  if (!report) return report;
  // The control lies in the data block, so the check on the declaration record does not cover it.
  const std::uint32_t offset = report_control_offset(report.record);
  if (std::size_t{offset} + kReportControlSize > report.blocks.data->bytes.size()) {
    raise_fatal_error(runtime, "", kInternalInvalidVariable);
  }
  report.control = report.blocks.data->at(offset);
  return report;
}

ReportStructure locate_section(Runtime& runtime, VariableRef ref) {
  ReportStructure section = locate_kind(runtime, ref, DK_REPORT_SECTION, kSectionRecordLength);
  if (!section) return section;
  // A text may end exactly at the end of the block, so only a larger end is an error.
  const std::size_t end = std::size_t{section_text_offset(section.record)} + section_text_length(section.record);
  if (end > section.blocks.data->bytes.size()) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  return section;
}

// REQUIRES: `section` was located, as its record is read at once.
ReportStructure report_of(Runtime& runtime, const ReportStructure& section) {
  enter_blocks(runtime, section.blocks);
  const ReportStructure report = locate_report(runtime, section_report(section.record));
  leave_blocks(runtime);
  return report;
}

ReportStructure header_of(Runtime& runtime, const ReportStructure& report) {
  return section_named(runtime, report, report_header(report.record));
}

ReportStructure footer_of(Runtime& runtime, const ReportStructure& report) {
  return section_named(runtime, report, report_footer(report.record));
}

// Relies on the bounds check in locate_section; the view lasts only as long as the data block's
// bytes stay in place.
std::string_view section_text(const ReportStructure& section) {
  return {reinterpret_cast<const char*>(section.blocks.data->at(section_text_offset(section.record))),
          section_text_length(section.record)};
}

std::int32_t read_report_number(Runtime& runtime, const ReportStructure& report, VariableRef variable) {
  if (variable == kNoVariable) return 0;
  enter_blocks(runtime, report.blocks);
  const std::int32_t value = value_as_long(runtime, variable);
  leave_blocks(runtime);
  return value;
}

void write_report_number(Runtime& runtime, const ReportStructure& report, VariableRef variable,
                         std::int32_t value) {
  if (variable == kNoVariable) return;
  enter_blocks(runtime, report.blocks);
  // The long goes through a conversion, so the variable need not be declared as a long.
  ValueDescriptor source = long_temp(value);
  ValueDescriptor destination = describe_variable(runtime, variable, Access::kWrite);
  convert_value(runtime, source, destination);
  leave_blocks(runtime);
}

std::optional<std::string> output_name_text(Runtime& runtime, const ReportStructure& report) {
  const VariableRef variable = report_output_name(report.record);
  if (variable == kNoVariable) return std::nullopt;
  enter_blocks(runtime, report.blocks);
  char buffer[kValueTextBuffer];
  std::string text(buffer, value_as_text(runtime, variable, buffer));
  leave_blocks(runtime);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // A name of blanks only comes back as an empty string, which differs from the nullopt of a
  // report with no name variable.
  return text;
}

}  // namespace qvx::report

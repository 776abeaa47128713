/*
 * Lays a report's sections out on pages and keeps its line-number and page-number variables in
 * step. Printing a section opens the output if needed, compares the lines already on the page with
 * the page length, runs the footer and then the header when the section does not fit, and writes
 * the section last. The count in the ReportControl decides the breaks; the variables only report
 * the position. Opening and the page header call each other, and the open handle and the engine's
 * re-entry flag end that circle.
 */
#include "report/report_pages.h"

#include "core/calls/decl_kind.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "report/report_engine.h"
#include "report/report_layout.h"
#include "report/report_output.h"

namespace qvx::report {
namespace {

// Holds a re-entry flag for as long as a header or footer is being printed.
class Printing {
 public:
  // The flag must be clear on entry, because the destructor clears it instead of restoring an
  // earlier value.
  explicit Printing(bool& flag) : flag_(flag) { flag_ = true; }
  Printing(const Printing&) = delete;
  Printing& operator=(const Printing&) = delete;
  ~Printing() { flag_ = false; }

 private:
  bool& flag_;
};

void fill_field(Runtime& runtime, const std::uint8_t* field) {
  const VariableRef source_ref = field_source(field);
  if (source_ref == kNoVariable) return;
  const VariableRef field_ref = variable_ref_of(runtime, field);
  if (field_ref == kNoVariable) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  ValueDescriptor source = describe_variable(runtime, source_ref, Access::kRead);
  ValueDescriptor destination = describe_variable(runtime, field_ref, Access::kWrite);
  convert_value(runtime, source, destination);
}

// The section's text written out in one write.
bool write_section(Runtime& runtime, const ReportStructure& report, const ReportStructure& section) {
  // Fields lie inside the section's text, so filling them changes the very bytes written next and
  // has to come first.
  report_fill_fields(runtime, section);
  return write_report_output(runtime, report, section_text(section));
}

VariableRef line_variable(const ReportStructure& report) { return report_line_variable(report.record); }

void add_to_line_number(Runtime& runtime, const ReportStructure& report, std::int32_t lines) {
  const VariableRef line = line_variable(report);
  write_report_number(runtime, report, line, read_report_number(runtime, report, line) + lines);
}

void add_to_page_lines(const ReportStructure& report, std::uint32_t lines) {
  // The count is kept in 16 bits and wraps: 65,535 plus 1 gives 0.
  set_control_lines(report.control, static_cast<std::uint16_t>(control_lines(report.control) + lines));
}

}  // namespace

void report_fill_fields(Runtime& runtime, const ReportStructure& section) {
  const DeclarationBlock& block = *section.blocks.declarations;
  std::size_t offset = static_cast<std::size_t>(section.record - block.bytes.data()) + kSectionRecordLength;
  enter_blocks(runtime, section.blocks);
  for (std::uint16_t member = 0; member < section_member_count(section.record); ++member) {
    // 0 marks the lack of a further record, so a member count that is too large stops here instead
    // of reading past the block.
    const std::size_t next = offset < block.bytes.size() ? next_record_offset(block, offset) : 0;
    if (next == 0) raise_fatal_error(runtime, "", kInternalInvalidVariable);
    const std::uint8_t* record = block.bytes.data() + offset;
    if (record[0] == DK_REPORT_FIELD || record[0] == DK_REPORT_PICTURE_FIELD) fill_field(runtime, record);
    offset = next;
  }
  leave_blocks(runtime);
}

void report_open_output(Runtime& runtime, const ReportStructure& report) {
  if (control_handle(report.control) != kNotOpen) return;
  open_report_channel(runtime, report);
  write_report_number(runtime, report, line_variable(report), 1);
  // Page 0 is only a start value: the header call below counts it up to 1.
  write_report_number(runtime, report, report_page_variable(report.record), 0);
  report_page_header(runtime, report);
}

bool report_page_header(Runtime& runtime, const ReportStructure& report) {
  ReportEngine& engine = report_engine(runtime);
  if (engine.printing_header) return true;
  Printing printing(engine.printing_header);
  const ReportStructure header = header_of(runtime, report);
  // On a closed report the opening calls back into this function, which returns at the flag; the
  // header is then printed once, by this outer call.
  if (header) report_open_output(runtime, report);
  const VariableRef page = report_page_variable(report.record);
  write_report_number(runtime, report, page, read_report_number(runtime, report, page) + 1);
  write_report_number(runtime, report, line_variable(report), 1);
  bool written = true;
  if (header) {
    written = write_section(runtime, report, header);
    if (written) write_report_number(runtime, report, line_variable(report), section_lines(header.record) + 1);
  }
  // Header lines do not count against the page length.
  set_control_lines(report.control, 0);
  return written;
}

bool report_page_footer(Runtime& runtime, const ReportStructure& report) {
  ReportEngine& engine = report_engine(runtime);
  if (engine.printing_footer) return true;
  const ReportStructure footer = footer_of(runtime, report);
  if (!footer) return true;
  Printing printing(engine.printing_footer);
  // Opening can reset the line count, so the count is read only afterwards.
  report_open_output(runtime, report);
  const std::uint32_t page_length = report_page_length(report.record);
  const std::uint32_t lines = control_lines(report.control);
  // With a page length of 60, 55 lines give a padding of 5, and 63 lines give 0 instead of an
  // unsigned wrap.
  const std::uint32_t padding = page_length == 0 || lines > page_length ? 0 : page_length - lines;
  // Moved on before the fields are filled, so a footer field fed from the line number shows the
  // line after the padding.
  add_to_line_number(runtime, report, static_cast<std::int32_t>(padding));
  report_fill_fields(runtime, footer);
  bool written = write_report_output(runtime, report, "\r");
  for (std::uint32_t line = 0; written && line < padding; ++line) written = write_report_output(runtime, report, "\n");
  if (written) written = write_report_output(runtime, report, section_text(footer));
  if (!written) return false;
  add_to_line_number(runtime, report, section_lines(footer.record));
  // Page length 60, 55 lines and a 3-line footer make 55 + 5 + 3 = 63; a count above the page
  // length tells report_print_section that this page needs no further footer.
  add_to_page_lines(report, section_lines(footer.record) + padding);
  return true;
}

void report_print_section(Runtime& runtime, const ReportStructure& report, const ReportStructure& section) {
  report_open_output(runtime, report);
  const std::uint32_t page_length = report_page_length(report.record);
  const std::uint32_t lines = control_lines(report.control);
  const std::uint32_t section_length = section_lines(section.record);
  if (page_length != 0 && lines + section_length > page_length) {
    if (lines <= page_length && !report_page_footer(runtime, report)) return;
    if (!report_page_header(runtime, report)) return;
  }
  if (!write_section(runtime, report, section)) return;
  add_to_line_number(runtime, report, section_length);
  add_to_page_lines(report, section_length);
}

}  // namespace qvx::report

/*
 * Builds report records through builder_: a report, its sections, and the members that each cover
 * a stretch of their section's text. A section keeps its text as data, and a member stores an
 * offset into that text. section() makes its section the current one in section_, and the member
 * methods add to that one, so a section's members must be added before the next section starts.
 * Misuse throws std::logic_error, and the member methods make their checks before they append.
 */
#include "report/report_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/values/little_endian.h"
#include "report/report_layout.h"

namespace qvx::report {
namespace {

void put_ref(std::uint8_t* at, VariableRef ref) { write_u16(at, static_cast<std::uint16_t>(ref)); }

}  // namespace

VariableRef ReportBuilder::report(const ReportSpec& spec) {
  // The body leaves out the record's first byte, its kind, so body[n] is byte n + 1 of the
  // finished record: the header reference at body[7] is what set_page_header later writes at
  // record + 8.
  std::array<std::uint8_t, kReportRecordLength - 1> body{};
  put_ref(&body[0], spec.line_variable);
  put_ref(&body[2], spec.page_variable);
  put_ref(&body[4], spec.output_name);
  body[6] = spec.page_length;
  // A section needs its report's reference first, so header and footer start as kNoVariable and
  // are filled in once their sections exist.
  put_ref(&body[7], kNoVariable);
  put_ref(&body[9], kNoVariable);
  const VariableRef ref = builder_.append_record_with_data(DK_REPORT, body, kReportControlSize, 0, 12);
  std::uint8_t* control = builder_.data(builder_.data_offset_of(ref, 12));
  set_control_handle(control, kNotOpen);
  set_control_lines(control, 0);
  return ref;
}

void ReportBuilder::set_page_header(VariableRef report, VariableRef section) {
  put_ref(builder_.record(report) + 8, section);
}

void ReportBuilder::set_page_footer(VariableRef report, VariableRef section) {
  put_ref(builder_.record(report) + 10, section);
}

VariableRef ReportBuilder::section(VariableRef report, std::string_view text) {
  // Keeps both the length and the line feed count below within their 16-bit fields.
  if (text.size() > 0xFFFF) throw std::logic_error("report section text longer than 65,535 bytes");
  std::array<std::uint8_t, kSectionRecordLength - 1> body{};
  put_ref(&body[3], report);
  write_u16(&body[5], static_cast<std::uint16_t>(std::count(text.begin(), text.end(), '\n')));
  write_u16(&body[7], 0);
  write_u16(&body[9], static_cast<std::uint16_t>(text.size()));
  section_ = builder_.append_record_with_data(DK_REPORT_SECTION, body, text.size(), ' ');
  if (!text.empty()) std::memcpy(builder_.data(builder_.data_offset_of(section_)), text.data(), text.size());
  return section_;
}

// Turns a position in the current section's text into a data offset. The end may touch the text's
// end: in an 80-byte text, position 70 takes width 10 but throws for 11.
std::uint32_t ReportBuilder::place(std::size_t position, std::size_t width) {
  if (section_ == kNoVariable) throw std::logic_error("report member without a section");
  const std::uint8_t* section = builder_.record(section_);
  if (position + width > section_text_length(section)) {
    throw std::logic_error("report member outside its section's text");
  }
  return static_cast<std::uint32_t>(section_text_offset(section) + position);
}

void ReportBuilder::count_member() {
  std::uint8_t* section = builder_.record(section_);
  write_u16(section + 8, static_cast<std::uint16_t>(section_member_count(section) + 1));
}

std::uint8_t ReportBuilder::picture_width_of(VariableRef picture) {
  const std::uint8_t* record = builder_.record(picture);
  if (record[0] != DK_PICTURE) throw std::logic_error("report member picture is no picture");
  return record[1];
}

VariableRef ReportBuilder::text_member(std::size_t position, std::string_view text) {
  // The length is passed on as one byte, in which 256 would become 0.
  if (text.empty() || text.size() > 255) throw std::logic_error("report text member of 1 to 255 characters");
  const std::uint32_t at = place(position, text.size());
  const VariableRef ref = builder_.string_variable(static_cast<std::uint8_t>(text.size()), text, at);
  count_member();
  return ref;
}

VariableRef ReportBuilder::picture_member(std::size_t position, VariableRef picture) {
  const std::uint32_t at = place(position, picture_width_of(picture));
  const VariableRef ref = builder_.picture_string_variable(picture, at);
  count_member();
  return ref;
}

VariableRef ReportBuilder::field(std::size_t position, VariableRef source, std::uint8_t width) {
  std::array<std::uint8_t, kFieldRecordLength - 1> body{};
  write_data_offset(&body[0], place(position, width));
  put_ref(&body[3], source);
  body[5] = width;
  const VariableRef ref = builder_.append_record(DK_REPORT_FIELD, body);
  count_member();
  return ref;
}

VariableRef ReportBuilder::picture_field(std::size_t position, VariableRef source, VariableRef picture) {
  std::array<std::uint8_t, kPictureFieldRecordLength - 1> body{};
  // The picture's width serves only for the bounds check; the record holds the picture's reference
  // where field() stores a width.
  write_data_offset(&body[0], place(position, picture_width_of(picture)));
  put_ref(&body[3], source);
  put_ref(&body[5], picture);
  const VariableRef ref = builder_.append_record(DK_REPORT_PICTURE_FIELD, body);
  count_member();
  return ref;
}

std::size_t section_position(std::string_view text, int line, int column) {
  std::size_t at = 0;
  for (int feeds = 1; feeds < line; ++feeds) {
    const std::size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) throw std::logic_error("report section has fewer lines");
    at = feed + 1;
  }
  while (at < text.size() && text[at] == '\r') ++at;
  return at + static_cast<std::size_t>(column - 1);
}

}  // namespace qvx::report

// Describes reports as bytes in a module's blocks, in the record layouts of report_layout.h: a
// report declaration with its ReportControl, and its sections, each a text in the data block
// followed by its members (text members and report fields placed inside that text).
//
// REQUIRES (for every member call): the members of a section follow it directly: nothing else is
// appended to the declaration block between section() and the section's last member. Pictures and
// the variables that members name are appended before the section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/calls/declaration_builder.h"

namespace qvx::report {

struct ReportSpec {
  VariableRef line_variable = kNoVariable;
  VariableRef page_variable = kNoVariable;
  VariableRef output_name = kNoVariable;  // a string variable; -1 for the printer
  std::uint8_t page_length = 0;           // 0: no paging
};

class ReportBuilder {
 public:
  // REQUIRES: `builder` outlives this one.
  explicit ReportBuilder(DeclarationBuilder& builder) : builder_(builder) {}

  // Appends a report declaration and its ReportControl (closed, no lines on the page). Its page
  // header and footer are named later with set_page_header and set_page_footer.
  VariableRef report(const ReportSpec& spec);
  // Names `section` as the page header / page footer of `report`.
  void set_page_header(VariableRef report, VariableRef section);
  void set_page_footer(VariableRef report, VariableRef section);

  // Appends a section of `report` (-1: printed straight to the printer) holding `text` exactly as
  // given; its line count is the number of line feeds in it. The members appended next belong to it.
  // REQUIRES: text.size() <= 65,535.
  VariableRef section(VariableRef report, std::string_view text);

  // Members of the current section, placed at byte `position` of its text.
  // A constant text: a string variable whose initial value is `text` (written into the section).
  VariableRef text_member(std::size_t position, std::string_view text);
  // A picture string variable that the procedure assigns; it shows through `picture`.
  VariableRef picture_member(std::size_t position, VariableRef picture);
  // A report field `width` characters wide, filled from `source` (-1: never filled).
  VariableRef field(std::size_t position, VariableRef source, std::uint8_t width);
  // A report field filled from `source` through `picture`.
  VariableRef picture_field(std::size_t position, VariableRef source, VariableRef picture);

 private:
  // The data offset of byte `position` of the current section's text, with room for `width` bytes.
  // REQUIRES: a section was begun and position + width lies inside its text.
  std::uint32_t place(std::size_t position, std::size_t width);
  // Counts one more member of the current section.
  void count_member();
  std::uint8_t picture_width_of(VariableRef picture);

  DeclarationBuilder& builder_;
  VariableRef section_ = kNoVariable;
};

// The byte position of column `column` (1-based) of line `line` (1-based) of `text`, where every
// line feed ends a line and a carriage return moves back to its start. Helps placing members by
// the columns that a report's layout names. REQUIRES: the text has that many lines.
std::size_t section_position(std::string_view text, int line, int column);

}  // namespace qvx::report

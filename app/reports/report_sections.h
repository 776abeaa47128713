// What the program's reports are made of: their pictures, and sections written line by line by
// column, as a report's layout names them. A section's text is its lines of blanks, each followed
// by its line-end bytes (LF CR inside a section, LF LF CR before a blank line, CR LF CR after the
// last line, CR LF LF CR when a blank line follows it, CR LF CR FF CR after a page footer);
// constant texts, fields and variables are then placed into it at (line, column).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/program/kit.h"
#include "core/calls/declaration_builder.h"
#include "report/report_builder.h"

namespace kelvano {

namespace line_end {
inline constexpr std::string_view kNext = "\n\r";
inline constexpr std::string_view kBlankAfter = "\n\n\r";
inline constexpr std::string_view kTwoBlanksAfter = "\n\n\n\r";
inline constexpr std::string_view kLast = "\r\n\r";
inline constexpr std::string_view kLastBlankAfter = "\r\n\n\r";
inline constexpr std::string_view kPageEnd = "\r\n\r\f\r";
}  // namespace line_end

// A picture of running totals and its width.
struct TotalPicture {
  VariableRef picture = kNoVariable;
  int width = 0;
};

// The pictures of a report procedure's own block.
struct ReportPictures {
  // The files' date picture: 8 positions, month, day and year of two digits each, "/" between
  // them, the month's leading zero blank.
  VariableRef date = kNoVariable;
  // 7 positions: four integer positions with blanked leading zeros but the units, two decimals.
  VariableRef price = kNoVariable;
  // 9 positions: "$", one digit, the thousands comma, three digits, the point, two decimals; the
  // "$" and the comma stand where the value needs them.
  VariableRef money = kNoVariable;
  // 3 digit positions with blanked leading zeros but the last.
  VariableRef page_number = kNoVariable;
  // The running totals: as the price and money pictures, but wide enough for any total of
  // kTotalDigits integer digits; a total that fits the narrow picture shows the same text in the
  // narrow picture's positions, and blanks in front.
  TotalPicture price_total;
  TotalPicture money_total;
};

// Integer digits of the running totals (decimal variables with 2 places).
inline constexpr std::uint8_t kTotalDigits = 11;

ReportPictures declare_report_pictures(qvx::DeclarationBuilder& own);

// One line of a section: its width in characters and the bytes that end it.
struct SectionLine {
  int width;
  std::string_view ending;
};

// A section being declared: its text is laid out first from its lines, then its members are placed
// at 1-based (line, column), lines counted as they are listed (a blank line that a line end makes
// is not one of them). REQUIRES: the members of one section are placed before anything else
// is appended to the block, and each lies inside its line.
class SectionWriter {
 public:
  SectionWriter(qvx::report::ReportBuilder& reports, VariableRef report, std::span<const SectionLine> lines);
  SectionWriter(qvx::report::ReportBuilder& reports, VariableRef report, std::initializer_list<SectionLine> lines)
      : SectionWriter(reports, report, std::span<const SectionLine>(lines.begin(), lines.size())) {}

  VariableRef section() const { return section_; }

  // A constant text.
  void text(int line, int column, std::string_view constant);
  // A report field filled from `source` (a string cut or padded to `width`).
  void field(int line, int column, VariableRef source, int width);
  // A report field filled from `source` through `picture`.
  void picture_field(int line, int column, VariableRef source, VariableRef picture);
  // A running total: a report field filled from `total` through the wide `picture`, placed so that
  // it ends where a field `narrow_width` wide at `column` ends.
  void total_field(int line, int column, int narrow_width, VariableRef total, const TotalPicture& picture);
  // A variable of the section that the procedure sets: a string of `width` characters (blank at
  // first), or a picture string shown through `picture`.
  VariableRef string_member(int line, int column, int width);
  VariableRef picture_member(int line, int column, VariableRef picture);

 private:
  std::size_t position(int line, int column) const;

  qvx::report::ReportBuilder& reports_;
  std::string text_;
  std::vector<std::size_t> line_starts_;  // where each line's characters begin in the text
  VariableRef section_ = kNoVariable;
};

// The width of a line that ends with `text` at `column`.
constexpr int ending_at(int column, std::string_view text) { return column - 1 + static_cast<int>(text.size()); }

// A page footer: a line feed and a carriage return, then (with `signature`) "Radio Vantor" at
// column 35 and a blank line, then `page_word` at column 37 and the page number at column 42.
VariableRef declare_page_footer(qvx::report::ReportBuilder& reports, VariableRef report, const KelvanoGlobals& globals,
                                const ReportPictures& pictures, std::string_view page_word, bool signature);

}  // namespace kelvano

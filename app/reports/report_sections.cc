/*
 * Builds the pictures the reports share and lays out sections as one flat string of blanks and
 * line ends. SectionWriter notes where each line starts while it joins the text, declares the
 * section, and then turns every (line, column) into an offset in that string for the report
 * builder. The page footer is built with the same writer. Totals use wider pictures than single
 * amounts, and their fields are shifted left so that the right edges line up.
 */
#include "app/reports/report_sections.h"

#include <vector>

#include "picture/picture_builder.h"

namespace kelvano {
namespace {

// Bytes of a compiled number picture in front of its position entries, two per position.
constexpr std::size_t kPictureFixedBytes = 24;

// The width is worked out from the compiled size: a total with 11 integer digits, a point and 2
// decimals has 14 positions, so 24 + 2 * 14 = 52 bytes give back 14.
TotalPicture total_picture(qvx::DeclarationBuilder& own, const qvx::NumberPictureOptions& options) {
  const std::vector<std::uint8_t> compiled = qvx::number_picture(options);
  return TotalPicture{own.picture(compiled), static_cast<int>((compiled.size() - kPictureFixedBytes) / 2)};
}

qvx::NumberPictureOptions price_options(int integer_digits) {
  qvx::NumberPictureOptions options;
  options.integer_digits = integer_digits;
  options.places = 2;
  return options;
}

// Starts from the price options, so money and price amounts keep the same digits and decimals and
// differ only in their signs and separators.
qvx::NumberPictureOptions money_options(int integer_digits) {
  qvx::NumberPictureOptions options = price_options(integer_digits);
  options.group_separator = ',';
  options.currency = "$";
  options.blank_left = true;
  return options;
}

constexpr int kPriceDigits = 4;
constexpr int kPageDigits = 3;

}  // namespace

ReportPictures declare_report_pictures(qvx::DeclarationBuilder& own) {
  ReportPictures pictures;
  pictures.date = own.picture(qvx::date_picture(1));
  pictures.price = own.picture(qvx::number_picture(price_options(kPriceDigits)));
  pictures.money = own.picture(qvx::number_picture(money_options(kPriceDigits)));
  qvx::NumberPictureOptions page;
  page.integer_digits = kPageDigits;
  pictures.page_number = own.picture(qvx::number_picture(page));
  pictures.price_total = total_picture(own, price_options(kTotalDigits));
  pictures.money_total = total_picture(own, money_options(kTotalDigits));
  return pictures;
}

SectionWriter::SectionWriter(qvx::report::ReportBuilder& reports, VariableRef report,
                             std::span<const SectionLine> lines)
    : reports_(reports) {
  for (const SectionLine& line : lines) {
    // The start is noted before the line is added, because widths and line ends differ in length:
    // after a line of width 0 ending in two bytes, the next one starts at offset 2.
    line_starts_.push_back(text_.size());
    text_.append(static_cast<std::size_t>(line.width), ' ');
    text_.append(line.ending);
  }
  section_ = reports_.section(report, text_);
}

std::size_t SectionWriter::position(int line, int column) const {
  return line_starts_.at(static_cast<std::size_t>(line - 1)) + static_cast<std::size_t>(column - 1);
}

void SectionWriter::text(int line, int column, std::string_view constant) {
  reports_.text_member(position(line, column), constant);
}

void SectionWriter::field(int line, int column, VariableRef source, int width) {
  reports_.field(position(line, column), source, static_cast<std::uint8_t>(width));
}

void SectionWriter::picture_field(int line, int column, VariableRef source, VariableRef picture) {
  reports_.picture_field(position(line, column), source, picture);
}

void SectionWriter::total_field(int line, int column, int narrow_width, VariableRef total,
                                const TotalPicture& picture) {
  // With a narrow width of 9 at column 60 and a picture 18 wide, the field starts at 60 + 9 - 18 =
  // 51, and both end at column 68. The line needs that much room to the left, or the field would
  // start in the line before.
  reports_.picture_field(position(line, column + narrow_width - picture.width), total, picture.picture);
}

VariableRef SectionWriter::string_member(int line, int column, int width) {
  return reports_.text_member(position(line, column), std::string(static_cast<std::size_t>(width), ' '));
}

VariableRef SectionWriter::picture_member(int line, int column, VariableRef picture) {
  return reports_.picture_member(position(line, column), picture);
}

VariableRef declare_page_footer(qvx::report::ReportBuilder& reports, VariableRef report, const KelvanoGlobals& globals,
                                const ReportPictures& pictures, std::string_view page_word, bool signature) {
  constexpr std::string_view kSignature = "Radio Vantor";
  constexpr int kSignatureColumn = 35;
  constexpr int kPageWordColumn = 37;
  constexpr int kPageNumberColumn = 42;
  constexpr int kPageNumberWidth = 3;
  const SectionLine feed{0, line_end::kNext};
  // The width is 42 - 1 + 3 = 44, so the line ends right after the page number.
  const SectionLine page{kPageNumberColumn - 1 + kPageNumberWidth, line_end::kPageEnd};
  SectionWriter footer = signature ? SectionWriter(reports, report,
                                                   {feed, {ending_at(kSignatureColumn, kSignature), line_end::kBlankAfter},
                                                    page})
                                   : SectionWriter(reports, report, {feed, page});
  // The blank line under the signature comes from a line end and is not counted, so the page line
  // is 3 and not 4.
  const int page_line = signature ? 3 : 2;
  if (signature) footer.text(2, kSignatureColumn, kSignature);
  // The word has columns 37 to 41; more than five characters would run into the page number.
  footer.text(page_line, kPageWordColumn, page_word);
  footer.picture_field(page_line, kPageNumberColumn, globals.report_page, pictures.page_number);
  reports.set_page_footer(report, footer.section());
  return footer.section();
}

}  // namespace kelvano

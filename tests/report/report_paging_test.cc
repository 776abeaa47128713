// Page control of reports on the printer: headers, footers with their padding, page breaks, the
// line and page variables, and the sections' fields. Each printed report is compared byte by byte
// with its golden output.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/report_layout.h"
#include "report/report_statements.h"
#include "tests/report/report_test_support.h"

namespace qvx::report {
namespace {

using testing::ReportTest;

// Used to count form feeds, of which each printed footer has one. The cast avoids comparing the
// signed result of std::count with unsigned numbers.
std::size_t count_of(const std::string& bytes, char c) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), c));
}

class ReportPaging : public ReportTest {
 protected:
  // Prints the details first to last, both included. A failed ASSERT leaves only this helper, and
  // the calling test goes on.
  void print_details(int first, int last) {
    for (int n = first; n <= last; ++n) {
      set_radio(n);
      report_print(runtime, detail);
      ASSERT_EQ(runtime.error_code, 0);
    }
  }
  // The count kept in the report's control. It leaves out the header's lines and starts again at
  // each page, whereas the line variable includes them.
  std::uint16_t lines_on_page() {
    return control_lines(data.at(read_data_offset(declarations.record(record_offset(report)) + 12)));
  }
};

TEST_F(ReportPaging, SeventeenThreeLineDetailsFillAPageOfFiftyTwo) {
  build_sample(52);
  report_open(runtime, report);
  EXPECT_EQ(number(report_page), 1);
  EXPECT_EQ(number(report_line), 6);
  print_details(1, 17);
  EXPECT_EQ(lines_on_page(), 51);
  EXPECT_EQ(number(report_line), 57);
  EXPECT_TRUE(host.printer.jobs.empty()) << "the job goes out when the report closes";

  set_radio(18);
  report_print(runtime, detail);
  EXPECT_EQ(number(report_page), 2);
  EXPECT_EQ(number(report_line), 9);
  EXPECT_EQ(lines_on_page(), 3);
  report_close(runtime, report);
  EXPECT_EQ(number(report_page), 2);
  EXPECT_EQ(number(report_line), 60);  // 9 + 49 lines of padding + the footer's 2

  ASSERT_EQ(host.printer.jobs.size(), 1u);
  const std::string& job = host.printer.jobs[0];
  // The first page's footer: a carriage return, one line feed of padding, the footer text.
  const std::size_t footer_at = header_text().size() + 17 * detail_text().size();
  EXPECT_EQ(job.substr(footer_at, 2), "\r\n");
  // The footer still shows page 1, so it must be printed before the page number is raised for the
  // next header.
  EXPECT_EQ(job.substr(footer_at + 2, footer_text().size()),
            "\n\r" + testing::line_with(44, {{37, "PAGE   1"}}) + "\r\n\r\f\r");
  EXPECT_EQ(job.substr(footer_at + 2 + footer_text().size(), header_text().size()), header_text());
  EXPECT_EQ(count_of(job, '\f'), 2u);
  expect_golden("page_break.prn", job);
}

TEST_F(ReportPaging, PageLengthZeroNeverPagesAndCloseStillPrintsTheFooter) {
  build_sample(0);
  report_open(runtime, report);
  print_details(1, 30);
  EXPECT_EQ(number(report_page), 1);
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  const std::string& job = host.printer.jobs[0];
  EXPECT_EQ(count_of(job, '\f'), 1u);
  // The one extra byte is the carriage return that comes before the footer even when no padding
  // follows.
  EXPECT_EQ(job.size(), header_text().size() + 30 * detail_text().size() + 1 + footer_text().size());
  // These three bytes are that carriage return and the first two of the footer; a line of padding
  // would put another line feed between them.
  EXPECT_EQ(job.substr(job.size() - footer_text().size() - 1, 3), "\r\n\r") << "no padding";
  EXPECT_EQ(number(report_line), 6 + 90 + 2);
  expect_golden("page_length_zero.prn", job);
}

TEST_F(ReportPaging, WithoutHeaderAndFooterOnlyTheDetailsPrint) {
  build_sample(52, false);
  report_open(runtime, report);
  EXPECT_EQ(number(report_page), 1) << "the page number still counts the first page";
  EXPECT_EQ(number(report_line), 1);
  print_details(1, 20);
  // The limit applies without sections too: 17 details fill the first page and the remaining three
  // are on the second.
  EXPECT_EQ(number(report_page), 2);
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  // A page break then leaves no trace in the bytes, neither padding nor a carriage return.
  EXPECT_EQ(host.printer.jobs[0].size(), 20 * detail_text().size());
  expect_golden("no_header_no_footer.prn", host.printer.jobs[0]);
}

TEST_F(ReportPaging, OpenAndCloseOfAnEmptyReportWithoutSectionsPrintNothing) {
  build_sample(52, false);
  report_open(runtime, report);
  report_close(runtime, report);
  EXPECT_TRUE(host.printer.jobs.empty()) << "the printer is not asked for an empty job";
}

TEST_F(ReportPaging, PrintBeforeOpenOpensTheReportWithItsHeader) {
  build_sample(52);
  // The first print opens the report, so the open that follows must not print a second header or
  // raise the page number.
  print_details(1, 2);
  EXPECT_EQ(number(report_page), 1);
  report_open(runtime, report);  // open already: nothing
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_TRUE(host.printer.jobs[0].starts_with(header_text()));
  expect_golden("print_before_open.prn", host.printer.jobs[0]);
}

TEST_F(ReportPaging, FooterInMidPagePadsAndTheNextDetailStartsAPageWithoutASecondFooter) {
  build_sample(52);
  report_open(runtime, report);
  print_details(1, 4);
  report_print(runtime, footer);
  // A count above the page length marks the page as finished. The next detail sees 54 against 52
  // and starts a page without padding or footer.
  EXPECT_EQ(lines_on_page(), 54);  // 12 lines + 40 padding + the footer's 2
  EXPECT_EQ(number(report_line), 6 + 12 + 40 + 2);
  print_details(5, 5);
  EXPECT_EQ(number(report_page), 2);
  EXPECT_EQ(lines_on_page(), 3);
  // Page 2 has not had its footer yet, so the close prints it, and this makes the second form
  // feed.
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  const std::string& job = host.printer.jobs[0];
  EXPECT_EQ(count_of(job, '\f'), 2u);
  const std::size_t first_footer = header_text().size() + 4 * detail_text().size();
  EXPECT_EQ(job.substr(first_footer, 41), "\r" + std::string(40, '\n'));
  EXPECT_EQ(job.substr(first_footer + 41 + footer_text().size(), header_text().size()), header_text());
  expect_golden("footer_mid_page.prn", job);
}

TEST_F(ReportPaging, PrintOfTheHeaderSectionStartsAPage) {
  build_sample(52);
  report_print(runtime, header);  // opens the report: its header once, page 1
  EXPECT_EQ(number(report_page), 1);
  // On an open report the header section moves on to the next page at once. The page it leaves
  // gets no footer, so the two headers stand directly together in the job.
  report_print(runtime, header);
  EXPECT_EQ(number(report_page), 2);
  EXPECT_EQ(number(report_line), 6);
  // The header's own lines do not count toward the page length.
  EXPECT_EQ(lines_on_page(), 0);
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0].substr(0, 2 * header_text().size()), header_text() + header_text());
}

TEST_F(ReportPaging, PrintOfTheFooterOfAClosedReportOpensItFirst) {
  build_sample(10);
  report_print(runtime, footer);
  report_close(runtime, report);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  const std::string expected_footer = "\n\r" + testing::line_with(44, {{37, "PAGE   1"}}) + "\r\n\r\f\r";
  // The opening prints the header and leaves the page at 0 lines, so all 10 lines are padding.
  // With the carriage return they make the 11 bytes between header and footer.
  EXPECT_EQ(host.printer.jobs[0].substr(0, header_text().size() + 11 + expected_footer.size()),
            header_text() + "\r" + std::string(10, '\n') + expected_footer);
}

TEST_F(ReportPaging, ASectionLongerThanThePageGetsAPageOfItsOwn) {
  // A detail has three lines and so does not fit even an empty page; paging must still print it
  // and not break pages forever.
  build_sample(2);
  report_open(runtime, report);
  print_details(1, 2);
  EXPECT_EQ(number(report_page), 3);
  // The close prints a footer on page 3 although its lines exceed the page. With that of page 1 it
  // makes the two form feeds counted below; page 2 ends without one.
  report_close(runtime, report);
  const std::string& job = host.printer.jobs.at(0);
  // Page 1: the header straight followed by its footer (padding 2), then page 2 with detail 1; its
  // lines (3) exceed the page, so detail 2 starts page 3 without another footer.
  EXPECT_EQ(count_of(job, '\f'), 2u);
  EXPECT_EQ(number(report_page), 3);
}

TEST_F(ReportPaging, FieldsAreFilledAtEveryPrintAndTextMembersStayAsSet) {
  report_line = global.short_variable();
  report_page = global.short_variable();
  const VariableRef name = local.string_variable(6, "ALPHA");
  const VariableRef count = local.long_variable();
  NumberPictureOptions options;
  options.integer_digits = 5;
  // Five digits with leading blanks, so 42 prints as three blanks and the number and always fills
  // its five places.
  const VariableRef count_picture = local.picture(number_picture(options));
  report = reports.report({report_line, report_page, kNoVariable, 0});
  const std::string text = "Name: ...... Count: ..... Total: .....\r\n\r";
  detail = reports.section(report, text);
  reports.text_member(0, "Name:");
  reports.field(6, name, 6);
  reports.picture_field(20, count, count_picture);
  // This member is a variable lying within the section's text. Storing a number writes the digits
  // into the text, where they stay until the next store.
  const VariableRef total = reports.picture_member(33, count_picture);
  // It covers the word "Count:", which would be lost if a field without a source were blanked or
  // filled.
  reports.field(13, kNoVariable, 6);  // a field without a source is never filled

  set_number(count, 42);
  set_number(total, 7);
  report_print(runtime, detail);
  // Only the sources change between the prints. The second print must fetch them again and blank
  // what the longer name left behind, while the total, not set again, still shows 7.
  set_string(name, "BETA");
  set_number(count, 1234);
  report_print(runtime, detail);
  report_close(runtime, report);
  EXPECT_EQ(host.printer.jobs.at(0), "Name: ALPHA  Count:    42 Total:     7\r\n\r"
                                     "Name: BETA   Count:  1234 Total:     7\r\n\r");
  EXPECT_EQ(number(report_line), 3);
}

TEST_F(ReportPaging, AnOutputNameBeginningWithAStarSuppressesTheLastFooter) {
  // The star is not part of the file name: the file is found without it.
  const VariableRef name = local.string_variable(100, "*" + scratch.file("STAR.PRN"));
  build_sample(52, true, name);
  print_details(1, 1);
  report_close(runtime, report);
  EXPECT_EQ(runtime.error_code, 0);
  // The header prints as usual, but the close adds neither the padding nor the footer, so the file
  // ends with the detail.
  EXPECT_EQ(testing::read_file(scratch.file("STAR.PRN")), header_text() + detail_of("MAKE1", "SN-1001", "  10.25"));
  EXPECT_TRUE(host.printer.jobs.empty());
}

TEST_F(ReportPaging, CloseOfAClosedReportDoesNothing) {
  build_sample(52);
  report_close(runtime, report);
  EXPECT_TRUE(host.printer.jobs.empty());
  // An open would have set the page to 1; zero shows that the close did not open the report in
  // order to print its footer.
  EXPECT_EQ(number(report_page), 0);
}

}  // namespace
}  // namespace qvx::report

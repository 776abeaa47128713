// The radio reports: groups by the key's value with their subtotals and the grand total, the page
// break after 17 details, case-folded group breaks, totals beyond what the price picture shows,
// Ctrl-Esc while printing; each through the headless printer and the file QVXPRN names, with the
// same golden bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/report_harness.h"

namespace kelvano {
namespace {

using testing::RadioValues;

// Occurrences of `part` in `text`.
std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The amount line of a total: the amount ending in column 70.
std::string total_line(std::string_view amount) {
  return std::string(70 - amount.size(), ' ') + std::string(amount) + "\r\n\r";
}

class RadioReportTest : public testing::ReportProgramTest,
                        public ::testing::WithParamInterface<testing::PrintedThrough> {
 protected:
  RadioReportTest() { print_through(GetParam()); }

  // Radio number n of a sample: makes taken in turn from `makes`, prices n x 10.25.
  static RadioValues sample_radio(int n, const std::vector<std::string>& makes) {
    const std::string number = std::to_string(n);
    return RadioValues{makes[static_cast<std::size_t>(n) % makes.size()],
                       "MDL-" + number,
                       "SN" + std::to_string(10000 + n),
                       (n % 12 + 1 < 10 ? " " : "") + std::to_string(n % 12 + 1) + "/" +
                           (n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1) + "/8" + std::to_string(n % 10),
                       "D-" + std::to_string(500 + n),
                       std::to_string(n * 1025 / 100) + "." + (n * 25 % 100 < 10 ? "0" : "") +
                           std::to_string(n * 25 % 100),
                       "UNIT " + std::to_string(n % 5),
                       n % 4 == 0 ? "REP" : "OK",
                       n % 2 == 0 ? "North Shop" : "Radio Fixers"};
  }

  // Runs `report` over `radios`.
  void print_radios(Proc report, const std::vector<RadioValues>& radios) {
    run_steps([&](Kit& kit) {
      for (const RadioValues& radio : radios) add_radio(kit, radio);
      kit.call(report);
    });
  }

  static std::vector<RadioValues> samples(int count, const std::vector<std::string>& makes) {
    std::vector<RadioValues> radios;
    for (int n = 1; n <= count; ++n) radios.push_back(sample_radio(n, makes));
    return radios;
  }

  const std::vector<std::string> three_makes{"Meridian", "Kestrel", "Ibex"};
};

TEST_P(RadioReportTest, FortyRadiosOfThreeMakesPrintThreeGroupsAndAGrandTotal) {
  print_radios(Proc::RPT_MAKE, samples(40, three_makes));
  const std::string job = report_bytes();
  EXPECT_EQ(count_of(job, "=======\n\r"), 4u) << "three subtotals and the grand total";
  // 1025 x (1 + ... + 40) / 100 = 8405.00
  EXPECT_NE(job.find("=======\n\r" + total_line("8405.00") + "\r"), std::string::npos) << "the grand total";
  expect_printed("rpt_make_three_makes", job);
}

TEST_P(RadioReportTest, ASingleGroupBreaksThePageAfterTheSeventeenthDetail) {
  print_radios(Proc::RPT_MAKE, samples(20, {"Meridian"}));
  const std::string job = report_bytes();
  const std::size_t first_footer = job.find("PAGE   1");
  ASSERT_NE(first_footer, std::string::npos);
  EXPECT_EQ(count_of(job.substr(0, first_footer), "MDL-"), 17u);
  expect_printed("rpt_make_page_break", job);
}

TEST_P(RadioReportTest, EverySerialNumberIsAGroupOfItsOwn) {
  print_radios(Proc::RPT_SER_NUM, samples(5, three_makes));
  const std::string job = report_bytes();
  EXPECT_EQ(count_of(job, "=======\n\r"), 6u) << "a subtotal after every detail, then the grand total";
  expect_printed("rpt_ser_num_subtotals", job);
}

TEST_P(RadioReportTest, MakesThatDifferOnlyInCaseAreOneGroup) {
  std::vector<RadioValues> radios = samples(4, {"Meridian", "MERIDIAN", "meridian", "Kestrel"});
  print_radios(Proc::RPT_MAKE, radios);
  const std::string job = report_bytes();
  EXPECT_EQ(count_of(job, "=======\n\r"), 3u) << "Kestrel, the three spellings of Meridian, the grand total";
  // Radio 3 is Kestrel (30.75); radios 1, 2 and 4 are Meridian (10.25 + 20.50 + 41.00).
  EXPECT_NE(job.find(total_line("30.75")), std::string::npos);
  EXPECT_NE(job.find(total_line("71.75")), std::string::npos);
  EXPECT_NE(job.find(total_line("102.50")), std::string::npos);
  expect_printed("rpt_make_makes_in_any_case", job);
}

TEST_P(RadioReportTest, TotalsAboveWhatThePricePictureShowsPrintTheirValue) {
  std::vector<RadioValues> radios = samples(3, {"Meridian"});
  for (RadioValues& radio : radios) radio.price = "9999.99";
  radios.push_back(sample_radio(4, {"Zenith"}));
  radios.back().price = "0.01";
  print_radios(Proc::RPT_MAKE, radios);
  const std::string job = report_bytes();
  EXPECT_NE(job.find(total_line("29999.97")), std::string::npos) << "the Meridian subtotal";
  EXPECT_NE(job.find(total_line("0.01")), std::string::npos) << "the Zenith subtotal";
  EXPECT_NE(job.find(total_line("29999.98")), std::string::npos) << "the grand total";
  expect_printed("rpt_make_large_totals", job);
}

TEST_P(RadioReportTest, CtrlEscWhilePrintingEndsWithThePageFooterAndLeavesTheMenuItsKey) {
  using testing::PcKey;
  // The main menu's "Print Reports", the report menu's first item; Ctrl-Esc comes while the report
  // prints. The report menu must still be there afterwards.
  for (int i = 0; i < 5; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter).then([&] { late_keys.arm(12); }).press(PcKey::kEnter).press(PcKey::kEsc, testing::kModCtrl);
  keys.snapshot("after_report");
  run_steps([&](Kit& kit) {
    for (const RadioValues& radio : samples(40, three_makes)) add_radio(kit, radio);
    kit.call(Proc::MAIN_MNU);
  });
  const std::string job = report_bytes();
  EXPECT_TRUE(job.ends_with("PAGE   1\r\n\r\f\r")) << "the page footer ends the report";
  EXPECT_LT(count_of(job, "MDL-"), 40u);
  EXPECT_GT(count_of(job, "MDL-"), 0u);
  EXPECT_NE(row_text("after_report", 8).find("Print Radio By Make"), std::string::npos)
      << "Ctrl-Esc did not reach the menu";
  expect_printed("rpt_make_ctrl_esc", job);
}

INSTANTIATE_TEST_SUITE_P(Printers, RadioReportTest,
                         ::testing::Values(testing::PrintedThrough::kHeadlessPrinter,
                                           testing::PrintedThrough::kQvxprnFile),
                         testing::printer_name);

}  // namespace
}  // namespace kelvano

// The date reports run as the data tool runs them: the dates and the radio set in the globals,
// ST_SP stood in for by a window that takes them as they are. The maintenance reports' header with
// the radio, the covered and not covered repairs with the warranty deduction and the net, a range
// without repairs, the list of all repairs over a range that crosses a year, and totals above what
// the money picture shows; each through the headless printer and the file QVXPRN names, with the
// same golden bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/report_harness.h"

namespace kelvano {
namespace {

using testing::RadioValues;
using testing::RepairValues;

// The totals' amount lines of a maintenance report: a label at column 23, the amount ending in
// column 59.
std::string amount_line(std::string_view label, std::string_view amount) {
  // Index 22 is column 23. The amount is laid over the end of the line, so "$90.50" fills indexes
  // 53 to 58. A label and an amount that are too long together would overwrite each other; 28
  // characters of label and the 9 of "$1,620.25" just fit.
  std::string line(59, ' ');
  line.replace(22, label.size(), label);
  line.replace(59 - amount.size(), amount.size(), amount);
  return line;
}

// Runs each test once per way of printing, with the same expectations for both. Most tests call
// print_report to fill the files and run one report, then search the bytes from report_bytes; many
// also hand them to expect_printed under a name of their own.
class DateReportTest : public testing::ReportProgramTest,
                       public ::testing::WithParamInterface<testing::PrintedThrough> {
 protected:
  DateReportTest() {
    print_through(GetParam());
    // The window takes the dates the test set, as the data tool's report command does.
    program.stand_in(Proc::ST_SP, [](Kit& kit) { kit.set_request(REQ_DONE); });
  }

  // Runs `report` for the dates over the radio and the repairs.
  void print_report(Proc report, std::string_view start, std::string_view stop, const std::vector<RepairValues>& repairs,
                    const std::string& selected_dept = "", const std::string& selected_ser = "") {
    // Records and globals are set before the call because the report takes its range and selection
    // from them. The second radio gives the selection something to leave out.
    run_steps([&](Kit& kit) {
      add_radio(kit, radio);
      add_radio(kit, RadioValues{"Kestrel", "TK-290", "KW-77", " 1/02/90", "D-200", "410.00", "FIRE", "OK", "North"});
      for (const RepairValues& repair : repairs) add_repair(kit, repair);
      kit.assign(kit.globals.start_date, start);
      kit.assign(kit.globals.stop_date, stop);
      kit.assign(kit.globals.selected_dept_num, selected_dept);
      kit.assign(kit.globals.selected_ser_num, selected_ser);
      kit.call(report);
    });
  }

  // The defaults tie a repair to the fixture's first radio, so a test names department and serial
  // number only for a repair of the other one.
  static RepairValues repair_of(std::string date, std::string invoice, std::string cost, std::string warranty,
                                std::string dept = "D-100", std::string serial = "MT-4411-A") {
    return RepairValues{date,    invoice, "Radio Fixers", serial, dept, cost, warranty, "12/30/89",
                        "C-" + invoice};
  }

  // Department and serial number must stay equal to the defaults of repair_of, or those repairs
  // would not belong to this radio.
  RadioValues radio{"Meridian", "HT-220", "MT-4411-A", " 3/15/88", "D-100", "1250.00", "POLICE", "OK", "Radio Fixers"};
};

TEST_P(DateReportTest, TheMaintenanceReportDeductsWhatTheWarrantyCovered) {
  // INV-4 lies after the range and INV-5 belongs to the second radio, while INV-6 falls on the
  // stop date itself and must count.
  print_report(Proc::HIST_PRT_DN, " 1/01/89", "12/31/89",
               {repair_of(" 2/10/89", "INV-1", "120.00", "Yes"), repair_of(" 5/20/89", "INV-2", "80.50", "No"),
                repair_of("11/02/89", "INV-3", "1500.25", "Yes"), repair_of(" 6/15/90", "INV-4", "99.00", "Yes"),
                repair_of(" 7/01/89", "INV-5", "45.00", "Yes", "D-200", "KW-77"),
                repair_of("12/31/89", "INV-6", "10.00", "No")},
               "D-100");
  const std::string job = report_bytes();
  EXPECT_NE(job.find("Make: Meridian"), std::string::npos) << "the radio in the header";
  EXPECT_EQ(job.find("INV-4"), std::string::npos) << "a repair of 1990";
  EXPECT_EQ(job.find("INV-5"), std::string::npos) << "another radio's repair";
  EXPECT_NE(job.find("Not Covered"), std::string::npos);
  // 120.00 + 80.50 + 1,500.25 + 10.00 is 1,710.75; the two covered repairs make up 1,620.25 of it,
  // which leaves 90.50.
  EXPECT_NE(job.find(amount_line("Total Repair Costs", "$1,710.75")), std::string::npos);
  EXPECT_NE(job.find(amount_line("Less Those Under Warranty  -", "$1,620.25")), std::string::npos);
  EXPECT_NE(job.find(amount_line("Total Expenses", "$90.50")), std::string::npos);
  expect_printed("hist_prt_dn_covered", job);
}

TEST_P(DateReportTest, TheMaintenanceReportBySerialNumberShowsTheDepartmentFromTheRecord) {
  // The selected department is left empty, so the D-100 looked for below has to come from a
  // record.
  print_report(Proc::HIST_PRT_SN, " 1/01/89", "12/31/89",
               {repair_of(" 2/10/89", "INV-1", "120.00", "Yes"), repair_of(" 5/20/89", "INV-2", "80.50", "No")}, "",
               "MT-4411-A");
  const std::string job = report_bytes();
  EXPECT_NE(job.find("Unit/Dept. #: D-100"), std::string::npos);
  expect_printed("hist_prt_sn", job);
}

TEST_P(DateReportTest, AMaintenanceReportWithoutRepairsInTheRangeShowsTheRadioAndZeroTotals) {
  // The one repair is of 1989 and the range is 1991, so there is a radio to show but nothing to
  // add up.
  print_report(Proc::HIST_PRT_DN, " 1/01/91", "12/31/91", {repair_of(" 2/10/89", "INV-1", "120.00", "Yes")}, "D-100");
  const std::string job = report_bytes();
  EXPECT_EQ(job.find("INV-1"), std::string::npos);
  EXPECT_NE(job.find(amount_line("Total Repair Costs", "$0.00")), std::string::npos);
  expect_printed("hist_prt_dn_no_repairs", job);
}

TEST_P(DateReportTest, EveryPageHeaderOfAMaintenanceReportShowsTheRadio) {
  std::vector<RepairValues> repairs;
  for (int day = 1; day <= 25; ++day) {
    // Days are padded with a zero and the month with a blank, as in " 3/05/89". Even days are
    // covered: 12 of the 25 repairs at 10.00 give the deduction of 120.00 checked below.
    repairs.push_back(repair_of(" 3/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/89",
                                "INV-" + std::to_string(day), "10.00", day % 2 == 0 ? "Yes" : "No"));
  }
  print_report(Proc::HIST_PRT_DN, " 1/01/89", "12/31/89", repairs, "D-100");
  const std::string job = report_bytes();
  const std::size_t second_page = job.find("Page   2");
  ASSERT_NE(second_page, std::string::npos);
  EXPECT_NE(job.find("Make: Meridian", job.find("Page   1")), std::string::npos);
  EXPECT_NE(job.find(amount_line("Less Those Under Warranty  -", "$120.00")), std::string::npos);
}

TEST_P(DateReportTest, WarrantyAndCostTotalsAboveWhatTheMoneyPictureShowsPrintTheirValue) {
  print_report(Proc::HIST_PRT_DN, " 1/01/89", "12/31/89",
               {repair_of(" 2/10/89", "INV-1", "9999.99", "Yes"), repair_of(" 3/10/89", "INV-2", "9999.99", "Yes"),
                repair_of(" 4/10/89", "INV-3", "5000.00", "No")},
               "D-100");
  const std::string job = report_bytes();
  EXPECT_NE(job.find(amount_line("Total Repair Costs", "$24,999.98")), std::string::npos);
  // Two covered repairs of 9,999.99 make 19,999.98. That amount is ten characters long, one more
  // than $1,620.25, so the label has one blank before the mark instead of two.
  EXPECT_NE(job.find(amount_line("Less Those Under Warranty -", "$19,999.98")), std::string::npos)
      << "the mark moves left for a wider amount";
  EXPECT_NE(job.find(amount_line("Total Expenses", "$5,000.00")), std::string::npos);
  expect_printed("hist_prt_dn_large_totals", job);
}

TEST_P(DateReportTest, AWarrantyDeductionOfSixFiguresTakesTheBlanksBeforeItsMark) {
  std::vector<RepairValues> repairs;
  for (int month = 1; month <= 11; ++month) {
    // Ten repairs of 9,999.99 would stop at 99,999.90; the eleventh brings six figures,
    // 109,999.89. All are covered, so the net is zero.
    repairs.push_back(repair_of((month < 10 ? " " : "") + std::to_string(month) + "/10/89",
                                "INV-" + std::to_string(month), "9999.99", "Yes"));
  }
  print_report(Proc::HIST_PRT_DN, " 1/01/89", "12/31/89", repairs, "D-100");
  const std::string job = report_bytes();
  EXPECT_NE(job.find(amount_line("Total Repair Costs", "$109,999.89")), std::string::npos);
  // The amount with its mark takes twelve characters and starts right behind the 25 of the label,
  // with no blank left between them.
  EXPECT_NE(job.find(amount_line("Less Those Under Warranty", "-$109,999.89")), std::string::npos);
  EXPECT_NE(job.find(amount_line("Total Expenses", "$0.00")), std::string::npos);
}

TEST_P(DateReportTest, TheListOfAllRepairsTakesARangeThatCrossesAYear) {
  // As text the start date sorts after the stop date, so a plain text comparison would find
  // nothing. INV-1 and INV-6 lie one day outside the range, INV-2 and INV-5 on its ends, and INV-7
  // and INV-8 in December of the wrong years.
  print_report(Proc::REPAIR_RPT, "12/01/89", " 1/31/90",
               {repair_of("11/30/89", "INV-1", "10.00", "No"), repair_of("12/01/89", "INV-2", "20.00", "Yes"),
                repair_of("12/31/89", "INV-3", "30.00", "No"), repair_of(" 1/01/90", "INV-4", "40.00", "Yes"),
                repair_of(" 1/31/90", "INV-5", "50.00", "No", "D-200", "KW-77"),
                repair_of(" 2/01/90", "INV-6", "60.00", "No"), repair_of("12/15/90", "INV-7", "70.00", "No"),
                repair_of("12/15/88", "INV-8", "80.00", "No")});
  const std::string job = report_bytes();
  for (std::string_view taken : {"INV-2", "INV-3", "INV-4", "INV-5"}) {
    EXPECT_NE(job.find(taken), std::string::npos) << taken;
  }
  for (std::string_view left : {"INV-1", "INV-6", "INV-7", "INV-8"}) {
    // The blank ends the number, so that INV-1 would not match a longer one such as INV-10.
    EXPECT_EQ(job.find(std::string(left) + " "), std::string::npos) << left;
  }
  // 20.00 + 30.00 + 40.00 + 50.00 is 140.00. The text looked for is 66 characters up to the line
  // end, as is the one for $20,000.00 in the next test.
  EXPECT_NE(job.find(std::string(57, ' ') + "  $140.00\r\n\n\r"), std::string::npos) << "the cost total";
  expect_printed("repair_rpt_across_a_year", job);
}

TEST_P(DateReportTest, TheListOfAllRepairsTotalsAboveWhatTheMoneyPictureShows) {
  // The last repair's two cents bring 19,999.98 to exactly 20,000.00.
  print_report(Proc::REPAIR_RPT, " 1/01/89", "12/31/89",
               {repair_of(" 2/10/89", "INV-1", "9999.99", "Yes"), repair_of(" 3/10/89", "INV-2", "9999.99", "No"),
                repair_of(" 4/10/89", "INV-3", "0.02", "No")});
  const std::string job = report_bytes();
  EXPECT_NE(job.find(std::string(56, ' ') + "$20,000.00\r\n\n\r"), std::string::npos) << "the cost total";
  expect_printed("repair_rpt_large_total", job);
}

TEST_P(DateReportTest, AYearOfDatesTakesNoRepairOfTheNextYear) {
  // Month and day of INV-1 lie inside the range; only its year keeps it out.
  print_report(Proc::REPAIR_RPT, " 1/01/89", "12/31/89",
               {repair_of(" 6/15/90", "INV-1", "10.00", "No"), repair_of(" 6/15/89", "INV-2", "20.00", "No")});
  const std::string job = report_bytes();
  EXPECT_EQ(job.find("INV-1 "), std::string::npos);
  EXPECT_NE(job.find("INV-2 "), std::string::npos);
}

TEST_P(DateReportTest, TheRecordBuffersAreAsTheReportFoundThem) {
  std::string before, after;
  run_steps([&](Kit& kit) {
    add_repair(kit, repair_of(" 2/10/89", "INV-1", "120.00", "Yes"));
    add_repair(kit, repair_of(" 3/10/89", "INV-2", "80.00", "No"));
    const FileRefs& repairs = kit.globals.files.repairs;
    // Reading a repair by key puts a known record in the buffer, which must be there again after
    // the report has gone through the repairs itself.
    qvx::files::op_set(kit.runtime, repairs.keys[1]);
    qvx::files::op_next(kit.runtime, repairs.file);
    before = kit.text_of(repairs.fields[1]);
    kit.assign(kit.globals.start_date, " 1/01/89");
    kit.assign(kit.globals.stop_date, "12/31/89");
    kit.call(Proc::REPAIR_RPT);
    after = kit.text_of(repairs.fields[1]);
  });
  // Without this check two blank buffers would pass as equal; the last check shows that the report
  // did print.
  EXPECT_EQ(before, "INV-1     ");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(report_bytes().empty());
}

INSTANTIATE_TEST_SUITE_P(Printers, DateReportTest,
                         ::testing::Values(testing::PrintedThrough::kHeadlessPrinter,
                                           testing::PrintedThrough::kQvxprnFile),
                         testing::printer_name);

}  // namespace
}  // namespace kelvano

// The reports without the screen beside the program: for every report, the bytes that
// `kelvano-db report` writes (on standard output and into a file) are those the program prints into
// the file QVXPRN names, on the same files with the same dates and radio typed into the program's
// windows; and a stop date left empty is the clock's day for both.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/reports/report_without_screen.h"
#include "tests/app/report_harness.h"

namespace kelvano {
namespace {

using testing::PcKey;
using testing::RadioValues;
using testing::RepairValues;

struct ToolReport {
  Proc report;
  // The data tool's arguments after "report".
  std::vector<std::string> arguments;
  // The digits typed into the program's date window; none for a radio report.
  std::string start_digits;
  std::string stop_digits;
  // The radio the history selection keeps for a maintenance report.
  std::string dept_num;
  std::string ser_num;
};

void PrintTo(const ToolReport& report, std::ostream* out) { *out << proc_name(report.report); }

std::string name_of(const ::testing::TestParamInfo<ToolReport>& info) {
  return std::string(proc_name(info.param.report));
}

const ToolReport kToolReports[] = {
    {Proc::RPT_MAKE, {"make"}, "", "", "", ""},
    {Proc::RPT_SER_NUM, {"serial"}, "", "", "", ""},
    {Proc::RPT_DEPT_NUM, {"department"}, "", "", "", ""},
    {Proc::RPT_ASSIGNED, {"assignment"}, "", "", "", ""},
    {Proc::RPT_SER_BY, {"SHOP"}, "", "", "", ""},
    {Proc::HIST_PRT_DN, {"history", "--dept", "d-100", "--from", "1/1/89", "--to", "12/31/89"}, "010189", "123189",
     "D-100", ""},
    {Proc::HIST_PRT_SN, {"hist_prt_sn", "--serial", "MT-4411-A", "--from", "2/01/89", "--to", "1/31/90"}, "020189",
     "013190", "", "MT-4411-A"},
    {Proc::REPAIR_RPT, {"repairs", "--from", "12/01/89", "--to", "01/31/90"}, "120189", "013190", "", ""},
};

class ReportCommandTest : public testing::ReportProgramTest {
 protected:
  ReportCommandTest() { print_through(testing::PrintedThrough::kQvxprnFile); }

  // 30 radios of three makes over two pages, and repairs of two radios over two years.
  static void fill_files(Kit& kit) {
    const char* makes[] = {"Meridian", "Kestrel", "Ibex"};
    const char* shops[] = {"North Shop", "Radio Fixers"};
    for (int n = 1; n <= 30; ++n) {
      const std::string number = std::to_string(n);
      add_radio(kit, RadioValues{makes[n % 3], "MDL-" + number, n == 1 ? "MT-4411-A" : "SN" + std::to_string(10000 + n),
                                 " 3/15/88", n == 1 ? "D-100" : "D-" + std::to_string(200 + n % 7),
                                 std::to_string(100 + n * 37) + ".50", "UNIT " + std::to_string(n % 4), "OK",
                                 shops[n % 2]});
    }
    const char* dates[] = {"11/30/88", " 2/10/89", " 5/20/89", "12/15/89", " 1/05/90", " 1/31/90", " 3/01/90"};
    int invoice = 0;
    for (const char* date : dates) {
      for (const char* serial : {"MT-4411-A", "SN10002"}) {
        ++invoice;
        add_repair(kit, RepairValues{date, "INV-" + std::to_string(invoice), "Radio Fixers", serial,
                                     serial[0] == 'M' ? "D-100" : "D-202", std::to_string(invoice * 45) + ".25",
                                     invoice % 3 == 0 ? "Yes" : "No", "12/30/89", "C-" + std::to_string(invoice)});
      }
    }
  }

  // The program prints `report` into the file QVXPRN names; answers its bytes.
  std::string printed_by_the_program(const ToolReport& report) {
    if (!report.start_digits.empty()) {
      keys.type(report.start_digits).press(PcKey::kEnter).type(report.stop_digits).press(PcKey::kEnter);
    }
    run_steps([&](Kit& kit) {
      fill_files(kit);
      kit.assign(kit.globals.selected_dept_num, report.dept_num);
      kit.assign(kit.globals.selected_ser_num, report.ser_num);
      kit.call(report.report);
    });
    EXPECT_FALSE(keys.ran_out);
    return report_bytes();
  }
};

class EveryReport : public ReportCommandTest, public ::testing::WithParamInterface<ToolReport> {};

TEST_P(EveryReport, TheDataToolWritesTheBytesTheProgramPrints) {
  const std::string program_bytes = printed_by_the_program(GetParam());
  ASSERT_GT(program_bytes.size(), 600u);
  std::vector<std::string> arguments{"report"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ToolRun on_stdout = db(arguments);
  ASSERT_EQ(on_stdout.code, 0) << on_stdout.err;
  EXPECT_EQ(on_stdout.out, program_bytes) << "on standard output";
  EXPECT_EQ(on_stdout.err, "");
  arguments.insert(arguments.end(), {"--output", "TOOL.PRN"});
  const ToolRun to_file = db(arguments);
  ASSERT_EQ(to_file.code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(to_file.err, "");
  EXPECT_EQ(file_bytes("TOOL.PRN"), program_bytes) << "in the file named, from the directory the tool started in";
}

INSTANTIATE_TEST_SUITE_P(Reports, EveryReport, ::testing::ValuesIn(kToolReports), name_of);

TEST_F(ReportCommandTest, AStopDateLeftEmptyIsTheClocksDayForBoth) {
  const ToolReport report{Proc::REPAIR_RPT, {}, "120189", "", "", ""};
  // The clock says 22 December 2026: the repairs of 1989 and 1990 are all before it.
  const std::string program_bytes = printed_by_the_program(report);
  qvx::platform::FixedClock clock;
  const PrintedReport printed = print_report_without_screen(ReportOrder{Proc::REPAIR_RPT, "12/01/89", "", "", ""}, clock);
  EXPECT_EQ(printed.failure, "");
  EXPECT_EQ(printed.bytes, program_bytes);
  EXPECT_NE(printed.bytes.find(" 3/01/90"), std::string::npos);
  EXPECT_EQ(printed.bytes.find("11/30/88"), std::string::npos);
}

}  // namespace
}  // namespace kelvano

// kelvano-db report on files of its own temporary directory: the command line (report names,
// dates, the radio, the output file) and what it does with files it cannot read. That its bytes
// are the program's is shown beside the program, in the application's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_directory.h"

namespace kelvano::db {
namespace {

// Runs the report command in the fixture's own directory and judges it by exit code, standard
// output, error text and the files left behind. Wrong arguments end with 2, data files that cannot
// be read or an output file that cannot be written with 3, and a printed report with 0. A test
// that needs records calls make_sample first; the others rely on the directory starting empty.
// Where nothing may be written, all_files is compared with an earlier snapshot or expected to be
// empty.
class KelvanoDbReportTest : public ::testing::Test, public ToolDirectory {};

TEST_F(KelvanoDbReportTest, CommandLineMistakesAreUsageErrorsAndTouchNoFile) {
  // history is wrong with neither --dept nor --serial, where a date alone does not help, and also
  // with both. Dates must exist in the calendar: 13/45/89 and 2/30/04 have the right form and are
  // still refused.
  const std::vector<std::vector<std::string>> wrong = {
      {"report"},
      {"report", "weekly"},
      {"report", "make", "extra"},
      {"report", "make", "--from", "1/01/89"},
      {"report", "serial", "--serial", "SN-1"},
      {"report", "history"},
      {"report", "history", "--from", "1/01/89"},
      {"report", "history", "--dept", "D-1", "--serial", "SN-1"},
      {"report", "hist_prt_dn", "--serial", "SN-1"},
      {"report", "HIST_PRT_SN", "--dept", "D-1"},
      {"report", "history", "--dept", "DEPARTMENT1"},
      {"report", "repairs", "--dept", "D-1"},
      {"report", "repairs", "--from", "13/45/89"},
      {"report", "repairs", "--to", "2/30/04"},
      {"report", "repairs", "--from", "yesterday"},
      {"report", "repairs", "--from"},
      {"report", "make", "--output"},
  };
  // The directory holds no data files, which by itself would end a report with 3, so the 2 shows
  // that the arguments are judged before a file is opened.
  for (const auto& args : wrong) {
    ToolRun result = run(args);
    EXPECT_EQ(result.code, 2) << args.back();
    EXPECT_EQ(result.err.rfind("kelvano-db: report", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "") << args.back();
  }
  EXPECT_TRUE(all_files().empty());
}

TEST_F(KelvanoDbReportTest, AnImpossibleDateIsNamedInTheComplaint) {
  ToolRun result = run({"report", "repairs", "--from", "2/30/04"});
  EXPECT_EQ(result.err.rfind("kelvano-db: report: --from: \"2/30/04\" is not a date (month/day/year)", 0), 0u)
      << result.err;
}

TEST_F(KelvanoDbReportTest, MissingFilesAreNamedAndNotCreated) {
  ToolRun result = run({"report", "make"});
  EXPECT_EQ(result.code, 3);
  EXPECT_EQ(result.err,
            "kelvano-db: report: RADIO.DAT: FILE NOT FOUND\n"
            "kelvano-db: \"kelvano-db check\" lists the faults of the files\n");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(all_files().empty()) << "a reader creates nothing";
}

TEST_F(KelvanoDbReportTest, ADamagedDataFileEndsTheReportWithItsError) {
  make_sample();
  std::vector<std::uint8_t> damaged(700, 0xA5);
  write_bytes("REPAIRS.DAT", damaged);
  // Taken after the damage and before the run, so OUT.PRN is not in it: creating the output file
  // before the data has been read would break the comparison below.
  const auto before = all_files();
  ToolRun result = run({"report", "repairs", "--output", path("OUT.PRN")});
  EXPECT_EQ(result.code, 3);
  EXPECT_EQ(result.err.rfind("kelvano-db: report: ", 0), 0u) << result.err;
  EXPECT_EQ(all_files(), before) << "nothing written, the output file neither";
}

TEST_F(KelvanoDbReportTest, TheReportGoesToStandardOutputOrTheFileNamed) {
  make_sample();
  ToolRun shown = run({"report", "repairs", "--from", "1/01/00", "--to", "12/31/30"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out.rfind(std::string(28, ' ') + "List of All Radio Repairs\n\n\r", 0), 0u);
  EXPECT_TRUE(shown.out.ends_with("\r\n\r\f\r"));
  EXPECT_EQ(shown.err, "");
  // Old content of x's shows whether the file is replaced: any x left before or after the report
  // makes the comparison with the first run's output fail.
  std::vector<std::uint8_t> stale(10000, 'x');
  write_bytes("OUT.PRN", stale);
  ToolRun written = run({"report", "repairs", "--from", "1/01/00", "--to", "12/31/30", "--output", path("OUT.PRN")});
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  const std::vector<std::uint8_t> file = bytes_of("OUT.PRN");
  EXPECT_EQ(std::string(file.begin(), file.end()), shown.out) << "the file holds the report and nothing before it";
  // The parent directories do not exist and are not made for the user. The arguments are well
  // formed, so this is a file error, 3, and not a usage error, 2.
  ToolRun unwritable = run({"report", "make", "--output", path("no/such/dir/OUT.PRN")});
  EXPECT_EQ(unwritable.code, 3);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

TEST_F(KelvanoDbReportTest, HelpNamesTheReports) {
  ToolRun help = run({"--help"});
  for (const char* word : {"report NAME", "--from", "--to", "--dept", "--serial", "--output", "history", "repairs"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace kelvano::db

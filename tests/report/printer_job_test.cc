// Reports on the standard printer of this platform: one job per report, handed to the printer sink
// when the report closes; a sink that fails brings up the printer-off-line critical error, whose
// answers retry, ignore, fail or abort; a job of nothing but line ends and blanks asks whether the
// printer can take jobs instead of printing an empty sheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "report/report_statements.h"
#include "tests/report/report_test_support.h"

namespace qvx::report {
namespace {

using testing::read_file;
using testing::ReportTest;

// Sends whole reports to a printer sink or to the printer of the headless host. The sink, the
// answers to the critical error window and the before_answer hook have to be set before a report
// is printed, since the window comes up inside the report statements and takes its answer there.
class PrinterJob : public ReportTest {
 protected:
  // Prints the sample report of `count` details and closes it.
  void print_report(int count) {
    build_sample(52);
    for (int n = 1; n <= count; ++n) {
      set_radio(n);
      report_print(runtime, detail);
    }
    report_close(runtime, report);
  }
  // The application's printer check: a report of one carriage return, printed and closed.
  void check_printer() {
    // The first three entries are the line, page and output-name variables. Without an output name
    // the report goes to the printer; 59 is its page length.
    const VariableRef check = reports.report({kNoVariable, kNoVariable, kNoVariable, 59});
    const VariableRef carriage_return = reports.section(check, "\r");
    report_print(runtime, carriage_return);
    report_close(runtime, check);
  }
  // The text is wrapped unchanged, so it must hold no single quote of its own.
  std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }
};

TEST_F(PrinterJob, AReportToAFileNamedByTheSettingGivesTheSameBytes) {
  use_printer_sink(scratch.file("PRINTER.OUT"));
  print_report(18);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(critical_waits, 0);
  expect_golden("page_break.prn", read_file(scratch.file("PRINTER.OUT")));
}

TEST_F(PrinterJob, EveryReportAndEveryPlainValueIsAJobOfItsOwn) {
  // Both details and the header form a single job, closed with the report. The string below needs
  // no close: it becomes the second job at once.
  print_report(2);
  const VariableRef text = local.string_variable(3, "END");
  report_print(runtime, text);
  ASSERT_EQ(host.printer.jobs.size(), 2u);
  EXPECT_TRUE(host.printer.jobs[0].starts_with(header_text()));
  EXPECT_EQ(host.printer.jobs[1], "END");
}

TEST_F(PrinterJob, RetryAfterTheCommandWorksAgainPrintsTheJobOnce) {
  const std::string flag = scratch.file("WORKING");
  const std::string out = scratch.file("SPOOLED.OUT");
  // A leading bar makes the rest of the setting a command. While the flag file is missing, test
  // fails and cat does not run, so a failed attempt leaves nothing in the output.
  use_printer_sink("|test -e " + shell_quoted(flag) + " && cat >> " + shell_quoted(out));
  // Two failures need two answers: the first attempt fails, Retry fails again, and the flag
  // written during the second wait lets the third attempt through. Since cat appends, a job sent
  // twice would show up as doubled text in the comparison below.
  answer_critical_errors({'R', 'R'});
  int waits = 0;
  before_answer = [&] {
    if (++waits == 2) testing::write_file(flag, "");  // the printer is back before the second Retry
  };
  print_report(18);
  EXPECT_EQ(critical_waits, 2);
  EXPECT_EQ(runtime.error_code, 0);
  expect_golden("page_break.prn", read_file(out));
}

TEST_F(PrinterJob, TheCriticalErrorWindowNamesThePrinterOffLine) {
  host.printer.accepting = false;
  answer_critical_errors({'I'});
  platform::ScreenBuffer shown;
  // The screen is copied while the window is still up; once the report statement has returned it
  // would be too late.
  before_answer = [&] { shown = host.screen; };
  print_report(1);
  std::string line;
  // Sixteen cells, columns 13 to 28 of row 9, exactly the length of the expected text.
  for (int column = 13; column < 29; ++column) line += static_cast<char>(shown.at(9, column).character);
  EXPECT_EQ(line, "Printer off-line");
  EXPECT_EQ(runtime.error_code, 0) << "Ignore: as if it were printed";
  EXPECT_TRUE(host.printer.jobs.empty());
}

TEST_F(PrinterJob, FailReturnsTheErrorOfAPrinterThatIsNotReady) {
  host.printer.accepting = false;
  // Fail hands the problem to the program as a pair of codes, the runtime's own error code and the
  // DOS error behind it.
  answer_critical_errors({'F'});
  print_report(1);
  EXPECT_EQ(runtime.error_code, 21);
  EXPECT_EQ(runtime.dos_error_code, platform::kDosNotReady);
  host.printer.accepting = true;
  check_printer();
  EXPECT_EQ(runtime.error_code, 0) << "the next statement starts afresh";
  // One job and not two: the report refused earlier was dropped with its error and does not go out
  // with the next one. The host's printer takes the lone carriage return as an ordinary job.
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0], "\r") << "the failed job is not kept";
}

TEST_F(PrinterJob, AbortEndsTheProgram) {
  contexts_left_behind = true;
  host.printer.accepting = false;
  answer_critical_errors({'A'});
  // Abort leaves through an exception, so the line after print_report is reached just when the
  // program was not ended.
  try {
    print_report(1);
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code(), 0);
  }
  EXPECT_EQ(runtime.error_code, kErrorCriticalAbort);
}

TEST_F(PrinterJob, TheSpoolerIsNotGivenABlankJobButAskedWhetherItTakesJobs) {
  const std::string spooled = scratch.file("SPOOLED.OUT");
  platform::SpoolerCommands spooler;
  spooler.submit = {"/bin/sh", "-c", "cat >> " + shell_quoted(spooled)};
  spooler.default_query = {"/bin/sh", "-c", "echo 'system default destination: office'"};
  spooler.accepting_query = {"/bin/sh", "-c", "echo \"$0 accepting requests since today\""};
  // An empty sink setting leaves the output to the spooler commands.
  use_printer_sink("", spooler);
  check_printer();
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(critical_waits, 0);
  // This has to be tested before the real report is printed, because that creates the file.
  EXPECT_FALSE(std::filesystem::exists(spooled)) << "no empty sheet";
  print_report(1);
  EXPECT_EQ(read_file(spooled).substr(0, header_text().size()), header_text());
}

TEST_F(PrinterJob, APrinterThatTakesNoJobsFailsTheCheckBeforeTheReport) {
  const std::string spooled = scratch.file("SPOOLED.OUT");
  platform::SpoolerCommands spooler;
  spooler.submit = {"/bin/sh", "-c", "cat >> " + shell_quoted(spooled)};
  spooler.default_query = {"/bin/sh", "-c", "echo 'system default destination: office'"};
  // The word "not" in this answer is what turns the check into a critical error; the submit
  // command would have worked.
  spooler.accepting_query = {"/bin/sh", "-c", "echo \"$0 not accepting requests since today\""};
  use_printer_sink("", spooler);
  answer_critical_errors({'F'});
  check_printer();
  EXPECT_EQ(critical_waits, 1);
  EXPECT_EQ(runtime.error_code, platform::kDosNotReady);
  EXPECT_FALSE(std::filesystem::exists(spooled));
}

TEST_F(PrinterJob, AFileSinkWritesABlankJobAsItStands) {
  // A file has no sheet to waste and no queue to ask, so the blank job is written here, unlike
  // with the spooler.
  use_printer_sink(scratch.file("PRINTER.OUT"));
  check_printer();
  EXPECT_EQ(read_file(scratch.file("PRINTER.OUT")), "\r");
}

// The printer check of a report: the printer is asked, nothing is sent to it.
class PrinterCheck : public PrinterJob {
 protected:
  // Declares the check report without opening or printing it; report_check_printer gets it closed.
  // By default it has no output name and so belongs to the printer.
  VariableRef check_report(VariableRef output_name = kNoVariable) {
    const VariableRef check = reports.report({kNoVariable, kNoVariable, output_name, 59});
    reports.section(check, "\r");
    return check;
  }
};

TEST_F(PrinterCheck, AReadyPrinterIsSentNothing) {
  use_printer_sink(scratch.file("PRINTER.OUT"));
  const VariableRef check = check_report();
  report_check_printer(runtime, check);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(critical_waits, 0);
  EXPECT_EQ(read_file(scratch.file("PRINTER.OUT")), "");
  print_report(1);
  // The check left the file empty, so the header of the first report must stand at its very first
  // byte.
  EXPECT_TRUE(read_file(scratch.file("PRINTER.OUT")).starts_with(header_text())) << "no byte before the report";
}

TEST_F(PrinterCheck, ASpoolerThatRefusesJobsBringsUpTheWindowAndRetryAsksAgain) {
  const std::string flag = scratch.file("ACCEPTING");
  const std::string spooled = scratch.file("SPOOLED.OUT");
  platform::SpoolerCommands spooler;
  spooler.submit = {"/bin/sh", "-c", "cat >> " + shell_quoted(spooled)};
  spooler.default_query = {"/bin/sh", "-c", "echo 'system default destination: office'"};
  // The answer depends on the flag file: the first query is refused, before_answer creates the
  // flag while the window waits, and the query repeated by Retry succeeds. That makes one wait in
  // all.
  spooler.accepting_query = {"/bin/sh", "-c",
                             "if test -e " + shell_quoted(flag) + "; then echo \"$0 accepting requests\"; "
                             "else echo \"$0 not accepting requests\"; fi"};
  use_printer_sink("", spooler);
  answer_critical_errors({'R'});
  before_answer = [&] { testing::write_file(flag, ""); };
  const VariableRef check = check_report();
  report_check_printer(runtime, check);
  EXPECT_EQ(critical_waits, 1);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_FALSE(std::filesystem::exists(spooled)) << "the check sends no job";
}

TEST_F(PrinterCheck, FailAndIgnoreComeBackFromTheWindow) {
  host.printer.accepting = false;
  const VariableRef check = check_report();
  // The answers are used up in order: Fail for the first check, Ignore for the second. Ignore also
  // has to clear the error code which the first check left behind.
  answer_critical_errors({'F', 'I'});
  report_check_printer(runtime, check);
  EXPECT_EQ(runtime.error_code, platform::kDosNotReady);
  report_check_printer(runtime, check);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(critical_waits, 2);
  EXPECT_TRUE(host.printer.jobs.empty());
}

TEST_F(PrinterCheck, AReportToANamedFileAsksNoPrinter) {
  // The printer is set to refuse, so asking it by mistake would bring up the window and be counted
  // in critical_waits.
  host.printer.accepting = false;
  const VariableRef name = local.string_variable(40, scratch.file("CHECK.OUT"));
  const VariableRef check = check_report(name);
  report_check_printer(runtime, check);
  EXPECT_EQ(critical_waits, 0);
  EXPECT_FALSE(std::filesystem::exists(scratch.file("CHECK.OUT"))) << "the report stays closed";
}

}  // namespace
}  // namespace qvx::report

/*
 * Checks how a fatal error is formatted, shown, dumped and turned into an exception.
 * raise_fatal_error unwinds the context stack, appends the report with its diagnostics to the dump
 * file, writes the report to the window and throws FatalError. The texts come from
 * format_fatal_report, which reads the clock and the DOS error state of the runtime, so tests set
 * those fields before the call. Ending without a report and the floating point check are covered
 * as well.
 */
#include "core/errors/fatal_error.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/calls/module_context.h"
#include "core/errors/error_table.h"
#include "core/runtime/runtime.h"
#include "core/values/floating_point.h"
#include "tests/core/fault_test_host.h"

namespace qvx {
namespace {

using testing::FaultTestHost;

// The exception keeps the raised code 38, while the runtime's own error_code becomes
// kErrorRunTimeHalt.
TEST(FatalError, CarriesLineAndCodeAndEndsWithRunTimeHalt) {
  FaultTestHost t;
  try {
    raise_fatal_error(t.runtime, "ERROR IN NEXT RADIO.DAT", 38);
    FAIL() << "raise_fatal_error returned";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message_line(), "ERROR IN NEXT RADIO.DAT");
    EXPECT_EQ(error.code(), 38);
    EXPECT_EQ(error.exit_code(), 255);
  }
  EXPECT_EQ(t.runtime.error_code, kErrorRunTimeHalt);
  EXPECT_TRUE(t.runtime.faults.fatal_in_progress);
}

// The first push saves the outer context and the next two save the inner one. Popping a single
// level would leave the inner blocks current, so the test needs the outer ones back and an empty
// stack.
TEST(FatalError, UnwindsTheContextStackToItsBottom) {
  FaultTestHost t;
  DeclarationBlock outer_declarations, inner_declarations;
  DataBlock outer_data, inner_data;
  t.runtime.contexts.current = {&outer_declarations, &outer_data};
  push_context(t.runtime);
  t.runtime.contexts.current = {&inner_declarations, &inner_data};
  push_context(t.runtime);
  push_context(t.runtime);
  EXPECT_THROW(raise_fatal_error(t.runtime, "", 1006), FatalError);
  EXPECT_EQ(t.runtime.contexts.current.declarations, &outer_declarations);
  EXPECT_TRUE(t.runtime.contexts.saved.empty());
}

TEST(FatalError, ReportGoldenText) {
  FaultTestHost t;
  // The 2 after the day does not show up in the stamp; the 9 and 30 after it are the hour and
  // minute.
  t.host.clock.date_time = {2026, 12, 22, 2, 9, 30, 0, 0};
  EXPECT_EQ(format_fatal_report(t.runtime, "ERROR IN NEXT RADIO.DAT", 35),
            "QUORVEX Version 2.1 Release 2107 12/22/26  9:30 AM\r\n"
            "ERROR IN NEXT RADIO.DAT\r\n"
            "ERROR CODE:35 RECORD NOT FOUND\r\n"
            "DOS ERROR :0 \r\n");
}

// From DOS 3 on the extended error replaces the plain one, and the result is then compared with
// the code. For code 5 with errors 5 and 32 the line shows 32, but for code 2 with 2 and 2 it
// shows 0. Error 19 reads as unknown although the error table has a text for code 19.
TEST(FatalError, DosErrorLineRules) {
  const struct {
    int code;
    int dos_error;
    int extended;
    int dos_major;
    const char* line;
  } cases[] = {
      {35, 0, 0, 3, "DOS ERROR :0 \r\n"},
      {2, 2, 2, 3, "DOS ERROR :0 \r\n"},                    // equal to the code: not repeated
      {37, 2, 2, 3, "DOS ERROR :2 FILE NOT FOUND\r\n"},
      {33, 5, 32, 3, "DOS ERROR :32 SHARING VIOLATION\r\n"},  // extended error information
      {33, 5, 32, 2, "DOS ERROR :5 ACCESS DENIED\r\n"},       // before DOS 3 there is none
      {5, 5, 32, 3, "DOS ERROR :32 SHARING VIOLATION\r\n"},
      {33, 5, 5, 3, "DOS ERROR :5 ACCESS DENIED\r\n"},
      {36, 83, 83, 3, "DOS ERROR :83 UNKNOWN DOS ERROR\r\n"},
      {36, 19, 19, 3, "DOS ERROR :19 UNKNOWN DOS ERROR\r\n"},
      {36, 18, 18, 3, "DOS ERROR :18 NO MORE FILES\r\n"},
  };
  for (const auto& c : cases) {
    FaultTestHost t;
    t.runtime.dos_error_code = c.dos_error;
    t.runtime.dos_extended_error = c.extended;
    t.runtime.faults.dos_major = c.dos_major;
    const std::string report = format_fatal_report(t.runtime, "", c.code);
    // Taking everything from "DOS ERROR" to the end also proves that this is the last line. A case
    // with code 14 would not work here, since its own text contains the same words.
    EXPECT_EQ(report.substr(report.find("DOS ERROR")), c.line) << c.code << " " << c.dos_error;
  }
}

TEST(FatalError, InternalErrorsShowTheirNumber) {
  FaultTestHost t;
  const std::string report = format_fatal_report(t.runtime, "", 1002);
  // The leading line break belongs to the empty message line, which keeps its place in the report.
  EXPECT_NE(report.find("\r\nERROR CODE:1002 ** INTERNAL ERROR **\r\n"), std::string::npos) << report;
}

// Month and hour are filled with a blank, day and minute with a zero, and the year keeps two
// digits. Midnight stays hour 0 with AM, noon is 12 PM, and 13:00 becomes 1:00 PM.
TEST(FatalError, DateAndTwelveHourTime) {
  const struct {
    int year, month, day, hour, minute;
    const char* stamp;
  } cases[] = {
      {2001, 3, 5, 14, 7, " 3/05/01  2:07 PM"},
      {2026, 12, 22, 0, 5, "12/22/26  0:05 AM"},
      {1999, 1, 31, 11, 59, " 1/31/99 11:59 AM"},
      {2000, 6, 1, 12, 0, " 6/01/00 12:00 PM"},
      {2010, 10, 10, 13, 0, "10/10/10  1:00 PM"},
      {2010, 10, 10, 23, 59, "10/10/10 11:59 PM"},
  };
  for (const auto& c : cases) {
    FaultTestHost t;
    t.host.clock.date_time = {c.year, c.month, c.day, 0, c.hour, c.minute, 0, 0};
    const std::string report = format_fatal_report(t.runtime, "", 35);
    EXPECT_EQ(report.substr(0, report.find("\r\n")),
              std::string("QUORVEX Version 2.1 Release 2107 ") + c.stamp);
  }
}

// In the ALL row the second column is a sum, 120000 + 0 + 524288 = 644288. The first is 524288,
// the largest of 60000, 0 and 524288, not their sum.
TEST(FatalError, AppendsReportAndDiagnosticsToTheDump) {
  FaultTestHost t;
  t.runtime.faults.diagnostics.machine = MachineDescription{"PC-AT", 286, false};
  t.runtime.faults.diagnostics.memory = [] {
    return MemoryStatistics{{60000, 120000}, {0, 0}, {524288, 524288}};
  };
  t.runtime.faults.diagnostics.open_files = [] {
    return std::vector<OpenFileLine>{{5, "FILE", 'S', ' ', ' ', "RADIO.DAT"},
                                     {6, "KEY", ' ', ' ', ' ', "RADIO.K01"}};
  };
  t.runtime.dos_error_code = 2;
  EXPECT_THROW(raise_fatal_error(t.runtime, "ERROR IN OPEN RADIO.DAT", 36), FatalError);
  const std::string first =
      "QUORVEX Version 2.1 Release 2107 12/22/26  9:30 AM\r\n"
      "ERROR IN OPEN RADIO.DAT\r\n"
      "ERROR CODE:36 INVALID DATA FILE\r\n"
      "DOS ERROR :2 FILE NOT FOUND\r\n"
      "COMPUTER  :PC-AT 80286  \r\n"
      "OPER. SYS.:3.30\r\n"
      "CONV MEM  :  60000  120000\r\n"
      "RAM VM    :      0       0\r\n"
      "DISK VM   : 524288  524288\r\n"
      "ALL       : 524288  644288\r\n"
      "OPEN FILES:\r\n"
      "  1| 05 FILE S   RADIO.DAT\r\n"
      "  2| 06  KEY     RADIO.K01\r\n"
      "-------------------\r\n";
  EXPECT_EQ(t.dump(), first);
  // The dump only grows: a second fatal error appends to it.
  t.runtime.faults.diagnostics.open_files = nullptr;
  t.runtime.dos_error_code = 0;
  // Both reports put four lines into the same window, so the last line of the second is the
  // eighth. Without a scripted key the wait would throw logic_error instead of the expected
  // FatalError.
  t.script_key_codes({'x'});  // the eighth line of the window pauses
  EXPECT_THROW(raise_fatal_error(t.runtime, "", 1002), FatalError);
  const std::string second =
      "QUORVEX Version 2.1 Release 2107 12/22/26  9:30 AM\r\n"
      "\r\n"
      "ERROR CODE:1002 ** INTERNAL ERROR **\r\n"
      "DOS ERROR :0 \r\n"
      "COMPUTER  :PC-AT 80286  \r\n"
      "OPER. SYS.:3.30\r\n"
      "CONV MEM  :  60000  120000\r\n"
      "RAM VM    :      0       0\r\n"
      "DISK VM   : 524288  524288\r\n"
      "ALL       : 524288  644288\r\n"
      "-------------------\r\n";
  EXPECT_EQ(t.dump(), first + second);
}

// The handle is hexadecimal with at least two digits, so 12 gives 0C and 300 gives 12C. The kind
// is right-aligned in four characters and cut there, the name is cut at 78, and with no name the
// trailing blanks are dropped.
TEST(Diagnostics, OpenFileLines) {
  const struct {
    OpenFileLine file;
    std::string line;
  } cases[] = {
      {{5, "FILE", 'O', 'L', 'R', "RADIO.DAT"}, "  1| 05 FILE OLR RADIO.DAT\r\n"},
      {{7, "MEMO", ' ', ' ', ' ', "REPAIRS.MEM"}, "  1| 07 MEMO     REPAIRS.MEM\r\n"},
      {{12, "RPT", ' ', ' ', ' ', ""}, "  1| 0C  RPT\r\n"},
      {{300, "DOS", ' ', ' ', ' ', "LONGER"}, "  1| 12C  DOS     LONGER\r\n"},
      {{3, "OTHRX", ' ', ' ', ' ', std::string(90, 'N')}, "  1| 03 OTHR     " + std::string(78, 'N') + "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_open_file_line(1, c.file), c.line);
  EXPECT_EQ(format_open_file_line(12, {1, "KEY", ' ', ' ', ' ', "A.K01"}), " 12| 01  KEY     A.K01\r\n");
}

// A dump that cannot be opened must not replace the FatalError or suppress the window.
TEST(FatalError, UnwritableDumpIsIgnoredAndTheReportStillShown) {
  FaultTestHost t;
  t.runtime.faults.dump_path = "/nonexistent-directory/QUORVEX.DMP";
  EXPECT_THROW(raise_fatal_error(t.runtime, "ERROR IN PUT REPAIRS.DAT", 40), FatalError);
  EXPECT_TRUE(t.runtime.faults.report_window.unacknowledged());
  const std::vector<std::string> lines = t.runtime.faults.report_window.text_lines();
  // Four report lines and the empty line after the last break fill rows 3 to 7 of the eight, which
  // puts the message at index 4.
  EXPECT_EQ(lines[4].substr(0, 24), "ERROR IN PUT REPAIRS.DAT");
}

// Unlike raise_fatal_error, end_program leaves the given code itself in runtime.error_code.
TEST(FatalError, EndProgramCarriesItsExitCode) {
  FaultTestHost t;
  try {
    end_program(t.runtime, kErrorCriticalAbort, 0);
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), kErrorCriticalAbort);
    EXPECT_EQ(end.exit_code(), 0);
  }
  EXPECT_EQ(t.runtime.error_code, kErrorCriticalAbort);
}

// Infinity and NaN both count as exceptions and become 0.0. With floating_point_fatal set, finite
// values such as -7.0 still pass unchanged, and negative infinity raises the fatal error.
TEST(FloatingPoint, ExceptionGivesZeroUnlessOptionM) {
  FaultTestHost t;
  EXPECT_EQ(checked_real_result(t.runtime, 2.5), 2.5);
  EXPECT_EQ(checked_real_result(t.runtime, 1.0 / 0.0), 0.0);
  EXPECT_EQ(checked_real_result(t.runtime, std::nan("")), 0.0);
  t.runtime.faults.floating_point_fatal = true;
  EXPECT_EQ(checked_real_result(t.runtime, -7.0), -7.0);
  try {
    checked_real_result(t.runtime, -1.0 / 0.0);
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kErrorFloatingPoint);
  }
}

}  // namespace
}  // namespace qvx

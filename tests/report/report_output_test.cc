// Where reports go: files named by the output-name variable (replaced, or appended to after "+"),
// the open-file registry, the fall-back to the printer with the error code, write failures, and
// PRINT of plain values and of sections without a report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "core/calls/module_context.h"
#include "core/calls/parameter_slot.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "platform/dos_file.h"
#include "report/report_builder.h"
#include "report/report_engine.h"
#include "report/report_layout.h"
#include "report/report_statements.h"
#include "tests/report/report_test_support.h"

namespace qvx::report {
namespace {

using testing::read_file;
using testing::ReportTest;
using testing::write_file;

// Builds the sample report with an output name, prints it, and looks at the result from three
// sides: the file's bytes, the handle in the report's control block and the registry of open
// files. The expected bytes are put together from the header, detail and footer helpers.
class ReportOutput : public ReportTest {
 protected:
  // The sample report with an output-name variable holding `name`.
  void build_named(const std::string& name, std::uint8_t page_length = 52) {
    // The variable is longer than the names, so what the report reads has trailing blanks to be
    // dropped.
    output_name = local.string_variable(120, name);
    build_sample(page_length, true, output_name);
  }
  // Prints `count` details and closes the report.
  void print_and_close(int count) {
    // The report need not be open: the first detail opens it and prints the header. If it is open
    // already, printing simply goes on.
    for (int n = 1; n <= count; ++n) {
      set_radio(n);
      report_print(runtime, detail);
    }
    report_close(runtime, report);
  }
  // The complete bytes of a report with one detail. The 49 line feeds move from the detail down to
  // the footer; they belong to the default page length of 52 and have to change with it or with
  // the number of header lines.
  std::string one_detail_report() {
    return header_text() + detail_of("MAKE1", "SN-1001", "  10.25") + "\r" + std::string(49, '\n') + page_footer(1);
  }
  // The number follows two fixed blanks, so it fills three columns for pages 1 to 9 and would be
  // wider from page 10 on. The form feed ends the page.
  static std::string page_footer(int page) {
    return "\n\r" + testing::line_with(44, {{37, "PAGE"}, {42, "  " + std::to_string(page)}}) + "\r\n\r\f\r";
  }
  // Reads the handle straight from memory: bytes 12 onward of the report's record give the place
  // of its control in the data block. The result is kNotOpen, kPrinterHandle or the handle of an
  // open file, and it follows whatever report the fixture's variable names. It looks in the
  // fixture's own blocks, not in those of the current context.
  std::int16_t handle() {
    return control_handle(data.at(read_data_offset(declarations.record(record_offset(report)) + 12)));
  }
  files::OpenFileRegistry& registry() { return files::file_engine(runtime).registry; }

  VariableRef output_name = kNoVariable;
};

TEST_F(ReportOutput, ANameWithoutPlusReplacesTheFile) {
  write_file(scratch.file("RADIO.PRN"), "old contents that are longer than nothing");
  build_named(scratch.file("RADIO.PRN"));
  // Opening explicitly lets the handle be seen before the details are printed.
  report_open(runtime, report);
  EXPECT_EQ(runtime.error_code, 0);
  // Under DOS the handles 0 to 4 are taken by the standard devices, so a file's handle starts at
  // 5.
  EXPECT_GE(handle(), 5);
  print_and_close(1);
  EXPECT_EQ(handle(), kNotOpen);
  EXPECT_EQ(read_file(scratch.file("RADIO.PRN")), one_detail_report());
  EXPECT_TRUE(host.printer.jobs.empty());
  expect_golden("one_detail.prn", read_file(scratch.file("RADIO.PRN")));
}

TEST_F(ReportOutput, APlusAppendsToTheFileAndCreatesAMissingOne) {
  // The blanks after the plus and at the end are not part of the file name.
  build_named("+ " + scratch.file("APPEND.PRN") + "  ");
  print_and_close(1);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(read_file(scratch.file("APPEND.PRN")), one_detail_report()) << "created when missing";
  // The same report is opened a second time after its close; its header and page number start
  // over, so the file holds the same bytes twice.
  print_and_close(1);
  EXPECT_EQ(read_file(scratch.file("APPEND.PRN")), one_detail_report() + one_detail_report());
  expect_golden("appended_twice.prn", read_file(scratch.file("APPEND.PRN")));
}

TEST_F(ReportOutput, ARelativeNameIsRegisteredUnderItsFullPathWhileOpen) {
  // Makes the scratch directory current while this object lives, so the relative name resolves
  // there.
  testing::CurrentDirectory in(scratch.path());
  build_named("LIST.TXT");
  report_open(runtime, report);
  // The entry has to be looked up while the report is open, because closing removes it and resets
  // the handle.
  const files::OpenFileEntry* entry = registry().find(handle());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->path, (std::filesystem::path(scratch.path()) / "LIST.TXT").lexically_normal().string());
  EXPECT_EQ(entry->declaration, report);
  report_close(runtime, report);
  EXPECT_EQ(registry().size(), 0u);
  EXPECT_TRUE(std::filesystem::exists(scratch.file("LIST.TXT")));
}

TEST_F(ReportOutput, AFileThatCannotBeHadSendsTheReportToThePrinterWithTheDosError) {
  std::filesystem::create_directory(scratch.file("FOLDER"));
  // A missing directory, a directory in place of a file and a name that is empty after the plus
  // and blanks are removed give three different DOS errors. All of them end the same way: the
  // report is not lost but printed as one job.
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {scratch.file("NO_SUCH_DIRECTORY/RADIO.PRN"), platform::kDosPathNotFound},
      {"+" + scratch.file("NO_SUCH_DIRECTORY/RADIO.PRN"), platform::kDosPathNotFound},
      {scratch.file("FOLDER"), platform::kDosAccessDenied},
      {"", platform::kDosFileNotFound},
      {"+   ", platform::kDosFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    // Each round builds a new report in the same fixture, so the jobs of the round before have to
    // go first.
    host.printer.jobs.clear();
    build_named(c.name);
    report_open(runtime, report);
    EXPECT_EQ(runtime.error_code, c.error);
    EXPECT_EQ(runtime.dos_error_code, c.error);
    EXPECT_EQ(handle(), kPrinterHandle);
    print_and_close(1);
    ASSERT_EQ(host.printer.jobs.size(), 1u);
    EXPECT_EQ(host.printer.jobs[0], one_detail_report());
    EXPECT_EQ(registry().size(), 0u);
  }
}

TEST_F(ReportOutput, AFileAlreadyOpenIsLeftAsItIsAndTheSecondReportPrints) {
  build_named(scratch.file("SAME.PRN"));
  report_open(runtime, report);
  const VariableRef first = report;
  // Shares the output-name variable with the open report but has no line or page variable, and a
  // page length of 0.
  const VariableRef second = reports.report({kNoVariable, kNoVariable, output_name, 0});
  const VariableRef line = reports.section(second, "second\r\n\r");
  // This opens the second report implicitly. Its file is found to be in use, so the error is set
  // and the section goes to the printer, and the file still holds nothing but the first report's
  // header.
  report_print(runtime, line);
  EXPECT_EQ(runtime.error_code, kFileAlreadyOpen);
  EXPECT_EQ(read_file(scratch.file("SAME.PRN")), header_text()) << "the open report's file is not emptied";
  report_close(runtime, second);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0], "second\r\n\r");
  report = first;
  print_and_close(1);
  EXPECT_EQ(read_file(scratch.file("SAME.PRN")), one_detail_report());
}

TEST_F(ReportOutput, AWriteFailureSetsTheDosErrorAndDoesNotCountTheLines) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // This device can be opened, but every write to it fails as on a full disk, so the error comes
  // from writing the header and not from opening.
  build_named("/dev/full");
  report_open(runtime, report);
  EXPECT_EQ(runtime.error_code, platform::kDosDiskFull) << "the header's write failed";
  // The line counter stays at 1 because lines that were not written are not counted; otherwise
  // page breaks would drift away from the real output.
  EXPECT_EQ(number(report_line), 1);
  set_radio(1);
  report_print(runtime, detail);
  EXPECT_EQ(runtime.error_code, platform::kDosDiskFull);
  EXPECT_EQ(number(report_line), 1);
  report_print(runtime, detail);  // later statements go on writing
  EXPECT_EQ(runtime.error_code, platform::kDosDiskFull);
  // Closing fails in its writing too, yet it must still release the handle and the registry entry.
  report_close(runtime, report);
  EXPECT_EQ(runtime.error_code, platform::kDosDiskFull);
  EXPECT_EQ(handle(), kNotOpen);
  EXPECT_EQ(registry().size(), 0u);
}

TEST_F(ReportOutput, ADeviceTakesTheBytesInSequence) {
  build_named("/dev/null");
  print_and_close(3);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(registry().size(), 0u);
  EXPECT_TRUE(host.printer.jobs.empty());
}

TEST_F(ReportOutput, APlainStringValueGoesToThePrinterWithItsWholeLength) {
  const VariableRef text = local.string_variable(10, "AB");
  report_print(runtime, text);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0], "AB        ");
  expect_golden("plain_string.prn", host.printer.jobs[0]);
}

TEST_F(ReportOutput, OtherValuesPrintInTheirStringFormEachAsAJobOfItsOwn) {
  const VariableRef count = local.long_variable();
  set_number(count, -42);
  report_print(runtime, count);
  // A group prints as one text of its full size; 300 is more than a one-byte length could hold.
  // The number before it comes out without padding.
  const VariableRef group = local.group(300);
  report_print(runtime, group);
  ASSERT_EQ(host.printer.jobs.size(), 2u);
  EXPECT_EQ(host.printer.jobs[0], "-42");
  EXPECT_EQ(host.printer.jobs[1], std::string(300, ' ')) << "a group with its whole length";
}

TEST_F(ReportOutput, ASectionOfNoReportGoesStraightToThePrinter) {
  const VariableRef name = local.string_variable(8);
  // Without a report there is no page, no line count and nothing to open or close. The field
  // covers offsets 7 to 14, so the six letters of the name are followed by two blanks.
  const VariableRef loose = reports.section(kNoVariable, "Radio:         \r\n\r");
  reports.field(7, name, 8);
  set_string(name, "VANTOR");
  report_print(runtime, loose);
  // Printing again gives the same bytes, so filling in the field does not use up the section's
  // text.
  report_print(runtime, loose);
  ASSERT_EQ(host.printer.jobs.size(), 2u);
  EXPECT_EQ(host.printer.jobs[0], "Radio: VANTOR  \r\n\r");
  EXPECT_EQ(host.printer.jobs[1], host.printer.jobs[0]);
}

TEST_F(ReportOutput, StatementsOnAnythingButAReportAreAnInternalError) {
  contexts_left_behind = true;
  const VariableRef text = local.string_variable(4);
  // Both statements must refuse a variable that is no report, with the same internal error. The
  // catch is inside the loop so that the second one is tried as well.
  for (auto statement : {report_open, report_close}) {
    try {
      statement(runtime, text);
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), kInternalInvalidVariable);
    }
  }
}

TEST_F(ReportOutput, AReportLeftOpenHasItsJobPrintedAtTheEndOfTheProgram) {
  build_sample(52);
  set_radio(1);
  report_print(runtime, detail);
  EXPECT_TRUE(host.printer.jobs.empty());
  // Stands in for the end of the program. The job goes out as far as it was printed: without a
  // close there are no filling line feeds and no footer.
  runtime.exit_routines.run(runtime);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0], header_text() + detail_of("MAKE1", "SN-1001", "  10.25"));
}

TEST_F(ReportOutput, ATerminalTakesEveryByteUnchangedWhileTheReportWritesToIt) {
  // Opens a pseudo-terminal: the report writes to the terminal side and the test reads the bytes
  // from the master side. It must be granted and unlocked before the terminal side can be opened,
  // and O_NOCTTY keeps it from becoming the controlling terminal of the test.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  // Keeps the terminal side open throughout, so its settings can be read before, during and after
  // the report.
  const int watcher = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(watcher, 0);
  // The settings belong to the terminal and not to a descriptor, so the watcher sees a change made
  // through the report's own handle. With OPOST on, the terminal may turn a line feed into
  // carriage return and line feed, which would alter the report's bytes.
  auto output_processing = [&] {
    termios settings{};
    tcgetattr(watcher, &settings);
    return (settings.c_oflag & OPOST) != 0;
  };
  ASSERT_TRUE(output_processing());

  build_named(terminal);
  report_open(runtime, report);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_FALSE(output_processing()) << "binary while the report writes";
  std::string received;
  char buffer[1024];
  // Without this the last read would wait for more bytes forever; now it returns -1 and ends the
  // loop.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(received, header_text());
  report_close(runtime, report);
  EXPECT_TRUE(output_processing()) << "the terminal's own mode again after CLOSE";
  close(watcher);
  close(master);
}

TEST_F(ReportOutput, AReportPassedAsAParameterWorksInTheBlocksItLivesIn) {
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller{caller_declarations, caller_data, false};
  ReportBuilder caller_reports{caller};
  // With equal layouts, an offset used in the wrong block could still hit the right place by
  // chance.
  caller.reserve_data(40);  // the caller's variables lie elsewhere than the callee's
  const VariableRef line = caller.short_variable();
  const VariableRef page = caller.short_variable();
  const VariableRef passed = caller_reports.report({line, page, kNoVariable, 0});
  const VariableRef passed_header = caller_reports.section(passed, "TOP\r\n\r");
  caller_reports.set_page_header(passed, passed_header);
  const VariableRef parameter = local.parameter();

  // The slot carries the report's record together with both of the caller's blocks, since a
  // reference or data offset means nothing without the block it belongs to.
  ParameterSlot slot;
  slot.holder = kSlotDeclaration;
  slot.declaration = caller_declarations.record(record_offset(passed));
  slot.declaration_block = &caller_declarations;
  slot.data_block = &caller_data;
  set_parameter_slot(locate_record(runtime, parameter), slot);

  report_open(runtime, parameter);
  report_close(runtime, parameter);
  ASSERT_EQ(host.printer.jobs.size(), 1u);
  EXPECT_EQ(host.printer.jobs[0], "TOP\r\n\r");
  // number() reads through the current context, and these variables exist in the caller's blocks,
  // so the context is switched for the two checks and put back afterwards. The header's one line
  // feed moves the line from 1 to 2.
  runtime.contexts.current = ModuleContext{&caller_declarations, &caller_data};
  EXPECT_EQ(number(page), 1);
  EXPECT_EQ(number(line), 2);
  runtime.contexts.current = ModuleContext{&declarations, &data};
}

}  // namespace
}  // namespace qvx::report

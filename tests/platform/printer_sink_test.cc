// The standard printer: jobs to a file, to a command, and to a spooler (played by small scripts),
// blank jobs, and how the spooler's answers are read.
#include "platform/printer_sink.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace qvx::platform {
namespace {

// Gives the printer tests a fresh temporary directory, in which output files, spooled jobs and
// small scripts live until TearDown removes them. Settings are passed in as a lookup function, so
// a test picks the printer through QVXPRN without touching the real environment: a path appends to
// a file, a leading bar runs a command, and no setting leads to the spooler. The spooler is played
// by shell scripts that store each job as a numbered file and print canned lpstat answers. Tests
// submit a job, then compare the result's ok and reason with what reached the disk.
class PrinterDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // string of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

  static SettingReader settings(std::map<std::string, std::string> values) {
    // The map is captured by value because the reader outlives this call. A name that is absent
    // gives nullopt, as an unset variable would.
    return [values](const std::string& name) -> std::optional<std::string> {
      auto found = values.find(name);
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // A shell script standing in for a spooler program.
  std::string script(const std::string& name, const std::string& body) {
    std::string file = path(name);
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before anything runs it.
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    chmod(file.c_str(), 0755);
    return file;
  }

  // A spooler whose lp copies each job into spool/, and whose lpstat answers as given.
  SpoolerCommands spooler(const std::string& default_answer, const std::string& accepting_answer) {
    std::filesystem::create_directory(path("spool"));
    SpoolerCommands commands;
    // The number of files already in spool/ names the next job, so jobs become job0, job1 and so
    // on. The count is taken before cat creates its file; otherwise numbering would start at 1.
    commands.submit = {script("lp", "n=$(ls '" + path("spool") + "' | wc -l); cat > '" + path("spool") +
                                        "/job'$n; echo 'request id is desk-1 (1 file(s))'")};
    // The answer sits between single quotes inside the script, so it must hold no single quote,
    // and printf would treat a percent sign in it as a format.
    commands.default_query = {script("lpstat-d", "printf '" + default_answer + "'")};
    // Exits with 9 unless the first argument is desk, which proves that the destination read from
    // the default query is handed on to this one.
    commands.accepting_query = {script("lpstat-a", "[ \"$1\" = desk ] || exit 9; printf '" + accepting_answer + "'")};
    return commands;
  }

  // Needs spooler() to have run first: directory_iterator throws when spool/ does not exist.
  std::size_t spooled_jobs() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path("spool"))) ++count;
    return count;
  }

  std::string directory_;
};

TEST(SpoolerAnswers, DefaultDestinationIsReadFromLpstat) {
  struct Case {
    std::string output;
    std::optional<std::string> destination;
  };
  // The name is looked for on any line, loses the blanks and carriage return around it, and is cut
  // at a slash: desk/duplex gives desk. A line with the prefix but no name counts as no
  // destination.
  const Case cases[] = {
      {"system default destination: desk\n", "desk"},
      {"system default destination: Office_Laser\n", "Office_Laser"},
      {"system default destination: desk/duplex\n", "desk"},
      {"system default destination:   desk  \r\n", "desk"},
      {"lpstat: warning\nsystem default destination: desk\n", "desk"},
      {"no system default destination\n", std::nullopt},
      {"system default destination: \n", std::nullopt},
      {"lpstat: Scheduler is not running.\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_default_destination(c.output), c.destination) << c.output;
}

TEST(SpoolerAnswers, AcceptingIsReadForTheDestinationAlone) {
  struct Case {
    std::string output;
    bool accepting;
  };
  // The whole first word must match, so the line for desk2 says nothing about desk. Output that
  // never mentions the destination, or stops right after its name, reads as not accepting.
  const Case cases[] = {
      {"desk accepting requests since Tue 22 Dec 2026 06:00:00 AM UTC\n", true},
      {"desk not accepting requests since Tue 22 Dec 2026 -\n\tRejecting Jobs\n", false},
      {"desk2 accepting requests since Tue\ndesk not accepting requests since Tue\n", false},
      {"other accepting requests since Tue\ndesk accepting requests since Tue\n", true},
      {"lpstat: Scheduler is not running.\n", false},
      {"desk", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_accepting(c.output, "desk"), c.accepting) << c.output;
}

TEST_F(PrinterDirectory, AFileGetsEveryJobAppendedAsItStands) {
  std::string file = path("PRINT.TXT");
  std::ofstream(file) << "earlier\n";
  // Text is already in the file before the sink is made, so truncating on open, in ready() or in
  // submit(), would show up in the final comparison.
  PrinterSink printer(settings({{"QVXPRN", file}}));
  EXPECT_TRUE(printer.ready().ok);
  EXPECT_TRUE(printer.submit("RADIO LIST\r\n\f").ok);
  EXPECT_TRUE(printer.submit("\r\n  \r").ok);  // blank, but a file takes it as it is
  EXPECT_TRUE(printer.submit("").ok);
  // ready() and the empty job add no bytes; the other two jobs follow each other with no separator
  // and no newline translation.
  EXPECT_EQ(contents(file), "earlier\nRADIO LIST\r\n\f\r\n  \r");
}

TEST_F(PrinterDirectory, AFileThatCannotBeOpenedIsNotReady) {
  std::string file = path("missing/PRINT.TXT");
  PrinterSink printer(settings({{"QVXPRN", file}}));
  PrinterResult ready = printer.ready();
  EXPECT_FALSE(ready.ok);
  // The reason has to name the path, so that the user can see which setting is at fault.
  EXPECT_NE(ready.reason.find(file), std::string::npos) << ready.reason;
  PrinterResult submitted = printer.submit("x");
  EXPECT_FALSE(submitted.ok);
  EXPECT_FALSE(submitted.reason.empty());
}

TEST_F(PrinterDirectory, AFifoWithoutReaderIsNotReadyRatherThanAWait) {
  std::string fifo = path("PRN.FIFO");
  // A plain open of a FIFO for writing blocks until someone opens it for reading. Nobody does
  // here, so a blocking open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  PrinterSink printer(settings({{"QVXPRN", fifo}}));
  EXPECT_FALSE(printer.ready().ok);
  EXPECT_FALSE(printer.submit("x").ok);
}

TEST_F(PrinterDirectory, ACommandGetsTheWholeJobOnItsInput) {
  std::string out = path("OUT.TXT");
  // The space before the bar is deliberate: the setting still counts as a command and not as a
  // file name.
  PrinterSink printer(settings({{"QVXPRN", " |cat > '" + out + "'"}}));
  std::string job;
  // Comes to 708,890 bytes: 31 fixed characters in each of 20,000 lines plus 88,890 digits. The
  // sink has to keep writing while the command reads.
  for (int line = 0; line < 20000; ++line) job += "REPAIR " + std::to_string(line) + " LINE OF A LONG REPORT\r\n";
  EXPECT_GT(job.size(), std::size_t{256 * 1024});  // more than a pipe holds
  PrinterResult result = printer.submit(job);
  EXPECT_TRUE(result.ok) << result.reason;
  // Reading the file straight after submit() works because the sink waits for the command to end
  // before it returns.
  EXPECT_EQ(contents(out), job);
  EXPECT_TRUE(printer.ready().ok);
}

TEST_F(PrinterDirectory, ABlankJobIsNeverGivenToACommand) {
  std::string out = path("OUT.TXT");
  PrinterSink printer(settings({{"QVXPRN", "|cat >> '" + out + "'"}}));
  EXPECT_TRUE(printer.submit("\r\n \n\r").ok);
  EXPECT_TRUE(printer.submit("").ok);
  // The shell creates the output file as soon as the command starts, so its absence shows that the
  // command was not run at all, not merely that it got no input.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_TRUE(printer.submit("\f").ok);  // a form feed is a page to eject, not blank
  EXPECT_EQ(contents(out), "\f");
}

TEST_F(PrinterDirectory, AFailingCommandTellsWhy) {
  struct Case {
    std::string command;
    std::string reason_part;
  };
  // The reason carries the exit status, what the command wrote to standard error, or the signal
  // that ended it; $$ is the shell's own process id, so that command kills itself. A bar with
  // nothing but blanks after it is refused as no command.
  const Case cases[] = {
      {"|exit 3", "status 3"},
      {"|echo 'printer jammed' >&2; exit 1", "printer jammed"},
      {"|kill -9 $$", "signal 9"},
      {"|", "no print command"},
      {"|   ", "no print command"},
  };
  for (const Case& c : cases) {
    PrinterSink printer(settings({{"QVXPRN", c.command}}));
    PrinterResult result = printer.submit("REPORT\r\n");
    EXPECT_FALSE(result.ok) << c.command;
    EXPECT_NE(result.reason.find(c.reason_part), std::string::npos) << c.command << ": " << result.reason;
  }
}

TEST_F(PrinterDirectory, ACommandThatStopsReadingDoesNotEndTheProgram) {
  PrinterSink quits(settings({{"QVXPRN", "|exit 0"}}));
  // One mebibyte does not fit in a default pipe, so the sink is still writing when the reader goes
  // away. The SIGPIPE this raises would by default end the whole test program.
  std::string job(1 << 20, 'x');
  EXPECT_TRUE(quits.submit(job).ok);  // its status says it is content
  PrinterSink fails(settings({{"QVXPRN", "|head -c 10 >/dev/null; exit 4"}}));
  // The broken pipe does not decide the outcome, the exit status does: 0 above is success, 4 here
  // is failure.
  EXPECT_FALSE(fails.submit(job).ok);
}

TEST_F(PrinterDirectory, ACommandThatHangsIsStopped) {
  // The last argument limits how long a command may take. At 200 ms the test ends long before the
  // sleep of 30 seconds would.
  PrinterSink printer(settings({{"QVXPRN", "|sleep 30"}}), {}, std::chrono::milliseconds(200));
  PrinterResult result = printer.submit("REPORT\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("did not finish"), std::string::npos) << result.reason;
}

TEST_F(PrinterDirectory, TheSpoolerGetsJobsWhole) {
  PrinterSink printer(settings({}), spooler("system default destination: desk\n", "desk accepting requests\n"));
  PrinterResult result = printer.submit("RADIO LIST\r\n\f");
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_TRUE(printer.submit("SECOND\r\n").ok);
  // Stops here if a job is missing, since the comparisons below rely on both files being there.
  ASSERT_EQ(spooled_jobs(), 2u);
  EXPECT_EQ(contents(path("spool/job0")), "RADIO LIST\r\n\f");
  EXPECT_EQ(contents(path("spool/job1")), "SECOND\r\n");
}

// A blank job has nothing to print, so submit() turns into a question about the printer's state
// and must agree with ready().
TEST_F(PrinterDirectory, ABlankJobAsksTheSpoolerInstead) {
  struct Case {
    std::string default_answer;
    std::string accepting_answer;
    bool ready;
    std::string reason_part;
  };
  // The doubled backslashes put a literal \n into the script, which its printf turns into a line
  // break.
  const Case cases[] = {
      {"system default destination: desk\\n", "desk accepting requests since Tue\\n", true, ""},
      {"system default destination: desk\\n", "desk not accepting requests since Tue -\\n\\tpaper out\\n", false,
       "not accepting"},
      {"no system default destination\\n", "", false, "no system default destination"},
      {"", "", false, "no default destination"},
      {"system default destination: desk\\n", "", false, "desk is not accepting jobs"},
  };
  for (const Case& c : cases) {
    PrinterSink printer(settings({{"QVXPRN", ""}}), spooler(c.default_answer, c.accepting_answer));
    PrinterResult blank = printer.submit("\r\n\r\n");
    EXPECT_EQ(blank.ok, c.ready) << c.default_answer << c.accepting_answer << ": " << blank.reason;
    EXPECT_NE(blank.reason.find(c.reason_part), std::string::npos) << blank.reason;
    EXPECT_EQ(printer.ready().ok, c.ready);
    // Neither the blank job nor ready() may leave anything in the spool, even when the printer is
    // ready.
    EXPECT_EQ(spooled_jobs(), 0u);
  }
}

TEST_F(PrinterDirectory, AMissingSpoolerIsReported) {
  SpoolerCommands missing;
  // These paths lie in the fresh directory and were never created, so starting either program
  // fails. The accepting query can stay unset because the default query already fails before it.
  missing.submit = {path("no-such-lp")};
  missing.default_query = {path("no-such-lpstat"), "-d"};
  PrinterSink printer(settings({}), missing);
  PrinterResult submitted = printer.submit("REPORT\r\n");
  EXPECT_FALSE(submitted.ok);
  EXPECT_NE(submitted.reason.find("cannot run"), std::string::npos) << submitted.reason;
  PrinterResult ready = printer.ready();
  EXPECT_FALSE(ready.ok);
  EXPECT_NE(ready.reason.find("cannot run"), std::string::npos) << ready.reason;
}

TEST(ProcessEnvironment, ReadsVariablesOfThisProcess) {
  SettingReader environment = process_environment();
  EXPECT_EQ(environment("KV_SURELY_UNSET_VARIABLE_1234"), std::nullopt);
  // Building a std::string from a null pointer is undefined, so the test stops here if PATH is not
  // set.
  ASSERT_NE(std::getenv("PATH"), nullptr);
  EXPECT_EQ(environment("PATH"), std::string(std::getenv("PATH")));
}

}  // namespace
}  // namespace qvx::platform

// kelvano-db run in-process on files of its own temporary directory: the commands on files made by
// the engine, and check on files with faults put in by hand.
#include "tools/kelvano_db.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/values/little_endian.h"
#include "core/values/national_table.h"
#include "files/journal/journal_format.h"
#include "tool_directory.h"

namespace kelvano::db {
namespace {

// Drives the kelvano-db commands in-process and compares exit codes, both output streams and the
// bytes of the files. Records go in through sample, import or batch and come back through export,
// dump or raw bytes, with check as the judge of whether data, key and memo files still agree. The
// fault tests start from files that check accepts, change bytes at fixed offsets and look for the
// matching line in what faults() returns. Exit code 1 stands for faults found or input rejected, 2
// for a wrong command line, and 3 for files that cannot be used.
class KelvanoDbTest : public ::testing::Test, public ToolDirectory {};

TEST_F(KelvanoDbTest, CreateMakesBothFileSetsWithTheirSizes) {
  ToolRun create = run({"create"});
  ASSERT_EQ(create.code, 0) << create.err;
  EXPECT_EQ(create.out, "RADIO.DAT: created\nREPAIRS.DAT: created\n");
  EXPECT_EQ(fs::file_size(path("RADIO.DAT")), 485u);
  EXPECT_EQ(fs::file_size(path("REPAIRS.DAT")), 458u);
  // Six bytes are the memo file's header alone; the first 256-byte block would start at offset 6,
  // where the fault table further down also looks for it.
  EXPECT_EQ(fs::file_size(path("REPAIRS.MEM")), 6u);
  // An empty key file is two blocks of 512 bytes: the header as block 0 and one node, node 1.
  for (const char* key : {"RADIO.K01", "RADIO.K05", "REPAIRS.K01", "REPAIRS.K05"})
    EXPECT_EQ(fs::file_size(path(key)), 1024u);
  // A second create reports the files as present instead of making them again, so it can be
  // repeated on a directory in use.
  EXPECT_EQ(run({"create"}).out, "RADIO.DAT: present\nREPAIRS.DAT: present\n");
  ToolRun check = run({"check"});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.out, "RADIO and REPAIRS: no faults\n");
}

TEST_F(KelvanoDbTest, CommandLineMistakesAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {
      {"frobnicate"},
      {"dump"},
      {"dump", "radios"},
      {"export", "radio", "--format", "xml"},
      {"export", "radio", "--format"},
      {"import", "radio"},
      {"sample", "--radios", "ten"},
      {"check", "extra"},
      {"sample", "--radios"},
  };
  for (const auto& args : wrong) {
    ToolRun result = run(args);
    EXPECT_EQ(result.code, 2) << args[0];
    EXPECT_NE(result.err.find("kelvano-db: "), std::string::npos) << args[0];
  }
  // Called directly so that the argument list is exactly what is written here, which an empty list
  // and options before the command need. The streams collect the text of all four calls, so the
  // usage text is searched for and not compared.
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_kelvano_db({}, in, out, err), 2);
  EXPECT_EQ(run_kelvano_db({"--help"}, in, out, err), 0);
  EXPECT_NE(out.str().find("Usage: kelvano-db"), std::string::npos);
  // A directory that does not exist is a file error, 3, since the command line itself is correct.
  EXPECT_EQ(run_kelvano_db({"-d", path("none"), "check"}, in, out, err), 3);
  EXPECT_EQ(run_kelvano_db({"--frobnicate", "check"}, in, out, err), 2);
}

TEST_F(KelvanoDbTest, HelpAndVersionPrintAndExitWithoutOpeningAFile) {
  // Help and version win over the rest of the line: they come after a command, and after a
  // directory that does not exist, and still end with 0.
  const std::vector<std::vector<std::string>> asks = {
      {"--help"}, {"-h"}, {"check", "--help"}, {"-d", path("none"), "--help"}, {"--version"}, {"rebuild", "--version"},
  };
  for (const auto& args : asks) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_kelvano_db(args, in, out, err), 0) << args[0];
    // The last argument decides which of the two texts must open the output.
    const bool version = args.back() == "--version";
    EXPECT_EQ(out.str().rfind(version ? "kelvano-db (Kelvano) " : "Usage: kelvano-db [OPTION]...", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(run({"create", "--help"}).code, 0);
  EXPECT_TRUE(all_files().empty());
  // The directory in the GNU forms.
  for (const std::string& option : {"--directory=" + path(""), "-d" + path("")}) {
    // The value is joined to the option, with an equals sign in the long form and directly in the
    // short one. The second pass runs create on files the first has made, which also ends with 0.
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_kelvano_db({option, "create"}, in, out, err), 0) << option << err.str();
  }
  EXPECT_TRUE(fs::exists(path("RADIO.DAT")));
}

TEST_F(KelvanoDbTest, SampleWithoutCountsAddsTheDemonstrationsData) {
  ToolRun sample = run({"sample"});
  ASSERT_EQ(sample.code, 0) << sample.err;
  EXPECT_EQ(sample.out.rfind("sample: 200 radios and 500 repairs added", 0), 0u) << sample.out;
  // The two counts default separately: with --radios 3 the repairs stay at 500. These records join
  // those of the first run, so the check below covers both.
  ToolRun radios = run({"sample", "--radios", "3", "--seed", "2"});
  EXPECT_EQ(radios.out.rfind("sample: 3 radios and 500 repairs added", 0), 0u) << radios.out;
  EXPECT_EQ(run({"check"}).code, 0);
}

TEST_F(KelvanoDbTest, ReadingCommandsOnMissingFilesSayWhatIsMissing) {
  ToolRun check = run({"check"});
  // For check a missing file is a finding, printed to standard output with code 1. For export it
  // is a failure, told on the error stream with code 3, and export must not create the file.
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("RADIO.DAT: missing"), std::string::npos);
  ToolRun exported = run({"export", "radio"});
  EXPECT_EQ(exported.code, 3);
  EXPECT_NE(exported.err.find("RADIO.DAT: FILE NOT FOUND"), std::string::npos);
  EXPECT_FALSE(fs::exists(path("RADIO.DAT")));
}

TEST_F(KelvanoDbTest, ImportThenExportGivesBackTheSameRows) {
  make_sample();
  for (const char* file : {"radio", "repairs"}) {
    for (const char* format : {"csv", "json"}) {
      ToolRun exported = run({"export", file, "--format", format});
      ASSERT_EQ(exported.code, 0) << exported.err;
      // JSON is only exported here, because import is given CSV; its form is looked at after the
      // loops.
      if (std::string(format) == "json") continue;
      // A fresh directory for each file, so the rows exported from it can only have come from the
      // CSV. The comparison is of exported text, not of the stored bytes.
      ToolDirectory other;
      std::string csv = exported.out;
      ToolRun imported = other.run({"import", file, "-"}, csv);
      EXPECT_EQ(imported.code, 0) << imported.err;
      EXPECT_EQ(other.run({"export", file}).out, csv);
      EXPECT_EQ(other.run({"check"}).code, 0);
    }
  }
  ToolRun json = run({"export", "repairs", "--format", "json"});
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_NE(json.out.find("\"COST\": "), std::string::npos);
  // A quote right after the colon would make the amount a JSON string, so the text with that quote
  // must not occur.
  EXPECT_EQ(json.out.find("\"COST\": \""), std::string::npos);  // amounts are numbers
  EXPECT_NE(json.out.find("\"DATE\": \""), std::string::npos);  // dates are text
}

TEST_F(KelvanoDbTest, ImportShapesValuesAsTheFormsDo) {
  // Column names match in any case, and values are stored in the form's shape: ab-12 becomes
  // AB-12, out becomes Out, 2/5/04 becomes 2/05/04 and 12.5 becomes 12.50. Export uses the file's
  // own column order with empty fields for what was not given, so the order of the header here
  // does not matter.
  ToolRun imported = run({"import", "radio", "-"},
                         "make,ser_num,dept_num,status,purchase,price,chan\n"
                         "Gen Radio,ab-12,d7,out,2/5/04,12.5,16\n");
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out, "import radio: 1 added, 0 rejected\n");
  ToolRun exported = run({"export", "radio"});
  EXPECT_NE(exported.out.find("Gen Radio,,AB-12,2/05/04,D7,12.50,16,,Out,"), std::string::npos) << exported.out;
  ASSERT_EQ(run({"import", "repairs", "-"},
                "DATE,CHECK_NUM,WARANTY,PROBLEM\n1/15/90,ck1,yes,the squelch stays open on every channel\n")
                .code,
            0);
  // The cost was not given and comes out as 0.00, while text fields that were not given stay
  // empty.
  EXPECT_NE(run({"export", "repairs"}).out.find("1/15/90,,,,,0.00,Yes,,CK1,the squelch stays open on every channel"),
            std::string::npos);
}

TEST_F(KelvanoDbTest, LongCommandsDrawAProgressLineOnlyForATerminal) {
  {
    // The inner block closes the stream, so all rows are on disk before import reads the file.
    std::ofstream csv(path("radios.csv"));
    csv << "MAKE,SER_NUM\n";
    for (int i = 0; i < 30; ++i) csv << "Make,S" << i << "\n";
  }
  // The order counts: sample makes the files, import adds to them, and rebuild and check then have
  // records to work through. The 10 in the first line is 4 radios plus 6 repairs.
  const struct {
    std::vector<std::string> args;
    std::string first_line;  // the progress line's first text
  } commands[] = {
      {{"sample", "--radios", "4", "--repairs", "6"}, "sample: 0 of 10 records (0%)"},
      {{"import", "radio", path("radios.csv")}, "import radio: 2 lines ("},
      {{"rebuild"}, "rebuild RADIO.K01: "},
      {{"check"}, "check RADIO.DAT (0%)"},
  };
  // A directory of its own, because the same import twice on one set of files would be rejected
  // for serial numbers already on file. Both imports read the one CSV in the fixture's directory.
  ToolDirectory quiet;  // the same commands without a terminal
  for (const auto& command : commands) {
    std::vector<std::string> args = command.args;
    args.insert(args.begin(), {"-d", path("")});
    std::istringstream in;
    std::ostringstream out, err;
    // The last argument, true, says that the error stream is a terminal; without it the progress
    // line must not appear at all.
    ASSERT_EQ(run_kelvano_db(args, in, out, err, true), 0) << args[2] << err.str();
    EXPECT_EQ(err.str().rfind("\r" + command.first_line, 0), 0u) << args[2] << ": " << err.str();
    // The last four characters are a carriage return and the three-character escape sequence that
    // erases to the end of the line, so no rest of the progress text stands beside the result.
    EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\x1b[K") << args[2];  // erased before the result
    EXPECT_EQ(out.str().find('\r'), std::string::npos) << args[2];
    EXPECT_EQ(quiet.run(command.args).err, "") << args[2];
  }
}

TEST_F(KelvanoDbTest, AProblemTextOverSeveralLinesKeepsItsLineEnds) {
  ToolRun imported = run({"import", "repairs", "-"},
                         "DATE,PROBLEM\r\n"
                         "1/15/90,\"no power\r\nfuse replaced\"\r\n"
                         "1/16/90,\"one\ntwo\nthree\nfour\"\n");
  EXPECT_EQ(imported.out, "import repairs: 1 added, 1 rejected\n");
  EXPECT_NE(imported.err.find("line 4: rejected: PROBLEM does not fit in 3 lines of 25"), std::string::npos)
      << imported.err;
  std::vector<std::uint8_t> memo = bytes_of("REPAIRS.MEM");
  std::string text(memo.begin(), memo.end());
  // Each line is padded to the memo's width of 25: "no power" has 8 characters and is followed by
  // 17 blanks. Export closes the gap to a single blank.
  EXPECT_NE(text.find("no power                 fuse replaced"), std::string::npos);
  EXPECT_NE(run({"export", "repairs"}).out.find(",no power fuse replaced\n"), std::string::npos);
}

TEST_F(KelvanoDbTest, TextIsKeptInThePcCodePageAndShownAsUtf8) {
  // The literal is split before "bel" because a hex escape takes in all hex digits that follow,
  // and b and e would be read as part of it.
  ToolRun imported = run({"import", "radio", "-"}, "MAKE,SER_BY\nCaf\xC3\xA9,\xC3\x9C" "bel \xC2\xBD\n");
  ASSERT_EQ(imported.code, 0) << imported.err;
  std::vector<std::uint8_t> data = bytes_of("RADIO.DAT");
  // The record's fields begin 5 bytes into the slot, with MAKE first. After the three letters of
  // Caf the accented letter is one byte in the file, though it came in as two bytes of UTF-8.
  EXPECT_EQ(data[kRadioSlot1 + 5 + 3], 0x82);  // e acute in the code page
  EXPECT_NE(run({"export", "radio"}).out.find("Caf\xC3\xA9,,,,,0.00,0,,,\xC3\x9C" "bel \xC2\xBD"), std::string::npos);
  EXPECT_NE(run({"dump", "radio"}).out.find("MAKE=Caf\xC3\xA9"), std::string::npos);
  // A UTF-8 byte order mark before the header is skipped; kept, it would be part of the first
  // column's name, and an unknown column refuses the whole import.
  EXPECT_EQ(run({"import", "radio", "-"}, "\xEF\xBB\xBFMAKE,SER_NUM\nB,S9\n").out, "import radio: 1 added, 0 rejected\n");
  // Two different refusals: the first row is valid UTF-8 for a character the code page does not
  // have, while the byte FF cannot occur in UTF-8 at all.
  ToolRun foreign = run({"import", "radio", "-"}, "MAKE\n\xE6\xBC\xA2\nA\xFF\n");
  EXPECT_EQ(foreign.out, "import radio: 0 added, 2 rejected\n");
  EXPECT_NE(foreign.err.find("line 2: rejected: MAKE holds the character"), std::string::npos) << foreign.err;
  EXPECT_NE(foreign.err.find("line 3: rejected: MAKE holds bytes that are not UTF-8"), std::string::npos);
}

TEST_F(KelvanoDbTest, RejectedRowsAreReportedAndLeaveTheFilesAsTheyWere) {
  ASSERT_EQ(run({"import", "radio", "-"}, "MAKE,SER_NUM\nOne,S1\n").code, 0);
  auto before = all_files();
  struct Case {
    std::string row;
    std::string reason;
  };
  // Each row breaks one rule against the five-column header used below. The lower-case s1 collides
  // with S1 because serial numbers are put in capitals before the lookup, and the long serial
  // number has 21 characters, one over the limit.
  const std::vector<Case> cases = {
      {"Two,S1,In,1/1/99,1", "SER_NUM \"S1\" is already on file"},
      {"Two,s1,In,1/1/99,1", "is already on file"},
      {"Two,S2,Maybe,1/1/99,1", "STATUS \"Maybe\" must be one of In, Out, Down"},
      {"Two,S2,In,2/30/04,1", "PURCHASE \"2/30/04\" is not a date"},
      {"Two,S2,In,1/1/99,10000", "PRICE \"10000\" does not fit"},
      {"Two,S2,In,1/1/99,-5", "PRICE \"-5\" is not an amount"},
      {",S2,In,1/1/99,1", "MAKE \"\" is required"},
      {"Two,S2,In,1/1/99", "4 fields, the header names 5"},
      {"Two,S2345678901234567890X,In,1/1/99,1", "longer than 20 characters"},
  };
  for (const Case& c : cases) {
    ToolRun imported = run({"import", "radio", "-"}, "MAKE,SER_NUM,STATUS,PURCHASE,PRICE\n" + c.row + "\n");
    EXPECT_EQ(imported.code, 1) << c.row;
    EXPECT_NE(imported.err.find("line 2: rejected: "), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find(c.reason), std::string::npos) << imported.err << " wanted " << c.reason;
    EXPECT_EQ(imported.out, "import radio: 0 added, 1 rejected\n");
    EXPECT_EQ(run({"check"}).code, 0) << c.row;
  }
  auto after = all_files();
  for (const auto& [name, bytes] : before) {
    // The data files are left out of the comparison by bytes. For RADIO.DAT the size is compared
    // instead, which shows that no slot was added for a rejected row.
    if (name.find(".DAT") == std::string::npos) {
      EXPECT_EQ(after[name], bytes) << name;
    }
  }
  EXPECT_EQ(after["RADIO.DAT"].size(), before["RADIO.DAT"].size());
  // Rows around a rejected one are added; the line numbers count the header.
  ToolRun mixed = run({"import", "radio", "-"}, "MAKE,SER_NUM\nA,X1\nB,X1\nC,X2\n");
  EXPECT_EQ(mixed.out, "import radio: 2 added, 1 rejected\n");
  EXPECT_NE(mixed.err.find("line 3: rejected"), std::string::npos);
  // An unknown column, or one named twice (make is MAKE), refuses the import as a usage error with
  // 2, where a bad row gives 1.
  EXPECT_EQ(run({"import", "radio", "-"}, "MAKE,COLOUR\n").code, 2);
  EXPECT_EQ(run({"import", "radio", "-"}, "MAKE,make\n").code, 2);
}

TEST_F(KelvanoDbTest, BatchAppliesEachLineAndSaysWhatHappened) {
  ToolRun batch = run({"batch"},
                      "add radio MAKE=\"Gen Radio\" SER_NUM=q1 STATUS=In\n"
                      "# a comment\n"
                      "add radio MAKE=Other SER_NUM=Q1\n"
                      "change radio SER_NUM=Q1 STATUS=Out CHAN=4\n"
                      "change radio #1 ASSIGNED=Fire\n"
                      "add repairs DATE=1/2/03 SER_NUM=q1 PROBLEM=\"no power\"\n"
                      "change repairs #1 COST=12.30\n"
                      "delete repairs #1\n"
                      "delete repairs #1\n"
                      "change radio #1 STATUS=Lost\n"
                      "delete radio SER_NUM=none\n"
                      "move radio #1\n");
  EXPECT_EQ(batch.code, 1);
  EXPECT_EQ(batch.out,
            "1 ok 1\n"
            "3 error 40 CREATES DUPLICATE KEY\n"
            "4 ok 1\n"
            "5 ok 1\n"
            "6 ok 1\n"
            "7 ok 1\n"
            "8 ok 1\n"
            "9 error 35 RECORD NOT FOUND\n"
            "10 rejected STATUS \"Lost\" must be one of In, Out, Down\n"
            "11 error 35 RECORD NOT FOUND\n"
            "12 rejected unknown statement \"move\" (add, change or delete)\n");
  ToolRun exported = run({"export", "radio"});
  EXPECT_NE(exported.out.find("Gen Radio,,Q1,,,0.00,4,Fire,Out,"), std::string::npos) << exported.out;
  EXPECT_EQ(run({"export", "repairs"}).out,
            "DATE,INVOICE,SER_BY,SER_NUM,DEPT_NUM,COST,WARANTY,PAID,CHECK_NUM,PROBLEM\n");
  EXPECT_EQ(run({"check"}).code, 0);
}

TEST_F(KelvanoDbTest, BatchNamesARepairByItsSerialNumberWhenItIsTheOnlyOne) {
  // Several repairs may share a serial number. A1 belongs to record 1 alone, so a1 finds it; B2
  // belongs to records 2 and 3, so the statement is rejected rather than applied to one of them. A
  // date does not name a record.
  ToolRun batch = run({"batch"},
                      "add repairs DATE=1/2/03 SER_NUM=A1\n"
                      "add repairs DATE=1/3/03 SER_NUM=B2\n"
                      "add repairs DATE=1/4/03 SER_NUM=B2\n"
                      "change repairs SER_NUM=a1 COST=5\n"
                      "change repairs SER_NUM=B2 COST=6\n"
                      "delete repairs SER_NUM=C3\n"
                      "change repairs DATE=1/2/03\n");
  EXPECT_EQ(batch.out,
            "1 ok 1\n2 ok 2\n3 ok 3\n4 ok 1\n"
            "5 rejected more than one repair has SER_NUM \"B2\": name it by #RECORD\n"
            "6 error 35 RECORD NOT FOUND\n"
            "7 rejected name the record by #RECORD or SER_NUM=VALUE first\n");
  EXPECT_NE(run({"export", "repairs"}).out.find("1/02/03,,,A1,,5.00,"), std::string::npos);
}

TEST_F(KelvanoDbTest, DumpShowsTheHeaderAndEverySlot) {
  // Deleting does not shorten the file: the first radio's slot stays, marked deleted, and heads
  // the free-record chain, so the dump counts two slots with one deleted.
  ASSERT_EQ(run({"batch"}, "add radio MAKE=A SER_NUM=1\nadd radio MAKE=B SER_NUM=2\ndelete radio SER_NUM=1\n").code, 0);
  ToolRun dump = run({"dump", "radio"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("slots                2 (deleted 1)"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("free-record chain    1"), std::string::npos);
  EXPECT_NE(dump.out.find("slot 1 deleted"), std::string::npos);
  EXPECT_NE(dump.out.find("slot 2 live,new link 0 MAKE=B MODEL= SER_NUM=2"), std::string::npos);
}

// A program that stopped before closing its files leaves a journal holding statements that returned:
// check says so, and the next command brings the files up to date before it reads them.
TEST_F(KelvanoDbTest, CheckReportsAJournalHoldingStatementsAndTheNextCommandReplaysIt) {
  make_sample();
  std::vector<std::uint8_t> data = bytes_of("RADIO.DAT");
  qvx::files::JournalRecord record;
  record.epoch = 1;
  record.sequence = 1;
  // The journal record carries the 8 bytes found at offset 75 of the data file as its
  // stamp_before, which ties it to the file as it now stands. They must be read from the sample
  // just made and cannot be constants.
  std::copy_n(data.begin() + 75, 8, record.stamp_before.begin());
  // Padded to the 10 characters of MODEL, which lies behind the 10 of MAKE; a shorter write would
  // leave the end of the old value in the field.
  std::string model = "REPLAYED  ";
  record.writes.push_back({"", kRadioSlot1 + 5 + 10, std::vector<std::uint8_t>(model.begin(), model.end())});
  auto header = qvx::files::encode_journal_header(1);
  std::vector<std::uint8_t> journal(header.begin(), header.end());
  std::vector<std::uint8_t> stored = qvx::files::encode_journal_record(record);
  journal.insert(journal.end(), stored.begin(), stored.end());
  write_bytes("RADIO.DAT.JNL", journal);
  // check reports the waiting statement and leaves the journal alone: the dump that follows is
  // what replays it, and only then is the journal file gone.
  EXPECT_NE(faults().find("RADIO.DAT.JNL: holds 1 statement not yet forced into the files; opening the files replays it"), std::string::npos);
  ToolRun dump = run({"dump", "radio"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("MODEL=REPLAYED"), std::string::npos) << dump.out;
  EXPECT_EQ(run({"check"}).code, 0);
  EXPECT_FALSE(fs::exists(path("RADIO.DAT.JNL")));
}

TEST_F(KelvanoDbTest, MissingKeyFilesAreRebuiltByCommandsThatWrite) {
  make_sample();
  fs::remove(path("RADIO.K03"));
  EXPECT_NE(faults().find("RADIO.K03: missing"), std::string::npos);
  ToolRun exported = run({"export", "radio"});
  // export only reads, so it does not make the missing key file but names the command that does.
  // create then restores it from the records, although the data files are already there.
  EXPECT_EQ(exported.code, 3);
  EXPECT_NE(exported.err.find("kelvano-db rebuild"), std::string::npos);
  EXPECT_EQ(run({"create"}).code, 0);
  EXPECT_TRUE(fs::exists(path("RADIO.K03")));
  EXPECT_EQ(run({"check"}).code, 0);
}

TEST_F(KelvanoDbTest, RebuildMendsKeysThatDisagreeWithTheRecords) {
  make_sample();
  // Overwrites MAKE of record 1 in the data file alone, so the key file still holds the old value.
  // rebuild takes the records as right and makes the keys anew from them.
  put_text("RADIO.DAT", kRadioSlot1 + 5, "ZZZZZZZZZZ");
  std::string found = faults();
  EXPECT_NE(found.find("RADIO.K01: the entry of record 1 does not hold the record's value"), std::string::npos)
      << found;
  ToolRun rebuild = run({"rebuild"});
  EXPECT_EQ(rebuild.code, 0) << rebuild.err;
  EXPECT_EQ(rebuild.out, "RADIO.DAT: keys rebuilt\nREPAIRS.DAT: keys rebuilt\n");
  EXPECT_EQ(run({"check"}).code, 0);
}

// The directory's options file with a collating sequence that reverses the byte order.
void write_reversing_options_file(ToolDirectory& directory) {
  const qvx::NationalTable english;
  std::vector<std::uint8_t> file{0x86, 0xA7, 0x00, 0x00};
  file.insert(file.end(), english.bytes().begin(), english.bytes().end());
  // The collating table begins behind the 4 leading bytes, one weight for each byte value. With
  // 255 - byte, A (65) weighs 190 and B (66) weighs 189, so B sorts before A.
  for (int byte = 0; byte < 256; ++byte) file[4 + byte] = static_cast<std::uint8_t>(255 - byte);
  directory.write_bytes(qvx::kOptionsFileName, file);
}

TEST_F(KelvanoDbTest, KeysCollateThroughTheDirectorysOptionsFileAsTheProgramsDo) {
  make_sample();
  // The keys were made before this file existed and are in the default order, so under the new
  // order check finds them wrong until they are rebuilt.
  write_reversing_options_file(*this);
  std::string found = faults();
  EXPECT_NE(found.find("RADIO.K01: the entry of record 1 does not hold the record's value"), std::string::npos)
      << found;
  ToolRun rebuild = run({"rebuild"});
  EXPECT_EQ(rebuild.code, 0) << rebuild.err;
  EXPECT_EQ(run({"check"}).code, 0);
  // The other direction: keys built under the reversed order no longer fit once the default order
  // applies again. Whoever adds or removes the options file has to rebuild the keys.
  fs::remove(path(qvx::kOptionsFileName));
  EXPECT_NE(faults().find("RADIO.K01: the entry of record 1 does not hold the record's value"), std::string::npos);
}

TEST_F(KelvanoDbTest, ADamagedMemoChainStopsExportWithoutTouchingTheFiles) {
  make_sample(3, 4);
  // Bytes 1 to 4 of a slot link a repair to its memo's first block. Block 5000 lies far beyond
  // what four repairs can fill, so export meets the broken chain at the first record.
  put_u32("REPAIRS.DAT", kRepairsSlot1 + 1, 5000);
  auto before = all_files();
  ToolRun exported = run({"export", "repairs"});
  EXPECT_EQ(exported.code, 3);
  EXPECT_NE(exported.err.find("INVALID MEMO FILE"), std::string::npos) << exported.err;
  EXPECT_NE(exported.err.find("kelvano-db check"), std::string::npos);
  auto after = all_files();
  for (const auto& [name, bytes] : before) {
    // REPAIRS.DAT is compared by size alone; the other files, the memo file among them, must be
    // the same byte for byte.
    if (name != "REPAIRS.DAT") {
      EXPECT_EQ(after[name], bytes) << name;
    }
  }
  EXPECT_EQ(after["REPAIRS.DAT"].size(), before["REPAIRS.DAT"].size());
}

TEST_F(KelvanoDbTest, RebuildCreatesMissingFilesFirst) {
  // Starts in an empty directory: both file sets have to be made before there are keys to rebuild.
  ToolRun rebuild = run({"rebuild"});
  EXPECT_EQ(rebuild.code, 0) << rebuild.err;
  EXPECT_TRUE(fs::exists(path("REPAIRS.MEM")));
  EXPECT_EQ(run({"check"}).code, 0);
}

TEST_F(KelvanoDbTest, RebuildNamesTheDuplicateReport) {
  make_sample();
  // Two radios given the same serial number behind the engine's back.
  std::vector<std::uint8_t> data = bytes_of("RADIO.DAT");
  // Copies the 20 bytes of SER_NUM, at offset 20 of the record's fields, from slot 1 into slot 2.
  // The key files are not touched, so only the data now breaks the rule of unique serial numbers.
  std::copy_n(data.begin() + kRadioSlot1 + 5 + 20, 20, data.begin() + kRadioSlot1 + kRadioRecordLength + 5 + 20);
  write_bytes("RADIO.DAT", data);
  EXPECT_NE(faults().find("share a value of this unique key"), std::string::npos);
  ToolRun rebuild = run({"rebuild"});
  // rebuild lists the duplicates in RADIO.BLD and prints the path of that file on standard output;
  // what it could not repair goes to the error stream.
  EXPECT_NE(rebuild.out.find("listed in " + path("RADIO.BLD")), std::string::npos) << rebuild.out;
  EXPECT_TRUE(fs::exists(path("RADIO.BLD")));
  // The records keep their values: the duplicates are the user's to mend, and the tool says so.
  EXPECT_EQ(rebuild.code, 1);
  EXPECT_NE(rebuild.err.find("not repaired: RADIO.K02: duplicate value in leaf 1"),
            std::string::npos)
      << rebuild.err;
}



// A fault put into a sample's files and a line check must report for it.
struct Fault {
  const char* name;
  // A plain function pointer, so an entry's lambda cannot capture anything and has to do its work
  // through the directory it is given.
  void (*inject)(ToolDirectory&);
  // Part of the line is enough, since it is searched for in everything check reports; one fault
  // may bring other lines with it.
  const char* reported;
};

// The numbers in the expected texts rest on the sample of 12 radios and 20 repairs made by the
// test below, such as the 12 whole slots and the last memo block 20. Another sample size means
// going through this table again.
const Fault kFaults[] = {
    {"signature", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 0, "XX"); },
     "RADIO.DAT: header signature is not \"Q3\""},
    {"short header",
     [](ToolDirectory& t) {
       auto& f = t;
       f.write_bytes("REPAIRS.DAT", std::vector<std::uint8_t>(40, 0));
     },
     "REPAIRS.DAT: header shorter than 85 bytes"},
    {"slot count", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 5, 40); },
     "RADIO.DAT: header counts 40 slots, the file holds 12 whole slots"},
    {"deleted count", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 9, 3); },
     "RADIO.DAT: header counts 3 deleted slots, the file has 0"},
    {"highest", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 25, 5); },
     "RADIO.DAT: highest live record is 5, should be 12"},
    {"free chain to a live slot", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 33, 4); },
     "RADIO.DAT: free-record chain holds slot 4, which is not deleted"},
    {"free chain beyond", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", 33, 99); },
     "RADIO.DAT: free-record chain leads to slot 99, beyond the last slot 12"},
    {"descriptor area", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 90, "Q"); },
     "RADIO.DAT: descriptor area differs from the declaration at offset 90"},
    {"trailing bytes",
     [](ToolDirectory& t) {
       auto& f = t;
       std::vector<std::uint8_t> bytes = f.bytes_of("RADIO.DAT");
       // Seven bytes are less than a slot, so they count as a rest behind the last slot and not as
       // a further one.
       bytes.resize(bytes.size() + 7, 0);
       f.write_bytes("RADIO.DAT", bytes);
     },
     "RADIO.DAT: 7 bytes beyond the last slot the header counts"},
    {"key file header",
     [](ToolDirectory& t) {
       auto& f = t;
       f.write_bytes("RADIO.K02", std::vector<std::uint8_t>(20, 0));
     },
     "RADIO.K02: key file header is damaged"},
    {"key entry", [](ToolDirectory& t) { t.put_text("REPAIRS.DAT", kRepairsSlot1 + 5 + 8, "ZZZ"); },
     "REPAIRS.K02: the entry of record 1 does not hold the record's value"},
    {"key entry count", [](ToolDirectory& t) { t.put_u32("RADIO.K04", 4, 3); }, "RADIO.K04: header counts 3 entries"},
    {"memo header", [](ToolDirectory& t) { t.put_text("REPAIRS.MEM", 0, "ZZ"); },
     "REPAIRS.MEM: memo file header is damaged"},
    {"memo chain", [](ToolDirectory& t) { t.put_u32("REPAIRS.DAT", kRepairsSlot1 + 1, 500); },
     "REPAIRS.MEM: the memo of record 1 leads to block 500, beyond the last block 20"},
    {"memo shared", [](ToolDirectory& t) { t.put_u32("REPAIRS.DAT", kRepairsSlot1 + 93 + 1, 1); },
     "REPAIRS.MEM: block 1 is in the memo of record 1 and in the memo of record 2"},
    {"memo free list", [](ToolDirectory& t) { t.put_u32("REPAIRS.MEM", 2, 3); },
     "REPAIRS.MEM: block 3 is in the free-block list and in the memo of record 3"},
    // Bytes the engine reads past without looking.
    {"record prefix", [](ToolDirectory& t) { t.put_text("RADIO.DAT", 64, "ZZ"); },
     "RADIO.DAT: record prefix is \"ZZ \""},
    {"memo width without a memo", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", 69, 25); },
     "RADIO.DAT: memo line width is 25 in a file without a memo"},
    {"memo width", [](ToolDirectory& t) { t.put_byte("REPAIRS.DAT", 69, 200); },
     "REPAIRS.DAT: memo line width is 200, wider than the memo's 75 characters"},
    {"checksum word without an owner", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", 84, 1); },
     "RADIO.DAT: header checksum word is 256 in a file without an owner (0 expected)"},
    {"link of a record without a memo", [](ToolDirectory& t) { t.put_u32("RADIO.DAT", kRadioSlot1 + 1, 9); },
     "RADIO.DAT: live slot 1 links to 9 in a file without a memo (0 expected)"},
    {"decimal digit", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", kRadioSlot1 + 5 + 58 + 1, 0xA0); },
     ", not a packed decimal (nibble 2 is 10)"},
    {"decimal sign", [](ToolDirectory& t) { t.put_byte("RADIO.DAT", kRadioSlot1 + kRadioRecordLength + 5 + 62, 0x40); },
     "RADIO.DAT: slot 2: RAD:CHAN holds 40 "},
    {"impossible date", [](ToolDirectory& t) { t.put_text("REPAIRS.DAT", kRepairsSlot1 + 5, "13/45/99"); },
     "REPAIRS.DAT: slot 1: REP:DATE holds \"13/45/99\", not a date in the date picture's form"},
    {"date not in the picture's form", [](ToolDirectory& t) { t.put_text("REPAIRS.DAT", kRepairsSlot1 + 5, "2/3/2004"); },
     "REPAIRS.DAT: slot 1: REP:DATE holds \"2/3/2004\", not a date in the date picture's form"},
    {"date zeroed", [](ToolDirectory& t) { t.put_text("RADIO.DAT", kRadioSlot1 + 5 + 40, std::string(8, '\0')); },
     "RADIO.DAT: slot 1: RAD:PURCHASE holds 00 00 00 00 00 00 00 00, not a date in the date picture's form"},
    {"key header's zero word", [](ToolDirectory& t) { t.put_u32("RADIO.K01", 24, 1); },
     "RADIO.K01: header bytes 24 to 27 hold 1 (0 expected)"},
    {"key header's components", [](ToolDirectory& t) { t.put_byte("RADIO.K01", 30, 2); },
     "RADIO.K01: number of components is 2, the key has 1"},
    {"key header block", [](ToolDirectory& t) { t.put_byte("RADIO.K03", 100, 1); },
     "RADIO.K03: block 0 holds a byte other than 0 at offset 100"},
    {"bytes behind the last node",
     [](ToolDirectory& t) {
       std::vector<std::uint8_t> bytes = t.bytes_of("RADIO.K02");
       // Adds one whole zeroed block while the header still gives node 1 as the last, so the block
       // lies outside what the header counts.
       bytes.resize(bytes.size() + 512, 0);
       t.write_bytes("RADIO.K02", bytes);
     },
     "RADIO.K02: 512 bytes beyond the last node 1"},
    {"node behind its entries", [](ToolDirectory& t) { t.put_byte("RADIO.K01", 1023, 1); },
     "RADIO.K01: node 1: byte 511 behind its entries is not 0"},
    {"node off the tree",
     [](ToolDirectory& t) {
       std::vector<std::uint8_t> bytes = t.bytes_of("RADIO.K05");
       // Three blocks are the header, node 1 and a new node 2. The 5 keeps node 2 from being all
       // zero, and the word at offset 8, set to 2 afterwards, makes the header count it; without
       // that it would be reported as bytes beyond the last node.
       bytes.resize(3 * 512, 0);
       bytes[2 * 512 + 40] = 5;
       t.write_bytes("RADIO.K05", bytes);
       t.put_u32("RADIO.K05", 8, 2);
     },
     "RADIO.K05: node 2 is on no level of the tree and not zeroed"},
    {"memo block zeroed", [](ToolDirectory& t) { t.put_text("REPAIRS.MEM", 6, std::string(256, '\0')); },
     "REPAIRS.MEM: the memo of record 1 has a block without text (block 1"},
    {"memo beyond its length", [](ToolDirectory& t) { t.put_text("REPAIRS.MEM", 6 + 4 + 100, "X"); },
     "REPAIRS.MEM: the memo of record 1 holds 101 characters, more than the memo's 75"},
    {"memo ending in a blank",
     [](ToolDirectory& t) {
       std::vector<std::uint8_t> bytes = t.bytes_of("REPAIRS.MEM");
       // The end of block 1: the 6-byte header and one block of 256. The loop steps back over the
       // zeros to the end of the text, and the blank goes right behind it. There is room, as a
       // memo has at most 75 characters behind its 4-byte link.
       std::size_t end = 6 + 256;
       while (bytes[end - 1] == 0) --end;
       bytes[end] = ' ';
       t.write_bytes("REPAIRS.MEM", bytes);
     },
     "REPAIRS.MEM: the memo of record 1 ends in a blank in block 1"},
    {"memo block cut short", [](ToolDirectory& t) { t.resize("REPAIRS.MEM", 6 + 19 * 256 + 100); },
     "REPAIRS.MEM: block 20 of the memo of record "},
};

TEST_F(KelvanoDbTest, CheckFindsEveryInjectedFault) {
  make_sample(12, 20);
  // The sample must be free of faults first, or a line found below might not come from the
  // injected one.
  ASSERT_EQ(run({"check"}).code, 0);
  auto pristine = all_files();
  for (const Fault& fault : kFaults) {
    // Writes all files back whole, so a file that the last fault lengthened or cut is restored too
    // and faults do not add up. A file newly created by an inject would stay, so entries should
    // only alter existing ones.
    for (const auto& [name, bytes] : pristine) write_bytes(name, bytes);
    fault.inject(*this);
    std::string found = faults();
    EXPECT_NE(found.find(fault.reported), std::string::npos) << fault.name << ":\n" << found;
  }
}

TEST_F(KelvanoDbTest, DeletedSlotsOffTheFreeChainAndLostMemoBlocksAreFaults) {
  make_sample(12, 20);
  // The deletions give both free lists something to hold: radio slot 3 goes on the free-record
  // chain, and the memo block of repair 2 on the free-block list.
  ASSERT_EQ(run({"batch"}, "delete radio #3\ndelete repairs #2\n").code, 0);
  ASSERT_EQ(run({"check"}).code, 0);
  auto pristine = all_files();
  // Offset 33 holds the head of the free-record chain. Zero makes the chain empty while slot 3 is
  // still marked deleted, so no list leads to it any more.
  put_u32("RADIO.DAT", 33, 0);
  EXPECT_NE(faults().find("RADIO.DAT: deleted slot 3 is not on the free-record chain"), std::string::npos);
  // Restored first, so that the second fault is tested without the first. Zero at offset 2 of the
  // memo file then empties the free-block list and loses the one block freed above.
  for (const auto& [name, bytes] : pristine) write_bytes(name, bytes);
  put_u32("REPAIRS.MEM", 2, 0);
  EXPECT_NE(faults().find("REPAIRS.MEM: 1 blocks are neither in a memo nor on the free-block list"), std::string::npos);
}

}  // namespace
}  // namespace kelvano::db

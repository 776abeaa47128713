// The data tool's answers to bad input: batch lines shaped and checked as import rows are, fields
// named twice, text that is not UTF-8 (overlong forms, surrogates), CSV rows with stray quotes, and
// huge values quoted short. Every rejected line or row leaves the files byte for byte as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_directory.h"

namespace kelvano::db {
namespace {

class InputTest : public ::testing::Test, public ToolDirectory {
 protected:
  void SetUp() override { make_sample(4, 6); }
};

struct BadLine {
  std::string line;
  std::string answer;  // the tool's whole answer to the line
};

TEST_F(InputTest, BatchLinesAreShapedAndCheckedAsImportRows) {
  const std::string huge(100000, 'x');
  const std::vector<BadLine> lines = {
      {"add radio", "1 rejected MAKE \"\" is required\n"},
      {"add radio SER_NUM=Z9", "1 rejected MAKE \"\" is required\n"},
      {"add repairs COST=1", "1 rejected DATE \"\" is required\n"},
      {"add radio MAKE=First MAKE=Second", "1 rejected field \"MAKE\" is named twice\n"},
      {"add radio MAKE=A SER_NUM=A RAD:SER_NUM=B", "1 rejected field \"RAD:SER_NUM\" is named twice\n"},
      {"change radio #1 MODEL=A model=B", "1 rejected field \"model\" is named twice\n"},
      {"add radio MAKE=A COLOUR=Red", "1 rejected unknown field \"COLOUR\"\n"},
      {"add radio MAKE=\xC0\xAF", "1 rejected MAKE holds bytes that are not UTF-8\n"},
      {"add radio MAKE=\xE0\x80\xAF", "1 rejected MAKE holds bytes that are not UTF-8\n"},
      {"add radio MAKE=\xF0\x80\x80\xAF", "1 rejected MAKE holds bytes that are not UTF-8\n"},
      {"add radio MAKE=\xED\xA0\x80", "1 rejected MAKE holds bytes that are not UTF-8\n"},
      {"add radio MAKE=\xF4\x90\x80\x80", "1 rejected MAKE holds bytes that are not UTF-8\n"},
      {"add radio MAKE=" + huge,
       "1 rejected MAKE \"" + std::string(32, 'x') + "...\" (100000 bytes) is longer than 10 characters\n"},
      {"add radio MAKE=A " + huge, "1 rejected expected FIELD=VALUE, not \"" + std::string(32, 'x') +
                                       "...\" (100000 bytes)\n"},
      {"add " + huge, "1 rejected unknown file \"" + std::string(32, 'x') + "...\" (100000 bytes) (radio or repairs)\n"},
  };
  auto before = all_files();
  for (const BadLine& bad : lines) {
    ToolRun batch = run({"batch"}, bad.line + "\n");
    EXPECT_EQ(batch.code, 1) << bad.answer;
    EXPECT_EQ(batch.out, bad.answer);
    EXPECT_EQ(all_files(), before) << bad.answer;
  }
}

// A long value is cut at a character, never inside one.
TEST_F(InputTest, AQuotedValueIsCutAtACharacter) {
  std::string text = std::string(31, 'a') + "\xC3\xA9" + std::string(20, 'b');
  ToolRun batch = run({"batch"}, "add radio MAKE=" + text + "\n");
  EXPECT_EQ(batch.out, "1 rejected MAKE \"" + std::string(31, 'a') + "...\" (53 bytes) is longer than 10 characters\n");
}

struct BadCsv {
  std::string rows;    // behind the header row MAKE,SER_NUM
  std::string answer;  // the whole report on standard error
};

TEST_F(InputTest, AMalformedCsvRowIsAnErrorOfThatRowOnly) {
  const std::vector<BadCsv> inputs = {
      {"A\"B,S1\n", "line 2: rejected: a quote inside a field that does not begin with one (field 1)\n"},
      {"A,S\"1\"\n", "line 2: rejected: a quote inside a field that does not begin with one (field 2)\n"},
      {"\"A\"x,S1\n", "line 2: rejected: a character after a quoted field's closing quote (field 1)\n"},
      {"A,\"S1\n", "line 2: rejected: a quoted field is not closed\n"},
      {"A,\xE0\x80\xAF\n", "line 2: rejected: SER_NUM holds bytes that are not UTF-8\n"},
      {std::string(60, 'y') + ",S1\n",
       "line 2: rejected: MAKE \"" + std::string(32, 'y') + "...\" (60 bytes) is longer than 10 characters\n"},
      {"A,S1,extra\n", "line 2: rejected: 3 fields, the header names 2\n"},
  };
  auto before = all_files();
  for (const BadCsv& bad : inputs) {
    ToolRun imported = run({"import", "radio", "-"}, "MAKE,SER_NUM\n" + bad.rows);
    EXPECT_EQ(imported.code, 1) << bad.answer;
    EXPECT_EQ(imported.err, bad.answer);
    EXPECT_EQ(imported.out, "import radio: 0 added, 1 rejected\n");
    EXPECT_EQ(all_files(), before) << bad.answer;
  }
  EXPECT_EQ(run({"import", "radio", "-"}, "MAKE,MAKE\n").err,
            "kelvano-db: import: line 1: field \"MAKE\" is named twice\n");
  EXPECT_EQ(run({"import", "radio", "-"}, "MAKE,SER_NUM,RAD:SER_NUM\n").err,
            "kelvano-db: import: line 1: field \"RAD:SER_NUM\" is named twice\n");
  EXPECT_EQ(run({"import", "radio", "-"}, "MAKE,\"SER\"NUM\n").err,
            "kelvano-db: import: line 1: a character after a quoted field's closing quote (field 2)\n");
}

// The rows around a stray quote are read as they stand: one bad row among many good ones.
TEST_F(InputTest, TheRowsAfterAStrayQuoteAreAdded) {
  std::string csv = "MAKE,SER_NUM\n";
  for (int i = 0; i < 999; ++i) {
    csv += (i == 500 ? "Bad\"Make" : "Make") + std::string(",N") + std::to_string(i) + "\n";
  }
  ToolRun imported = run({"import", "radio", "-"}, csv);
  EXPECT_EQ(imported.out, "import radio: 998 added, 1 rejected\n");
  EXPECT_EQ(imported.err, "line 502: rejected: a quote inside a field that does not begin with one (field 1)\n");
  EXPECT_EQ(run({"check"}).code, 0);
}

}  // namespace
}  // namespace kelvano::db

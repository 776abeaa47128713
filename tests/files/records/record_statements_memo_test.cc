// The memo of REPAIRS-shaped records through the record statements: ADD writes it, GET, NEXT and
// PREVIOUS read it, PUT rewrites it, DELETE frees it for the next ADD; and the engine's set-up:
// files closed by the exit routines, open files listed for the diagnostic report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/values/little_endian.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

// Declares a REPAIRS-shaped file and creates it on disk before each test, so the tests start with
// an open, empty file.
class MemoStatements : public DeclaredFileFixture {
 protected:
  MemoStatements() {
    repairs = declare(kRepairsShape);
    number = builder_.long_variable();
    // The offset is kept because n() writes the variable's value directly into the data area.
    number_offset = builder_.data_offset_of(number);
    finish();
    op_create(runtime, repairs.file);
    EXPECT_EQ(runtime.error_code, 0);
  }
  // All calls share one variable, so a second n() overwrites the first value. Use the returned
  // reference in one statement before calling n() again.
  VariableRef n(std::int32_t value) {
    write_u32(data_.at(number_offset), static_cast<std::uint32_t>(value));
    return number;
  }
  // Fills the whole memo with blanks before copying, so no tail of a longer earlier text remains;
  // text beyond the memo's width is cut off.
  void set_memo(const std::string& text) {
    std::span<std::uint8_t> memo = memo_buffer(repairs);
    std::memset(memo.data(), ' ', memo.size());
    std::memcpy(memo.data(), text.data(), std::min(text.size(), memo.size()));
  }
  // Trailing blanks are dropped, so a blank memo compares equal to "".
  std::string memo() {
    std::span<std::uint8_t> memo = memo_buffer(repairs);
    std::string text(memo.begin(), memo.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Only field 1 and the memo are set; the other fields keep what the buffer held.
  void add(const std::string& invoice, const std::string& problem) {
    set_field(repairs, 1, invoice);
    set_memo(problem);
    op_add(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0);
  }

  DeclaredShape repairs;
  VariableRef number = kNoVariable;
  std::uint32_t number_offset = 0;
};

TEST_F(MemoStatements, TheMemoTravelsWithItsRecord) {
  add("I1", "Antenna broken");
  add("I2", std::string(75, 'x'));
  add("I3", "");
  // Changes only the buffer, so the GET below has to bring the stored memo back.
  set_memo("something else");
  op_get(runtime, repairs.file, n(1));
  EXPECT_EQ(memo(), "Antenna broken");
  op_set(runtime, repairs.keys[1]);
  op_next(runtime, repairs.file);
  op_next(runtime, repairs.file);
  EXPECT_EQ(memo(), std::string(75, 'x'));
  op_next(runtime, repairs.file);
  // The third record has an empty memo, so the 75 characters of the record before must be cleared
  // from the buffer.
  EXPECT_EQ(memo(), "");
  op_previous(runtime, repairs.file);
  EXPECT_EQ(memo(), std::string(75, 'x'));
  set_memo("Battery");
  op_put(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  // Reading record 1 replaces the memo in the buffer, so the "Battery" found afterwards must come
  // from the file.
  op_get(runtime, repairs.file, n(1));
  op_get(runtime, repairs.file, n(2));
  EXPECT_EQ(memo(), "Battery");
  // The size is taken before the DELETE. If the next ADD did not reuse the freed memo space, the
  // memo file would grow and the comparison below would fail.
  std::uintmax_t size = std::filesystem::file_size(path("REPAIRS.MEM"));
  op_delete(runtime, repairs.file);
  add("I4", "Reuses the freed blocks");
  EXPECT_EQ(std::filesystem::file_size(path("REPAIRS.MEM")), size);
  // The new record took over the deleted slot as well, so I4 is found as record 2.
  op_get(runtime, repairs.file, n(2));
  EXPECT_EQ(memo(), "Reuses the freed blocks");
}

TEST_F(MemoStatements, OpenFilesAreListedAndClosedAtTheEnd) {
  // Connects the engine to the exit routines and to the diagnostic report, both of which are used
  // below.
  install_file_engine(runtime);
  std::vector<OpenFileLine> lines = runtime.faults.diagnostics.open_files();
  // One data file, one memo file and five key files make seven lines, with K05 last at index 6.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].type, "FILE");
  EXPECT_EQ(lines[0].state, 'O');
  EXPECT_EQ(lines[0].name, path("REPAIRS.DAT"));
  EXPECT_EQ(lines[1].type, "MEMO");
  EXPECT_EQ(lines[2].type, "KEY");
  EXPECT_EQ(lines[6].name, path("REPAIRS.K05"));
  runtime.exit_routines.run(runtime);
  // Closing must reach both places that know about open files: the control block and the registry.
  EXPECT_EQ(declared_file(repairs).file.open_state, 0);
  EXPECT_EQ(file_engine(runtime).registry.size(), 0u);
  EXPECT_TRUE(runtime.faults.diagnostics.open_files().empty());
}

}  // namespace
}  // namespace qvx::files::testing

// The record statements' edge cases on RADIO-shaped records: the position flags after SET around
// values between, equal to and beyond the entries, the ends of both orders, SKIP past the end,
// deleted slots, DELETE then NEXT, GET bounds, POINTER, duplicate keys on ADD and PUT, and a PUT
// that changes no key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/values/little_endian.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

// Positions of fields in the record, as set_field() and field() take them.
constexpr int kMake = 0;
constexpr int kSerial = 2;
// Positions in radio.keys, numbered apart from the fields: the serial is field 2 but key 1.
constexpr std::size_t kByMake = 0;
constexpr std::size_t kBySerial = 1;

class RecordStatements : public DeclaredFileFixture {
 protected:
  RecordStatements() {
    radio = declare(kRadioShape);
    number = builder_.long_variable();
    number_offset = builder_.data_offset_of(number);
    finish();
    op_create(runtime, radio.file);
    EXPECT_EQ(runtime.error_code, 0);
  }

  // Every call hands back the same variable with its bytes overwritten, so a statement can hold
  // only one n() value at a time. Negative counts go in as two's complement: -1 is stored as
  // FFFFFFFF hex.
  VariableRef n(std::int32_t value) {
    write_u32(data_.at(number_offset), static_cast<std::uint32_t>(value));
    return number;
  }
  VariableRef key(std::size_t k) { return radio.keys[k]; }
  // Sets only these two fields; the others keep what the record buffer already held. A failed
  // ASSERT here leaves add() but not the test that called it.
  void add(const std::string& make, const std::string& serial) {
    set_field(radio, kMake, make);
    set_field(radio, kSerial, serial);
    op_add(runtime, radio.file);
    ASSERT_EQ(runtime.error_code, 0) << make << " " << serial;
  }
  // NEXT or PREVIOUS: the make read, or "33".
  std::string next() {
    op_next(runtime, radio.file);
    return runtime.error_code == 0 ? field(radio, kMake) : std::to_string(runtime.error_code);
  }
  std::string previous() {
    op_previous(runtime, radio.file);
    return runtime.error_code == 0 ? field(radio, kMake) : std::to_string(runtime.error_code);
  }
  // The make field is both the value sought and the place NEXT reads into, so it has to be filled
  // again before each SET.
  void set_by_make(const std::string& make) {
    set_field(radio, kMake, make);
    op_set(runtime, key(kByMake), key(kByMake));
  }
  bool eof() { return fn_eof(runtime, radio.file) == 1; }
  bool bof() { return fn_bof(runtime, radio.file) == 1; }
  FileControlBlock& file() { return declared_file(radio).file; }

  DeclaredShape radio;
  VariableRef number = kNoVariable;
  std::uint32_t number_offset = 0;
};

// Opening gives no position, so although the file holds a record, both flags are true and both
// directions fail.
TEST_F(RecordStatements, NextRightAfterOpenReturns33) {
  add("B", "1");
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_TRUE(eof());
  EXPECT_TRUE(bof());
  EXPECT_EQ(next(), "33");
  EXPECT_TRUE(eof());
  EXPECT_EQ(previous(), "33");
}

// What is expected after a SET to `value`; `next` and `previous` each start from a SET of their
// own.
struct AroundCase {
  const char* value;
  const char* next;
  const char* previous;
  bool eof_after_set;
  bool bof_after_set;
};

TEST_F(RecordStatements, SetByKeyAroundTheEntries) {
  // Added out of alphabetical order, so that reading in key order (B, D, F) can't be mistaken for
  // reading in record order (D, B, F).
  add("D", "1");
  add("B", "2");
  add("F", "3");
  // An equal value gives its own entry in both directions, while one in a gap gives its
  // neighbours: C gives D forwards and B backwards.
  const AroundCase cases[] = {
      {"A", "B", "33", false, true}, {"B", "B", "B", false, false}, {"C", "D", "B", false, false},
      {"D", "D", "D", false, false}, {"E", "F", "D", false, false}, {"F", "F", "F", false, false},
      {"G", "33", "F", true, false},
  };
  for (const AroundCase& c : cases) {
    SCOPED_TRACE(c.value);
    set_by_make(c.value);
    EXPECT_EQ(eof(), c.eof_after_set);
    EXPECT_EQ(bof(), c.bof_after_set);
    EXPECT_EQ(next(), c.next);
    // NEXT has moved the position and replaced the make in the buffer, so the SET is repeated
    // before the other direction is tried.
    set_by_make(c.value);
    EXPECT_EQ(previous(), c.previous);
  }
}

TEST_F(RecordStatements, BeyondTheLastEntryThePositionIsTheLastEntryEvenFromAnotherLeaf) {
  // Makes M100 to M179: three digits each, so that text order is also number order.
  for (int i = 0; i < 80; ++i) add("M" + std::to_string(100 + i), std::to_string(i));
  set_by_make("M100");
  // Puts the position at the low end of the key, so the next SET has to bring it to the far end.
  EXPECT_EQ(next(), "M100");
  set_by_make("ZZZ");
  EXPECT_TRUE(eof());
  EXPECT_EQ(next(), "33");
  // The failed NEXT did not move the position, and PREVIOUS still finds M179, not M178.
  EXPECT_EQ(previous(), "M179");
  set_by_make("ZZZ");
  EXPECT_EQ(previous(), "M179");
  EXPECT_EQ(previous(), "M178");
}

struct EndCase {
  bool by_key;
  const char* first;
  const char* last;
};

TEST_F(RecordStatements, BothEndsInBothOrders) {
  add("D", "1");
  add("B", "2");
  add("F", "3");
  // Record order is D, B, F and key order is B, D, F: the first record differs, but F is last in
  // both.
  for (const EndCase& c : {EndCase{false, "D", "F"}, EndCase{true, "B", "F"}}) {
    SCOPED_TRACE(c.by_key);
    // With no value to look for, SET starts before the first record for NEXT and after the last
    // for PREVIOUS.
    auto set = [&] { c.by_key ? op_set(runtime, key(kByMake)) : op_set(runtime, radio.file); };
    set();
    EXPECT_EQ(next(), c.first);
    EXPECT_FALSE(bof());  // NEXT sets only EOF(), PREVIOUS only BOF()
    set();
    EXPECT_EQ(previous(), c.last);
    EXPECT_FALSE(eof());
    EXPECT_EQ(next(), "33");
    EXPECT_TRUE(eof());
    // The failed NEXT has gone beyond F, so PREVIOUS reads F again rather than the record before
    // it. The same holds at the front, with the directions exchanged.
    EXPECT_EQ(previous(), c.last);
    set();
    EXPECT_EQ(next(), c.first);
    EXPECT_EQ(previous(), "33");
    EXPECT_TRUE(bof());
    EXPECT_EQ(next(), c.first);
  }
}

TEST_F(RecordStatements, SkipPastTheEndLeavesNoPosition) {
  add("D", "1");
  add("B", "2");
  add("F", "3");
  for (bool by_key : {false, true}) {
    SCOPED_TRACE(by_key);
    by_key ? op_set(runtime, key(kByMake)) : op_set(runtime, radio.file);
    // With only three records the skip runs out. EOF() turns true, but the position is dropped
    // rather than left at F, so the NEXT below starts over from the first record.
    op_skip(runtime, radio.file, n(1000));
    EXPECT_TRUE(eof());
    EXPECT_EQ(next(), by_key ? "B" : "D");
    // The same backwards: BOF() turns true and PREVIOUS starts over from the last record.
    op_skip(runtime, radio.file, n(-1000));
    EXPECT_TRUE(bof());
    EXPECT_EQ(previous(), "F");
    by_key ? op_set(runtime, key(kByMake)) : op_set(runtime, radio.file);
    // Steps over one record after SET: B in key order, so NEXT reads D; D in record order, so NEXT
    // reads B.
    op_skip(runtime, radio.file, n(1));
    EXPECT_EQ(next(), by_key ? "D" : "B");
    // A skip without a count moves nothing: NEXT reads F, the third record, where a skip of 1
    // would have passed it.
    op_skip(runtime, radio.file, kNoVariable);
    EXPECT_EQ(next(), "F");
  }
}

TEST_F(RecordStatements, DeletedSlotsAreSteppedOverAndDeleteThenNextContinues) {
  // The make doubles as the serial, which keeps both keys free of duplicates. A to E take slots 1
  // to 5.
  for (const char* make : {"A", "B", "C", "D", "E"}) add(make, make);
  op_get(runtime, radio.file, n(2));
  ASSERT_EQ(runtime.error_code, 0);
  op_delete(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  op_set(runtime, radio.file);
  EXPECT_EQ(next(), "A");
  EXPECT_EQ(next(), "C");
  // Deletes C, the record just read. Its place still serves as the position, so NEXT goes on to D.
  op_delete(runtime, radio.file);
  EXPECT_EQ(next(), "D");
  // From D in slot 4, PREVIOUS passes the deleted slots 3 and 2 and reads A in slot 1.
  EXPECT_EQ(previous(), "A");
  op_set(runtime, key(kByMake));
  EXPECT_EQ(next(), "A");
  EXPECT_EQ(next(), "D");
  op_delete(runtime, radio.file);
  EXPECT_EQ(next(), "E");
  EXPECT_EQ(previous(), "A");
  // Only A in slot 1 and E in slot 5 are left; deleting both empties the file, after which EOF()
  // and BOF() are true together.
  op_get(runtime, radio.file, n(1));
  op_delete(runtime, radio.file);
  op_get(runtime, radio.file, n(5));
  op_delete(runtime, radio.file);
  EXPECT_TRUE(eof());
  EXPECT_TRUE(bof());
  op_set(runtime, radio.file);
  EXPECT_EQ(next(), "33");
  EXPECT_EQ(key_block(radio, kByMake).entries, 0u);
}

TEST_F(RecordStatements, GetBoundsAndPointer) {
  // Slots hold C, A, B while the make key runs A, B, C, so number 3 means B by file and C by key.
  for (const char* make : {"C", "A", "B"}) add(make, make);
  op_set(runtime, key(kByMake));
  EXPECT_EQ(next(), "A");
  struct GetCase {
    bool by_key;
    std::int32_t n;
    int code;
    const char* make;
  };
  // Numbers run from 1 to the record count; 0, 4 and -1 all give 35.
  for (const GetCase& c : {GetCase{true, 0, 35, ""}, GetCase{true, 4, 35, ""}, GetCase{true, 3, 0, "C"},
                           GetCase{false, 0, 35, ""}, GetCase{false, 4, 35, ""}, GetCase{false, 3, 0, "B"},
                           GetCase{false, -1, 35, ""}}) {
    c.by_key ? op_get(runtime, key(kByMake), n(c.n)) : op_get(runtime, radio.file, n(c.n));
    EXPECT_EQ(runtime.error_code, c.code) << c.by_key << " " << c.n;
    if (c.code == 0) {
      EXPECT_EQ(field(radio, kMake), c.make);
    }
  }
  // None of the GETs above, found or not, moved the reading position: NEXT carries on from A to B.
  EXPECT_EQ(next(), "B");
  set_field(radio, kSerial, "C");
  op_get(runtime, radio.file, key(kBySerial));
  EXPECT_EQ(field(radio, kMake), "C");
  // The same record has a number in each order: slot 1 in the file, third in the make key.
  EXPECT_EQ(fn_pointer(runtime, radio.file), 1);
  EXPECT_EQ(fn_pointer(runtime, key(kByMake)), 3);
  op_delete(runtime, radio.file);
  // After DELETE there is no current record, which POINTER reports as 0 in either order.
  EXPECT_EQ(fn_pointer(runtime, radio.file), 0);
  EXPECT_EQ(fn_pointer(runtime, key(kByMake)), 0);
  set_field(radio, kSerial, "C");
  op_get(runtime, radio.file, key(kBySerial));
  EXPECT_EQ(runtime.error_code, 35);
}

TEST_F(RecordStatements, DuplicateKeysOnAddAndPutChangeNothing) {
  add("A", "S1");
  add("B", "S2");
  std::uintmax_t size = std::filesystem::file_size(path("RADIO.DAT"));
  // Reads the first 85 bytes, the header, from the file itself rather than from the control block.
  auto header = [&] {
    std::ifstream in(path("RADIO.DAT"), std::ios::binary);
    std::vector<char> bytes(85);
    in.read(bytes.data(), 85);
    return bytes;
  };
  std::vector<char> before = header();
  set_field(radio, kMake, "C");
  set_field(radio, kSerial, "s1");  // the serial key folds case
  EXPECT_EQ(fn_duplicate(runtime, key(kBySerial)), 1);
  op_add(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 40);
  EXPECT_EQ(std::filesystem::file_size(path("RADIO.DAT")), size);
  EXPECT_EQ(header(), before);
  // Make C was new and clashed with nothing, so a count of 2 shows that the refused ADD left no
  // entry in that key either.
  EXPECT_EQ(key_block(radio, kByMake).entries, 2u);

  op_get(runtime, radio.file, n(2));
  // The record's own serial does not count as a duplicate of itself while it is the current
  // record.
  EXPECT_EQ(fn_duplicate(runtime, key(kBySerial)), 0);
  set_field(radio, kSerial, "S1");
  op_put(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 40);
  EXPECT_EQ(header(), before);
  // Reading again replaces the S1 left in the buffer, so the S2 checked below comes from the file.
  op_get(runtime, radio.file, n(2));
  EXPECT_EQ(field(radio, kSerial), "S2");
}

TEST_F(RecordStatements, PutThatChangesNoKeyLeavesTheHeaderAlone) {
  add("A", "S1");
  op_get(runtime, radio.file, n(1));
  FileControlBlock& f = file();
  std::uint32_t stamp = change_stamp(f.change_time, f.change_date);
  // Field 1 takes part in no key, so the PUT stores the record without touching the change stamp.
  set_field(radio, 1, "NEW MODEL");
  op_put(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(change_stamp(f.change_time, f.change_date), stamp);
  op_get(runtime, radio.file, n(1));
  EXPECT_EQ(field(radio, 1), "NEW MODEL");
  set_field(radio, kMake, "Z");
  op_put(runtime, radio.file);
  EXPECT_NE(change_stamp(f.change_time, f.change_date), stamp);
  // The make key followed the PUT: its one entry is now Z.
  op_set(runtime, key(kByMake));
  EXPECT_EQ(next(), "Z");
}

TEST_F(RecordStatements, PutAndDeleteNeedACurrentRecordAndNextNeverOpens) {
  op_put(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 33);
  op_delete(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 33);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  // NEXT on a closed file fails with 33 and leaves it closed, whereas the ADD below opens it.
  EXPECT_EQ(next(), "33");
  EXPECT_EQ(file().open_state, 0);
  EXPECT_TRUE(eof());
  op_put(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 33);
  add("A", "1");
  EXPECT_EQ(file().open_state, 1);
}

TEST_F(RecordStatements, HeldRecordsAreReadButNotChanged) {
  add("A", "1");
  FileControlBlock& f = file();
  set_held(runtime, f, 1);
  op_set(runtime, radio.file);
  EXPECT_EQ(next(), "A");
  // The record has just been read, so the 33 here comes from the hold and not from a lack of a
  // current record.
  op_put(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 33);
  op_delete(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 33);
}

TEST_F(RecordStatements, KeyAndFileMismatchAndWrongKinds) {
  EXPECT_EQ(fatal_code_of([&] { op_set(runtime, radio.file, number); }), 0);
  // A wrong kind of argument is a fatal error, 47, and not a code left in error_code.
  EXPECT_EQ(fatal_code_of([&] { op_next(runtime, number); }), 47);
  EXPECT_EQ(fatal_code_of([&] { fn_eof(runtime, key(kByMake)); }), 47);
}

}  // namespace
}  // namespace qvx::files::testing

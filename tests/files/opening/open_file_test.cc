// OPEN, CREATE and CLOSE of the application's two files: the files CREATE lays down, the codes of
// OPEN for missing and damaged parts of a file set, read-only fallback, the pending bit and the
// ATTR_CREATE rewrite that change only the attribute word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/values/little_endian.h"
#include "files/keys/key_build.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/file_header.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

// Declares both file shapes before finish(), then works on the files on disk between the
// statements.
class OpenFile : public DeclaredFileFixture {
 protected:
  OpenFile() {
    radio = declare(kRadioShape);
    repairs = declare(kRepairsShape);
    finish();
  }
  std::uint64_t size_of(const std::string& name) { return std::filesystem::file_size(path(name)); }
  std::vector<std::uint8_t> bytes_of(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Truncates first, so a shorter replacement does not keep the old file's tail.
  void write_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // CREATE leaves the file open, so it has to be closed before a test changes its bytes on disk.
  void create_and_close(const DeclaredShape& shape) {
    op_create(runtime, shape.file);
    ASSERT_EQ(runtime.error_code, 0);
    ASSERT_EQ(close_file(runtime, declared_file(shape)), 0);
  }
  // Sets only fields 0 and 2; the other fields keep what the record buffer held before.
  void add_radio(const std::string& make, const std::string& serial) {
    set_field(radio, 0, make);
    set_field(radio, 2, serial);
    op_add(runtime, radio.file);
    ASSERT_EQ(runtime.error_code, 0);
  }

  DeclaredShape radio;
  DeclaredShape repairs;
};

// With no records the data file is 458 bytes, each key file is a leading block and one empty node,
// and the memo file is six bytes. An empty file is at its end and its beginning at once, so NEXT
// fails at once with 33.
TEST_F(OpenFile, CreateLaysDownTheFileSetAndOpensIt) {
  op_create(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(size_of("REPAIRS.DAT"), 458u);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(size_of("REPAIRS.K0" + std::to_string(k)), 1024u);
  EXPECT_EQ(bytes_of("REPAIRS.MEM"), (std::vector<std::uint8_t>{'M', '3', 0, 0, 0, 0}));
  FileControlBlock& file = declared_file(repairs).file;
  EXPECT_EQ(file.open_state, 1);
  EXPECT_EQ(file.order, kNoOrder);
  EXPECT_EQ(fn_eof(runtime, repairs.file), 1);
  EXPECT_EQ(fn_bof(runtime, repairs.file), 1);
  op_next(runtime, repairs.file);
  EXPECT_EQ(runtime.error_code, 33);
}

TEST_F(OpenFile, OpenCodesForMissingAndPresentParts) {
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 2);
  EXPECT_EQ(declared_file(radio).file.open_state, 0);
  create_and_close(radio);
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 0);
  // Opening an open file is refused with 51 and must leave it open.
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 51);
  EXPECT_EQ(declared_file(radio).file.open_state, 1);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  EXPECT_EQ(close_file(runtime, declared_file(radio)), 37);
  // The registry counts open handles, so 0 shows that the data, key and memo files were all
  // closed.
  EXPECT_EQ(file_engine(runtime).registry.size(), 0u);

  // The data file exists when the key file is found missing, so this failure has to undo a partly
  // finished open. The empty registry shows that no handle is left behind.
  std::filesystem::remove(path("RADIO.K03"));
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 46);
  EXPECT_EQ(declared_file(radio).file.open_state, 0);
  EXPECT_EQ(file_engine(runtime).registry.size(), 0u);
}

// Code 60 must be kept apart from 2, which would tell the program that the data file is missing
// and invite it to create a new one. The data file's bytes must also survive the failed open. A
// memo file with a wrong first byte gives the same code.
TEST_F(OpenFile, AMissingMemoFileIsAnInvalidMemoFileNotAMissingDataFile) {
  create_and_close(repairs);
  std::filesystem::remove(path("REPAIRS.MEM"));
  std::vector<std::uint8_t> before = bytes_of("REPAIRS.DAT");
  op_open(runtime, repairs.file);
  EXPECT_EQ(runtime.error_code, 60);
  EXPECT_EQ(declared_file(repairs).file.open_state, 0);
  EXPECT_EQ(bytes_of("REPAIRS.DAT"), before);
  write_bytes("REPAIRS.MEM", {'X', '3', 0, 0, 0, 0});
  op_open(runtime, repairs.file);
  EXPECT_EQ(runtime.error_code, 60);
  EXPECT_EQ(file_engine(runtime).registry.size(), 0u);
}

TEST_F(OpenFile, ReadOnlyFallbackReturns67AndTheImplicitOpenStops) {
  create_and_close(radio);
  platform::DosFile reader;
  // This reader denies writing to others and stays open until the test ends, so both opens below
  // meet it. The first falls back to reading and reports 67 as an ordinary code.
  ASSERT_TRUE(platform::DosFile::open(path("RADIO.DAT"), platform::AccessMode::kRead, platform::ShareMode::kDenyWrite, reader));
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 67);
  EXPECT_TRUE(is_read_only(declared_file(radio).file));
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  // SET on a closed file opens it on its own. There the same 67 is fatal, since the program did
  // not ask for an open whose code it could check.
  EXPECT_EQ(fatal_code_of([&] { op_set(runtime, radio.file); }), 67);
}

TEST_F(OpenFile, CreateWithoutTheCreateAttributeTouchesNothing) {
  DeclaredFile& file = declared_file(radio);
  // Replaces the whole attribute word, so the create bit is gone. The refusal must come before any
  // file is made.
  file.declared.attributes = ATTR_RECLAIM;
  op_create(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 54);
  EXPECT_FALSE(std::filesystem::exists(path("RADIO.DAT")));
}

// CREATE does not refuse a file that is already open. The blocks in memory must be reset along
// with the files, or the two old slots and their key entries would still be counted.
TEST_F(OpenFile, CreateOfAnOpenFileEmptiesIt) {
  op_create(runtime, radio.file);
  add_radio("MERIDIAN", "S1");
  add_radio("KESTREL", "S2");
  EXPECT_EQ(declared_file(radio).file.slots, 2u);
  op_create(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(declared_file(radio).file.slots, 0u);
  EXPECT_EQ(size_of("RADIO.DAT"), 485u);
  EXPECT_EQ(key_block(radio, 0).entries, 0u);
  EXPECT_EQ(size_of("RADIO.K01"), 1024u);
}

TEST_F(OpenFile, APendingBitWithoutLogIsClearedAndOnlyTheAttributeWordChanges) {
  op_create(runtime, radio.file);
  add_radio("MERIDIAN", "S1");
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  std::vector<std::uint8_t> bytes = bytes_of("RADIO.DAT");
  // Sets the pending bit by hand while no log exists, so the open has nothing to roll back and
  // only has to clear the bit.
  write_u16(bytes.data() + 2, static_cast<std::uint16_t>(read_u16(bytes.data() + 2) | ATTR_LOG_PENDING));
  // A marker value in another header field: it survives only if the open leaves the rest of the
  // header alone.
  write_u32(bytes.data() + 71, 0x1234);
  write_bytes("RADIO.DAT", bytes);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  std::vector<std::uint8_t> after = bytes_of("RADIO.DAT");
  EXPECT_EQ(read_u16(after.data() + 2) & ATTR_LOG_PENDING, 0);
  EXPECT_EQ(read_u32(after.data() + 71), 0x1234u);
  EXPECT_EQ(read_u32(after.data() + 5), 1u);
  // Copies the new attribute word into the expected bytes, so the comparison of the first 85 bytes
  // fails on a change anywhere else.
  write_u16(bytes.data() + 2, read_u16(after.data() + 2));
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 85), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 85));
  EXPECT_EQ(declared_file(radio).file.slots, 1u);
}

TEST_F(OpenFile, OpenGivesTheFileTheDeclarationsCreateBit) {
  create_and_close(radio);
  std::vector<std::uint8_t> bytes = bytes_of("RADIO.DAT");
  // Clears the create bit in the file only; the declaration still has it, and the open must write
  // it back.
  write_u16(bytes.data() + 2, static_cast<std::uint16_t>(read_u16(bytes.data() + 2) & ~ATTR_CREATE));
  write_bytes("RADIO.DAT", bytes);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  // The temporary vector lives until the end of this full expression, so its data pointer stays
  // valid for the read.
  EXPECT_EQ(read_u16(bytes_of("RADIO.DAT").data() + 2), 0x00A0);
}

// Two kinds of mismatch end differently: a refused attribute bit is returned as 27 with the file
// left closed, while a changed word at offset 19 is a fatal 47.
TEST_F(OpenFile, HeaderThatDoesNotMatchTheDeclaration) {
  create_and_close(radio);
  std::vector<std::uint8_t> bytes = bytes_of("RADIO.DAT");
  std::vector<std::uint8_t> refused = bytes;
  write_u16(refused.data() + 2, static_cast<std::uint16_t>(read_u16(refused.data() + 2) | ATTR_REFUSED));
  write_bytes("RADIO.DAT", refused);
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 27);
  EXPECT_EQ(declared_file(radio).file.open_state, 0);
  // Starts again from the untouched bytes, so the refused bit plays no part in the second case.
  std::vector<std::uint8_t> longer = bytes;
  write_u16(longer.data() + 19, 99);
  write_bytes("RADIO.DAT", longer);
  EXPECT_EQ(fatal_code_of([&] { op_open(runtime, radio.file); }), 47);
}

TEST_F(OpenFile, AKeyFileWithAnotherEntryLengthDoesNotMatch) {
  create_and_close(radio);
  std::vector<std::uint8_t> key = bytes_of("RADIO.K02");
  std::vector<std::uint8_t> other = bytes_of("RADIO.K01");
  // K01 is a sound key file, only with another entry length, so it is rejected as not matching the
  // declaration (27).
  write_bytes("RADIO.K02", other);
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 27);
  // Cut to 20 bytes, the right key file no longer holds its leading block, and the code is 38
  // instead of 27.
  write_bytes("RADIO.K02", std::vector<std::uint8_t>(key.begin(), key.begin() + 20));
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 38);
  EXPECT_EQ(file_engine(runtime).registry.size(), 0u);
}

}  // namespace
}  // namespace qvx::files::testing

namespace qvx::files::testing {
namespace {

// Plays two programs in one process: `runtime` and `other` each have their own control blocks and
// caches but work on the same files. Both use the same field variables, so a value seen after a
// read may also be one the test set earlier; the tests have to rule that out.
class SharedOpen : public DeclaredFileFixture {
 protected:
  SharedOpen() {
    radio = declare(kRadioShape);
    finish();
    op_create(runtime, radio.file);
    EXPECT_EQ(runtime.error_code, 0);
    EXPECT_EQ(close_file(runtime, declared_file(radio)), 0);
    other.faults.report_pause = false;
    define_into(other);
  }
  // Looks up the same file argument in the second runtime, which gives that program's own block
  // and not the first one's.
  DeclaredFile& other_file() { return *resolve_file_argument(other, radio.file, "TEST")->file; }
  // Closes the second program's files and points the definitions back at `runtime` before the base
  // fixture is taken down.
  ~SharedOpen() override {
    file_engine(other).registry.close_all();
    define_into(runtime);
  }

  DeclaredShape radio;
  // Must stand before `other`, which is constructed from its platform and destroyed before it.
  platform::HeadlessHost other_host;
  Runtime other{other_host.platform()};
};

// Shared opens admit each other and give state 4. A plain open is refused with 5 while another
// program has the file open for writing, and a rebuild is fatal with 63 under a shared open.
TEST_F(SharedOpen, SharingModesDecideWhoGetsIn) {
  ASSERT_EQ(open_file(runtime, declared_file(radio), OPEN_SHARED), 0);
  EXPECT_EQ(declared_file(radio).file.open_state, 4);
  EXPECT_EQ(open_file(other, other_file(), OPEN_STATEMENT), 5);
  EXPECT_EQ(other_file().file.open_state, 0);
  EXPECT_EQ(open_file(other, other_file(), OPEN_SHARED), 0);
  EXPECT_EQ(other_file().file.open_state, 4);
  EXPECT_EQ(fatal_code_of([&] { op_build(runtime, radio.file); }), 63);
  ASSERT_EQ(close_file(other, other_file()), 0);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  op_open(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 0);
  // Denying writes still lets another program read.
  EXPECT_EQ(open_file(other, other_file(), OPEN_SHARED), 67);
  EXPECT_TRUE(is_read_only(other_file().file));
  ASSERT_EQ(close_file(other, other_file()), 0);
}

// What one program caches of a shared file never hides another's change: a PUT of a field outside
// every key (which leaves the header as it was) and a PUT that moves key entries.
TEST_F(SharedOpen, AProgramReadsTheOthersChangesThroughItsCaches) {
  ASSERT_EQ(open_file(runtime, declared_file(radio), OPEN_SHARED), 0);
  ASSERT_EQ(open_file(other, other_file(), OPEN_SHARED), 0);
  for (int i = 0; i < 60; ++i) {
    set_field(radio, 0, "M" + std::to_string(100 + i));
    set_field(radio, 1, "A");
    set_field(radio, 2, "S" + std::to_string(i));
    op_add(runtime, radio.file);
    ASSERT_EQ(runtime.error_code, 0) << i;
  }
  // Puts the serial in the shared field buffer and reads through the second key with the chosen
  // program.
  auto get_by_serial = [&](Runtime& by, const std::string& serial) {
    set_field(radio, 2, serial);
    op_get(by, radio.file, radio.keys[1]);
    return by.error_code;
  };
  // Reading every record first fills the second program's caches, so the later reads would show
  // old data if the caches were not checked.
  for (int i = 0; i < 60; ++i) ASSERT_EQ(get_by_serial(other, "S" + std::to_string(i)), 0);
  // Makes S7 the current record of the first program, which both PUTs below then rewrite.
  ASSERT_EQ(get_by_serial(runtime, "S7"), 0);
  set_field(radio, 1, "CHANGED");
  op_put(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  // The buffer already says CHANGED, but this read overwrites it; a stale cached record would
  // bring back A.
  ASSERT_EQ(get_by_serial(other, "S7"), 0);
  EXPECT_EQ(field(radio, 1), "CHANGED");
  set_field(radio, 0, "Z9");
  op_put(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  // Reading S8 replaces Z9 in the shared buffer, so the Z9 expected below can only come from the
  // file.
  ASSERT_EQ(get_by_serial(other, "S8"), 0);
  // Z9 sorts after M100 to M159. PREVIOUS straight after SET takes the last entry, so it must find
  // the moved one.
  op_set(other, radio.keys[0]);
  op_previous(other, radio.file);
  ASSERT_EQ(other.error_code, 0);
  EXPECT_EQ(field(radio, 0), "Z9");
  EXPECT_EQ(field(radio, 2), "S7");
  ASSERT_EQ(close_file(other, other_file()), 0);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
}

TEST_F(SharedOpen, TwoProgramsAddingToASharedFileSeeEachOthersRecords) {
  ASSERT_EQ(open_file(runtime, declared_file(radio), OPEN_SHARED), 0);
  ASSERT_EQ(open_file(other, other_file(), OPEN_SHARED), 0);
  for (int i = 0; i < 40; ++i) {
    // The second program adds every third record, 14 of the 40, so each must pick up the other's
    // new slots and key entries before adding its own.
    Runtime& by = i % 3 == 0 ? other : runtime;
    set_field(radio, 0, "M" + std::to_string(100 + i));
    set_field(radio, 2, std::to_string(i));
    op_add(by, radio.file);
    ASSERT_EQ(by.error_code, 0) << i;
  }
  for (Runtime* program : {&runtime, &other}) {
    op_set(*program, radio.keys[0]);
    int seen = 0;
    while (true) {
      op_next(*program, radio.file);
      if (program->error_code != 0) break;
      // Field 0 rises with i, so the walk must give M100 to M139 without a gap, whoever added the
      // record.
      EXPECT_EQ(field(radio, 0), "M" + std::to_string(100 + seen));
      ++seen;
    }
    EXPECT_EQ(seen, 40);
    // Each program's own block must have caught up with the total, not just with the records it
    // added itself.
    DeclaredFile& file = program == &runtime ? declared_file(radio) : other_file();
    EXPECT_EQ(file.file.slots, 40u);
    EXPECT_EQ(file.keys[1]->entries, 40u);
  }
  // The file already has a record with serial 5, so the add is refused with 40. The reopen below
  // shows that the refused record took no slot.
  set_field(radio, 2, "5");
  op_add(runtime, radio.file);
  EXPECT_EQ(runtime.error_code, 40);
  ASSERT_EQ(close_file(other, other_file()), 0);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  op_open(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_EQ(declared_file(radio).file.slots, 40u);
}

}  // namespace
}  // namespace qvx::files::testing

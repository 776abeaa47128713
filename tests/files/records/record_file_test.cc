// The record file: header bytes, owner scrambling, the change stamp, record slots, the free-record
// chain and the highest and lowest live records, over real files in a temporary directory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/records/cache.h"
#include "files/records/file_header.h"
#include "files/records/free_chain.h"
#include "files/records/record_slot.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

// Shorter text is padded with blanks and longer text is cut to N. No terminator is added, so "RAD"
// fills all three bytes of a text<3>.
template <std::size_t N>
std::array<char, N> text(const char* s) {
  std::array<char, N> a;
  a.fill(' ');
  std::memcpy(a.data(), s, std::min(N, std::strlen(s)));
  return a;
}

// The control block is filled in by hand instead of by opening a declared file, so each test
// decides which attributes and counters the engine sees.
class RecordFileTest : public EngineFixture {
 public:
  // Writes straight to a file offset without encoding a header, which lets a test change single
  // header bytes behind the control block's back.
  void raw_write(std::uint64_t offset, std::vector<std::uint8_t> bytes) {
    logged_write(runtime, file.handle, offset, bytes);
  }

 protected:
  // A file laid out as the application's RADIO file: 93-byte records behind a 400-byte descriptor area.
  void create(std::uint16_t attributes, std::uint16_t owner_key = 0) {
    // The file is created and closed first, then opened again through the registry, because the
    // engine calls below look it up by its registered handle.
    platform::DosFile created;
    ASSERT_TRUE(platform::DosFile::create(path("RADIO.DAT"), created));
    created.close();
    file.handle = open_registered(path("RADIO.DAT"));
    file.attributes = attributes;
    file.owner_key = owner_key;
    file.keys = 5;
    file.fields = 10;
    file.pictures = 1;
    // 98 is the slot length: a 5-byte prefix in front of the 93 data bytes.
    file.record_length = 98;
    // Slot 1 starts after the 85 header bytes and the 400 descriptor bytes: 85 + 400 = 485.
    file.slot1_offset = 485;
    file.record_name = text<12>("RECORD");
    file.memo_name = text<12>("");
    file.file_prefix = text<3>("RAD");
    file.record_prefix = text<3>("");
    buffer.assign(93, ' ');
    // The engine reads and writes through this buffer, so the vector must keep its storage from
    // here on. The helpers therefore refill it in place and do not resize it.
    file.record_buffer = buffer;
    // The stamp goes into the control block before write_header encodes that block.
    stamp_change(runtime, file);
    write_header(runtime, file);
    // The descriptor bytes are only filler that takes up the room in front of slot 1; no test here
    // looks at their content.
    std::vector<std::uint8_t> descriptors(400, 0x11);
    logged_write(runtime, file.handle, kDataFileHeaderSize, descriptors);
  }
  std::uint64_t size() {
    std::uint64_t bytes = 0;
    EXPECT_TRUE(file_engine(runtime).registry.find(file.handle)->file.size(bytes));
    return bytes;
  }
  // Record number 0 asks write_record for a new slot, and the number it picks is returned. The
  // counters in the control block change only through note_record_added, so the two calls belong
  // together. The content must fit in the 93-byte buffer.
  std::uint32_t add(const std::string& content) {
    std::fill(buffer.begin(), buffer.end(), ' ');
    std::memcpy(buffer.data(), content.data(), content.size());
    // The prefix is stored with the record, so a link left over from an earlier slot must not go
    // with it.
    file.current_prefix.link = 0;
    std::uint32_t n = write_record(runtime, file, 0);
    note_record_added(file, n);
    return n;
  }
  // Deleting takes two steps: the slot goes on the free chain, then the counters and the highest
  // and lowest live records are brought up to date.
  void remove(std::uint32_t n) {
    push_free_record(runtime, file, n);
    note_record_deleted(runtime, file, n);
  }
  // Returns the first 8 data bytes, blanks included, so "FIRST" comes back as "FIRST   ". For a
  // deleted slot this would be whatever the buffer held before.
  std::string read(std::uint32_t n) {
    read_record(runtime, file, n);
    return std::string(buffer.begin(), buffer.begin() + 8);
  }
  FileControlBlock file;
  std::vector<std::uint8_t> buffer;
};

TEST_F(RecordFileTest, EmptyFileIsHeaderAndDescriptorsOnly) {
  create(ATTR_CREATE | ATTR_RECLAIM);
  EXPECT_EQ(size(), 485u);
  DataFileHeader header = read_header(runtime, file);
  // 0x80 for ATTR_CREATE and 0x20 for ATTR_RECLAIM give 0xA0.
  EXPECT_EQ(header.attributes, 0x00A0);
  EXPECT_EQ(header.slots, 0u);
  EXPECT_EQ(header.highest, 0u);
  EXPECT_EQ(header.lowest, 0u);
  EXPECT_EQ(header.free_head, 0u);
  EXPECT_EQ(header.record_length, 98);
  EXPECT_EQ(header.slot1_offset, 485u);
  EXPECT_EQ(header.record_name, text<12>("RECORD"));
  EXPECT_EQ(header.file_prefix, text<3>("RAD"));
}

TEST_F(RecordFileTest, HeaderFieldsLieAtTheirOffsets) {
  create(ATTR_CREATE);
  // Four different byte values show the byte order: 0x04 has to come first, at offset 5, and 0x01
  // last, at offset 8.
  file.slots = 0x01020304;
  file.highest = 7;
  file.memo_width = 25;
  HeaderBytes bytes = encode_header(file);
  EXPECT_EQ(bytes[0], 'Q');
  EXPECT_EQ(bytes[1], '3');
  EXPECT_EQ(bytes[2], 0x80);
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ(bytes[5], 0x04);
  EXPECT_EQ(bytes[8], 0x01);
  EXPECT_EQ(bytes[19], 98);
  EXPECT_EQ(bytes[25], 7);
  EXPECT_EQ(bytes[37], 'R');
  // The record name starts at 37, and two 12-byte names take the offset to 61, where the prefix
  // "RAD" begins.
  EXPECT_EQ(bytes[61], 'R');
  EXPECT_EQ(bytes[69], 25);
  // Without the owner attribute the last two of the 85 header bytes stay zero.
  EXPECT_EQ(bytes[83], 0);
  EXPECT_EQ(bytes[84], 0);
}

TEST_F(RecordFileTest, OwnerHeaderIsScrambledAndChecked) {
  std::uint16_t owner = owner_key_from_text("SECRET  ");
  EXPECT_EQ(owner, owner_key_from_text("SECRET"));
  // With five characters the last one is odd and drops out, so only "SECR" counts and the key
  // differs from that of "SECRET".
  EXPECT_NE(owner, owner_key_from_text("SECRE"));
  EXPECT_EQ(owner_key_from_text("SECRETX"), owner);  // an odd last character is ignored
  create(ATTR_OWNER, owner);
  HeaderBytes bytes = encode_header(file);
  EXPECT_NE(bytes[37], 'R');
  DataFileHeader header;
  EXPECT_EQ(decode_header(bytes, true, owner, header), HeaderCheck::kGood);
  EXPECT_EQ(header.record_name, text<12>("RECORD"));
  // A key that is off by one already fails the checksum, so a wrong owner is noticed before the
  // header fields are used.
  EXPECT_EQ(decode_header(bytes, true, static_cast<std::uint16_t>(owner + 1), header), HeaderCheck::kBadChecksum);
  // One flipped bit must be noticed even with the right key.
  bytes[50] ^= 1;
  EXPECT_EQ(decode_header(bytes, true, owner, header), HeaderCheck::kBadChecksum);
}

TEST_F(RecordFileTest, DamagedHeadersAreFatal) {
  // Each case writes a header with the attributes in on_disk, applies the damage, and then reads
  // it back under the attributes in declared. Damaged bytes give 36; an owner or encrypt bit that
  // differs between file and declaration gives 47.
  struct Case {
    const char* name;
    std::uint16_t on_disk;
    std::uint16_t declared;
    std::function<void(RecordFileTest&)> damage;
    int code;
  };
  std::vector<Case> cases = {
      {"signature", ATTR_CREATE, ATTR_CREATE, [](RecordFileTest& t) { t.raw_write(0, {'X'}); }, 36},
      {"owner bit differs", 0, ATTR_OWNER, [](RecordFileTest&) {}, 47},
      {"encrypt bit differs", ATTR_ENCRYPT, 0, [](RecordFileTest&) {}, 47},
      {"checksum", ATTR_OWNER, ATTR_OWNER, [](RecordFileTest& t) { t.raw_write(40, {0x55}); }, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round creates RADIO.DAT anew, so the handle of the round before is closed first.
    file_engine(runtime).registry.close_all();
    create(c.on_disk, 0x1234);
    c.damage(*this);
    // Only the control block changes here; the header on disk keeps the attributes it was created
    // with.
    file.attributes = c.declared;
    try {
      read_header(runtime, file);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.message_line(), path("RADIO.DAT"));
    }
  }
}

TEST_F(RecordFileTest, ShortHeaderIsFatal36) {
  create(ATTR_CREATE);
  // 40 bytes are fewer than the 85 of a full header.
  ASSERT_TRUE(file_engine(runtime).registry.find(file.handle)->file.truncate(40));
  EXPECT_EQ(fatal_code_of([&] { read_header(runtime, file); }), 36);
}

TEST_F(RecordFileTest, LockedHeaderWaitsASecondAtATime) {
  create(ATTR_CREATE);
  // A nonzero value in the four bytes at offset 71 marks the header as locked.
  raw_write(71, {1, 0, 0, 0});
  int waits = 0;
  file_engine(runtime).on_header_wait = [&](Runtime&) {
    // The lock is released during the third wait, so the read after it succeeds: three waits of
    // 1000 ms make the 3000 ms checked below.
    if (++waits == 3) raw_write(71, {0, 0, 0, 0});
  };
  read_header(runtime, file);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(host.clock.slept_ms, 3000);
}

TEST_F(RecordFileTest, ForeignPendingLogIsBusyButOwnIsNot) {
  create(ATTR_CREATE | ATTR_LOG_PENDING);
  EXPECT_TRUE(read_header_once(runtime, file).busy);
  // With the own-log bit in the status, the same header bytes no longer count as busy, and the
  // full read returns without sleeping.
  file.status |= POS_OWN_LOG_BIT;
  EXPECT_FALSE(read_header_once(runtime, file).busy);
  read_header(runtime, file);
  EXPECT_EQ(host.clock.slept_ms, 0);
}

TEST_F(RecordFileTest, FlushFileOnlyWithTheFlushBit) {
  create(ATTR_CREATE);
  flush_file(runtime, file);
  // The writes in create() put the handle among the touched files, and without POS_FLUSH the call
  // leaves it there.
  EXPECT_EQ(file_engine(runtime).touched.count(file.handle), 1u);
  file.status |= POS_FLUSH;
  flush_file(runtime, file);
  EXPECT_EQ(file_engine(runtime).touched.count(file.handle), 0u);
}

TEST_F(RecordFileTest, ChangeStampsDifferWithinOneHundredth) {
  create(ATTR_CREATE);
  stamp_change(file, 80000, 500);
  std::uint32_t first = change_stamp(file.change_time, file.change_date);
  stamp_change(file, 80000, 500);
  std::uint32_t second = change_stamp(file.change_time, file.change_date);
  EXPECT_NE(first, second);
  // The second stamp asks for the same date and time, so the time is moved on by one hundredth,
  // from 500 to 501.
  EXPECT_EQ(file.change_time, 501u);
  // Only the date's low byte counts: 256 days later at the same time is the same stamp.
  stamp_change(file, 80256, 501);
  // 80000 and 80256 both have the low byte 128, so time 501 would repeat the last stamp and
  // becomes 502.
  EXPECT_EQ(file.change_time, 502u);
}

TEST_F(RecordFileTest, SlotsLieBehindTheDescriptorArea) {
  create(ATTR_CREATE);
  EXPECT_EQ(add("FIRST"), 1u);
  EXPECT_EQ(add("SECOND"), 2u);
  EXPECT_EQ(size(), 485u + 2 * 98);
  // Slot n starts at 485 + (n - 1) * 98, which puts slot 2 at 583.
  EXPECT_EQ(slot_offset(file, 2), 485u + 98);
  EXPECT_EQ(read(1), "FIRST   ");
  EXPECT_EQ(file.current_prefix.status, REC_NEW);
  file.current_prefix.status = REC_NEW;
  std::memcpy(buffer.data(), "CHANGED", 7);
  // A record number other than 0 rewrites that slot in place, and the stored status gains
  // REC_REVISED.
  EXPECT_EQ(write_record(runtime, file, 1), 1u);
  EXPECT_EQ(record_status(runtime, file, 1), REC_NEW | REC_REVISED);
  EXPECT_EQ(read(1), "CHANGED ");
}

TEST_F(RecordFileTest, DeletedSlotsKeepTheirDataAndTheBuffer) {
  create(ATTR_CREATE);
  add("ONE");
  add("TWO");
  remove(1);
  // This marker shows that reading a deleted slot loads its prefix but leaves the data buffer
  // alone.
  std::memcpy(buffer.data(), "KEPT", 4);
  read_record(runtime, file, 1);
  EXPECT_NE(file.current_prefix.status & REC_DELETED, 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "KEPT");
}

TEST_F(RecordFileTest, ReclaimingFileReusesDeletedSlotsLastDeletedFirst) {
  create(ATTR_CREATE | ATTR_RECLAIM);
  for (const char* name : {"A", "B", "C", "D"}) add(name);
  remove(2);
  remove(3);
  EXPECT_EQ(file.deleted, 2u);
  // The chain is last in, first out: slot 3 is the head and links to slot 2. E therefore takes 3,
  // F takes 2, and G is appended as 5 once the chain is empty.
  EXPECT_EQ(file.free_head, 3u);
  EXPECT_EQ(add("E"), 3u);
  EXPECT_EQ(add("F"), 2u);
  EXPECT_EQ(add("G"), 5u);
  EXPECT_EQ(file.deleted, 0u);
  EXPECT_EQ(file.free_head, 0u);
}

TEST_F(RecordFileTest, WithoutReclaimDeletedSlotsStay) {
  create(ATTR_CREATE);
  add("A");
  add("B");
  remove(1);
  // Without ATTR_RECLAIM a new record is appended even though slot 1 is deleted.
  EXPECT_EQ(add("C"), 3u);
}

TEST_F(RecordFileTest, FreeHeadOfALiveSlotAppends) {
  create(ATTR_CREATE | ATTR_RECLAIM);
  add("A");
  // Slot 1 is still live, so it must not be overwritten; the add ignores this head and appends
  // slot 2.
  file.free_head = 1;
  EXPECT_EQ(add("B"), 2u);
  file.free_head = 9;  // beyond the slots: a damaged header
  EXPECT_EQ(fatal_code_of([&] { add("C"); }), 36);
}

TEST_F(RecordFileTest, HighestAndLowestWalkOverDeletedSlots) {
  create(ATTR_CREATE);
  for (int i = 0; i < 6; ++i) add("R");
  EXPECT_EQ(file.lowest, 1u);
  EXPECT_EQ(file.highest, 6u);
  remove(5);
  remove(6);
  // Removing 6 steps down past slot 5, which is already deleted, and stops at 4. The lowest record
  // moves up in the same way, from 1 past 2 to 3.
  EXPECT_EQ(file.highest, 4u);
  remove(1);
  remove(2);
  EXPECT_EQ(file.lowest, 3u);
  remove(4);
  remove(3);
  EXPECT_EQ(file.highest, 0u);
  EXPECT_EQ(file.lowest, 0u);
}

TEST_F(RecordFileTest, EncryptedRecordsAreScrambledOnDiskOnly) {
  create(ATTR_ENCRYPT, 0x5A5A);
  add("PLAINTXT");
  // The scrambling must not show in the caller's buffer after the write.
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), "PLAINTXT");
  std::array<std::uint8_t, 8> on_disk{};
  std::size_t done = 0;
  // The data of slot 1 starts after its 5-byte prefix, at 485 + 5 = 490.
  file_engine(runtime).registry.find(file.handle)->file.read_at(485 + 5, on_disk.data(), 8, done);
  EXPECT_NE(std::string(on_disk.begin(), on_disk.end()), "PLAINTXT");
  // Clearing the buffer first proves that the text below comes from the read and not from the
  // earlier add.
  std::fill(buffer.begin(), buffer.end(), 0);
  EXPECT_EQ(read(1), "PLAINTXT");
}

TEST_F(RecordFileTest, EncryptedRecordsReadFromTheCacheCopyAreUnscrambled) {
  create(ATTR_ENCRYPT, 0x5A5A);
  add("PLAINTXT");
  add("SECONDRC");
  cache_file(runtime, file, 2);
  ASSERT_EQ(file.cache_count, 2u);
  std::fill(buffer.begin(), buffer.end(), 0);
  EXPECT_EQ(read(1), "PLAINTXT");
  std::memcpy(buffer.data(), "REWRITTN", 8);
  // The record is in the cache as well, so a write that left the cached copy unchanged would make
  // the read below return "SECONDRC".
  write_record(runtime, file, 2);
  std::fill(buffer.begin(), buffer.end(), 0);
  EXPECT_EQ(read(2), "REWRITTN");
}

TEST_F(RecordFileTest, ShortRecordIsFatal36) {
  create(ATTR_CREATE);
  add("A");
  // Only 50 of the 98 bytes of slot 1 remain.
  ASSERT_TRUE(file_engine(runtime).registry.find(file.handle)->file.truncate(485 + 50));
  EXPECT_EQ(fatal_code_of([&] { read(1); }), 36);
}

TEST_F(RecordFileTest, HeldBitIsSetAndClearedInPlace) {
  create(ATTR_CREATE);
  add("A");
  set_held(runtime, file, 1);
  EXPECT_EQ(record_status(runtime, file, 1), REC_NEW | REC_HELD);
  clear_held(runtime, file, 1);
  EXPECT_EQ(record_status(runtime, file, 1), REC_NEW);
  // In this open state set_held leaves the stored status as it was.
  file.open_state = 0x81;
  set_held(runtime, file, 1);
  EXPECT_EQ(record_status(runtime, file, 1), REC_NEW);
}

TEST_F(RecordFileTest, WritesAreCollectedUntilFlushed) {
  create(ATTR_CREATE);
  EXPECT_EQ(file_engine(runtime).touched.count(file.handle), 1u);
  // Creating the file has already touched it, so the set is emptied first; the add must then put
  // the handle back.
  flush_touched_files(runtime);
  EXPECT_TRUE(file_engine(runtime).touched.empty());
  add("A");
  EXPECT_EQ(file_engine(runtime).touched.count(file.handle), 1u);
}

TEST_F(RecordFileTest, FailedWriteNamesTheFile) {
  create(ATTR_CREATE);
  int handle = file.handle;
  // The control block still holds the handle after it is closed here, so the next write fails with
  // an invalid handle.
  file_engine(runtime).registry.remove_and_close(handle);
  try {
    add("A");
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), platform::kDosInvalidHandle);
  }
}

TEST_F(RecordFileTest, IoErrorsNameTheFileWithTheExtendedError) {
  create(ATTR_CREATE);
  struct Case {
    int error_code_before;
    platform::DosStatus status;
    int code;
  };
  // DOS error 5 with extended error 32 is raised as 64 when no earlier error code is set, but as
  // plain 5 when one is. Other statuses keep their own code.
  for (const Case& c : {Case{0, {5, 32}, 64}, Case{7, {5, 32}, 5}, Case{0, {39, 39}, 39}}) {
    runtime.error_code = c.error_code_before;
    try {
      raise_io_error(runtime, file.handle, c.status);
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.message_line(), path("RADIO.DAT") + " :" + std::to_string(c.status.extended));
      // The plain DOS error is kept here even where the fatal code has become 64.
      EXPECT_EQ(runtime.dos_error_code, c.status.error);
    }
  }
  try {
    // Handle 99 is not registered, so there is no file name to put in the message.
    raise_io_error(runtime, 99, {6, 6});
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message_line(), "");
  }
}

}  // namespace
}  // namespace qvx::files::testing

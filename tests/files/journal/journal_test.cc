// The journal of a data file: its records, the replay at OPEN after a crash, and the damage that
// stops a replay instead of putting garbage into the files.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "files/journal/crc32c.h"
#include "files/journal/journal_format.h"
#include "files/journal/journal_replay.h"
#include "files/keys/key_tree_check.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"
#include "tests/files/directory_files.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kJournal = "REPAIRS.DAT.JNL";

TEST(Crc32c, CheckValueAndPieces) {
  const char* text = "123456789";
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text), 9);
  EXPECT_EQ(crc32c(bytes), 0xE3069283u);
  EXPECT_EQ(crc32c(bytes.subspan(4), crc32c(bytes.first(4))), 0xE3069283u);
  EXPECT_EQ(crc32c({}), 0u);
}

TEST(JournalFormat, RecordsComeBackAsWrittenAndDamageIsSeen) {
  JournalRecord record;
  record.epoch = 7;
  record.sequence = 3;
  record.stamp_before = {1, 2, 3, 4, 5, 6, 7, 8};
  record.writes.push_back({"", 85, Bytes(98, 0x41)});
  record.writes.push_back({"K01", std::uint64_t{9} << 32, Bytes(512, 0x42)});
  record.writes.push_back({"MEM", 6, Bytes()});
  Bytes stored = encode_journal_record(record);
  ASSERT_EQ(stored.size() % kJournalBlock, 0u);
  std::optional<JournalRecordHead> head = decode_journal_record_head(stored);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->stored_length(), stored.size());
  std::span<const std::uint8_t> payload(stored.data() + kJournalRecordHead, head->payload_length);
  std::optional<JournalRecord> back = decode_journal_record(*head, stored, payload);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->epoch, 7u);
  EXPECT_EQ(back->sequence, 3u);
  EXPECT_EQ(back->stamp_before, record.stamp_before);
  ASSERT_EQ(back->writes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->writes[i].extension, record.writes[i].extension);
    EXPECT_EQ(back->writes[i].offset, record.writes[i].offset);
    EXPECT_EQ(back->writes[i].bytes, record.writes[i].bytes);
  }
  for (std::size_t at : {std::size_t{5}, std::size_t{17}, kJournalRecordHead + 1, kJournalRecordHead + 300}) {
    Bytes damaged = stored;
    damaged[at] ^= 0x10;
    std::optional<JournalRecordHead> damaged_head = decode_journal_record_head(damaged);
    bool passes = damaged_head && decode_journal_record(*damaged_head, damaged,
                                                        std::span<const std::uint8_t>(damaged.data() + kJournalRecordHead,
                                                                                      damaged_head->payload_length));
    EXPECT_FALSE(passes) << "byte " << at;
  }
  EXPECT_EQ(decode_journal_header(encode_journal_header(12)), std::optional<std::uint32_t>(12));
  auto header = encode_journal_header(12);
  header[5] ^= 1;
  EXPECT_FALSE(decode_journal_header(header));
}

class JournalTest : public DeclaredFileFixture {
 protected:
  JournalTest() {
    repairs = declare(kRepairsShape);
    finish();
  }

  void add(int i) {
    set_field(repairs, 1, "INV" + std::to_string(i));
    set_field(repairs, 3, "SER" + std::to_string(i % 4));
    std::span<std::uint8_t> memo = memo_buffer(repairs);
    std::memset(memo.data(), ' ', memo.size());
    std::string text = "problem of repair " + std::to_string(i);
    std::memcpy(memo.data(), text.data(), text.size());
    op_add(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0) << i;
  }

  // The repair of invoice i is there, memo and all; false when it is not.
  bool has_repair(int i) {
    set_field(repairs, 1, "INV" + std::to_string(i));
    op_get(runtime, repairs.file, repairs.keys[1]);
    if (runtime.error_code != 0) return false;
    EXPECT_EQ(field(repairs, 3), "SER" + std::to_string(i % 4));
    std::string memo(reinterpret_cast<const char*>(memo_buffer(repairs).data()), 20);
    EXPECT_EQ(memo, ("problem of repair " + std::to_string(i) + "   ").substr(0, 20));
    return true;
  }

  void expect_sound(std::uint32_t records) {
    FileControlBlock& file = declared_file(repairs).file;
    EXPECT_EQ(file.slots - file.deleted, records);
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_TRUE(check_key_tree(runtime, key_block(repairs, k)).empty()) << k;
      EXPECT_EQ(key_block(repairs, k).entries, records) << k;
    }
  }

  // The program stops where it is: its files are left as they are, nothing is closed in order.
  void stop_program() {
    FileEngine& engine = file_engine(runtime);
    engine.journals.clear();
    engine.registry.close_all();
    close_open_parts(runtime, declared_file(repairs));
  }

  // What a power cut after the statements of `run` leaves: the files as forced to disk before
  // them, and the journal as the statements forced it.
  DirectoryFiles crash_after(const std::function<void()>& run) {
    op_create(runtime, repairs.file);
    EXPECT_EQ(runtime.error_code, 0);
    EXPECT_EQ(close_file(runtime, declared_file(repairs)), 0);
    DirectoryFiles before = files_in(path(""));
    op_open(runtime, repairs.file);
    EXPECT_EQ(runtime.error_code, 0);
    run();
    DirectoryFiles after = files_in(path(""));
    stop_program();
    before[kJournal] = after.at(kJournal);
    return before;
  }

  Bytes& journal(DirectoryFiles& files) { return files.at(kJournal); }

  DeclaredShape repairs;
};

TEST_F(JournalTest, OpenReplaysWhatTheFilesLostAndACleanCloseLeavesNoJournal) {
  DirectoryFiles crashed = crash_after([&] {
    for (int i = 0; i < 12; ++i) add(i);
    ASSERT_TRUE(has_repair(3));
    op_delete(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0);
  });
  put_files(path(""), crashed);
  op_open(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(has_repair(i), i != 3) << i;
  expect_sound(11);
  ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
  EXPECT_FALSE(std::filesystem::exists(path(kJournal)));
}

TEST_F(JournalTest, FilesWrittenWithAJournalEqualThoseWrittenWithout) {
  auto run = [&] {
    op_create(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0);
    for (int i = 0; i < 40; ++i) add(i);
    for (int i = 0; i < 40; i += 3) {
      ASSERT_TRUE(has_repair(i));
      set_field(repairs, 3, "CHANGED");
      op_put(runtime, repairs.file);
      ASSERT_EQ(runtime.error_code, 0);
    }
    ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
  };
  run();
  DirectoryFiles with = files_in(path(""));
  file_engine(runtime).use_journals = false;
  run();
  DirectoryFiles without = files_in(path(""));
  ASSERT_EQ(with.size(), without.size());
  for (auto& [name, bytes] : with) {
    Bytes other = without.at(name);
    if (name == "REPAIRS.DAT") {
      // The change stamps are the clock's.
      std::fill_n(bytes.begin() + kChangeStampOffset, kChangeStampSize, 0);
      std::fill_n(other.begin() + kChangeStampOffset, kChangeStampSize, 0);
    }
    EXPECT_EQ(bytes, other) << name;
  }
}

// A crash while the last record was being written leaves it torn: the statement never returned and
// is not replayed. A record damaged behind which a later one stands was on disk whole once: the
// journal is damaged, and nothing is replayed from it.
TEST_F(JournalTest, ATornLastRecordIsDroppedAndADamagedOneStopsTheOpen) {
  DirectoryFiles crashed = crash_after([&] {
    for (int i = 0; i < 4; ++i) add(i);
  });
  const Bytes intact = journal(crashed);
  std::vector<std::uint64_t> starts;
  for (std::uint64_t at = kJournalBlock; at + kJournalRecordHead <= intact.size(); at += kJournalBlock) {
    std::optional<JournalRecordHead> head = decode_journal_record_head(std::span(intact).subspan(at));
    if (head && head->epoch == 1 && head->sequence == starts.size() + 1) starts.push_back(at);
  }
  ASSERT_EQ(starts.size(), 4u);

  journal(crashed)[starts[3] + kJournalRecordHead + 40] ^= 0xFF;
  put_files(path(""), crashed);
  op_open(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(has_repair(i), i < 3) << i;
  expect_sound(3);
  stop_program();

  journal(crashed) = intact;
  journal(crashed)[starts[1] + kJournalRecordHead + 40] ^= 0xFF;
  put_files(path(""), crashed);
  DirectoryFiles before = files_in(path(""));
  try {
    op_open(runtime, repairs.file);
    ADD_FAILURE() << "the damaged journal was replayed";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 36);
    EXPECT_EQ(error.message_line(), path(kJournal));
  }
  stop_program();
  DirectoryFiles after = files_in(path(""));
  for (auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name << ": nothing on disk changes";

  journal(crashed) = intact;
  journal(crashed)[3] = 'X';
  put_files(path(""), crashed);
  EXPECT_EQ(fatal_code_of([&] { op_open(runtime, repairs.file); }), 36);
  stop_program();

  // A journal being made when the program stopped holds no header yet, and nothing to replay.
  journal(crashed) = Bytes(kJournalBlock * 3, 0);
  put_files(path(""), crashed);
  op_open(runtime, repairs.file);
  EXPECT_EQ(runtime.error_code, 0);
  expect_sound(0);
  stop_program();
}

TEST_F(JournalTest, AJournalOfAnotherDataFileIsRefused) {
  DirectoryFiles crashed = crash_after([&] {
    for (int i = 0; i < 3; ++i) add(i);
  });
  Bytes foreign = journal(crashed);
  // The same files made anew another day, as in another directory: their change stamps are their
  // own.
  host.clock.date_time.day = 23;
  op_create(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  add(100);
  ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
  DirectoryFiles other = files_in(path(""));
  other[kJournal] = foreign;
  put_files(path(""), other);
  try {
    op_open(runtime, repairs.file);
    ADD_FAILURE() << "the journal was replayed";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 36);
    EXPECT_EQ(error.message_line(), path(kJournal));
  }
  stop_program();
  DirectoryFiles after = files_in(path(""));
  for (auto& [name, bytes] : other) EXPECT_EQ(after[name], bytes) << name << ": nothing on disk changes";
}

// Stops the program at the n-th write it makes.
class StopAtWrite : public platform::FileTap {
 public:
  explicit StopAtWrite(int n) : left_(n) {}
  void wrote(const std::string&, std::uint64_t, const void*, std::size_t) override {
    if (--left_ == 0) throw std::runtime_error("stopped");
  }
  void truncated(const std::string&, std::uint64_t) override {}
  void flushed(const std::string&) override {}

 private:
  int left_;
};

TEST_F(JournalTest, AReplayCutShortReplaysAgainToTheSameBytes) {
  DirectoryFiles crashed = crash_after([&] {
    for (int i = 0; i < 6; ++i) add(i);
    ASSERT_TRUE(has_repair(2));
    set_field(repairs, 8, "OTHER");
    op_put(runtime, repairs.file);
  });
  put_files(path(""), crashed);
  replay_journal(runtime, path("REPAIRS.DAT"));
  DirectoryFiles replayed = files_in(path(""));
  EXPECT_EQ(replayed.count(kJournal), 0u) << "a replayed journal is removed";
  for (int stop = 1; stop < 60; stop += 4) {
    put_files(path(""), crashed);
    StopAtWrite tap(stop);
    file_engine(runtime).registry.set_tap(&tap);
    bool stopped = false;
    try {
      replay_journal(runtime, path("REPAIRS.DAT"));
    } catch (const std::runtime_error&) {
      stopped = true;
    }
    file_engine(runtime).registry.set_tap(nullptr);
    file_engine(runtime).registry.close_all();
    replay_journal(runtime, path("REPAIRS.DAT"));
    EXPECT_EQ(files_in(path("")), replayed) << "stopped at write " << stop << (stopped ? "" : " (the replay ended first)");
  }
  op_open(runtime, repairs.file);
  ASSERT_EQ(runtime.error_code, 0);
  EXPECT_TRUE(has_repair(2));
  EXPECT_EQ(field(repairs, 8), "OTHER");
  expect_sound(6);
}

}  // namespace
}  // namespace qvx::files::testing

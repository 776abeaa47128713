// Power cuts in the middle of random streams of ADD, PUT and DELETE. A disk model sees every write
// and flush of the engine's files; a power cut keeps what each file had at its last flush and any
// part of each write since, cut at 512-byte boundaries. After OPEN has replayed the journal, the
// file holds exactly the statements that returned, or those and the one that was running, and its
// keys agree with its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>

#include "core/values/little_endian.h"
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

// Keeps writes, truncations, flushes and statement ends in one list, in the order they came, so
// that a cut is just an index into it. Appends take the mutex but the readers do not: the test
// reads the list only after the file is closed and the tap removed.
class PowerCutDisk : public platform::FileTap {
 public:
  void wrote(const std::string& name, std::uint64_t offset, const void* bytes, std::size_t count) override {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // The bytes are copied, as the event is replayed long after the caller's buffer may have
    // changed.
    add({Event::kWrite, name, offset, Bytes(p, p + count)});
  }
  // For a truncation the offset field holds the file's new length.
  void truncated(const std::string& name, std::uint64_t bytes) override { add({Event::kTruncate, name, bytes, {}}); }
  void flushed(const std::string& name) override { add({Event::kFlush, name, 0, {}}); }
  void statement_returned() { add({Event::kReturned, "", 0, {}}); }

  std::size_t events() const { return events_.size(); }
  std::size_t returned_before(std::size_t cut) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < cut; ++i) n += events_[i].kind == Event::kReturned ? 1 : 0;
    return n;
  }

  // The files a power cut after the first `cut` events leaves of `start`.
  DirectoryFiles after_cut(const DirectoryFiles& start, std::size_t cut, std::mt19937& random) const {
    // The starting files count as fully durable; writes wait per file in pending, so a flush of
    // one file settles nothing for another.
    DirectoryFiles durable = start;
    std::map<std::string, std::vector<const Event*>> pending;
    for (std::size_t i = 0; i < cut; ++i) {
      const Event& event = events_[i];
      std::string name = std::filesystem::path(event.name).filename().string();
      if (event.kind == Event::kWrite) pending[name].push_back(&event);
      // A truncation settles the file's earlier writes just as a flush does, and takes effect at
      // once; the model never loses one.
      if (event.kind == Event::kFlush || event.kind == Event::kTruncate) {
        for (const Event* write : pending[name]) put(durable[name], write->offset, write->bytes.data(), write->bytes.size());
        pending[name].clear();
      }
      if (event.kind == Event::kTruncate) durable[name].resize(event.offset);
    }
    // What is still pending was never flushed. Each piece is kept or lost on its own, so a later
    // write can survive where an earlier one did not; where both survive, the later one wins
    // because they are applied in order.
    for (auto& [name, writes] : pending) {
      for (const Event* write : writes) {
        std::uint64_t end = write->offset + write->bytes.size();
        for (std::uint64_t at = write->offset; at < end;) {
          // Pieces end at multiples of 512 in the file, not in the write: 600 bytes at offset 500
          // give 500-511, 512-1023 and 1024-1099.
          std::uint64_t piece_end = std::min(end, (at / 512 + 1) * 512);
          if (random() % 2 == 0) put(durable[name], at, write->bytes.data() + (at - write->offset), piece_end - at);
          at = piece_end;
        }
      }
    }
    return durable;
  }

 private:
  struct Event {
    enum Kind : std::uint8_t { kWrite, kTruncate, kFlush, kReturned } kind;
    std::string name;
    std::uint64_t offset;
    Bytes bytes;
  };

  static void put(Bytes& file, std::uint64_t offset, const std::uint8_t* bytes, std::uint64_t count) {
    // When a piece survives beyond the end of the file, the bytes before it that were lost read as
    // zeros.
    if (file.size() < offset + count) file.resize(offset + count, 0);
    std::memcpy(file.data() + offset, bytes, count);
  }
  void add(Event event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
  }

  std::mutex mutex_;
  std::vector<Event> events_;
};

// The live records of the file by record number: record buffer and memo.
using FileState = std::map<std::uint32_t, Bytes>;

// Each instance runs its own share of the streams, so that the shares run side by side.
class PowerCut : public DeclaredFileFixture, public ::testing::WithParamInterface<int> {
 protected:
  PowerCut() {
    repairs = declare(kRepairsShape);
    // The variable that carries record numbers to GET must be in the blocks before finish() hands
    // them to the runtime.
    number = builder_.long_variable();
    number_offset = builder_.data_offset_of(number);
    finish();
  }

  Bytes current() {
    // The 88 record bytes and then the 75 memo bytes, so that comparing two states also finds a
    // record joined to the wrong memo.
    Bytes bytes(buffer(repairs).begin(), buffer(repairs).end());
    bytes.insert(bytes.end(), memo_buffer(repairs).begin(), memo_buffer(repairs).end());
    return bytes;
  }
  VariableRef n(std::uint32_t value) {
    // There is one variable for all calls, so a second call changes the value behind the reference
    // given back by the first.
    write_u32(data_.at(number_offset), value);
    return number;
  }
  void fill_record(std::mt19937& random, int serial) {
    // The invoice differs for each fill, while the other values come from small ranges, so that
    // their keys hold many duplicates. Field 0, also a key, keeps what the buffer has.
    set_field(repairs, 1, "I" + std::to_string(serial));
    set_field(repairs, 3, "S" + std::to_string(random() % 6));
    set_field(repairs, 4, "D" + std::to_string(random() % 9));
    set_field(repairs, 8, "C" + std::to_string(random() % 40));
    std::span<std::uint8_t> memo = memo_buffer(repairs);
    std::memset(memo.data(), ' ', memo.size());
    // About a third of the memos stay blank. The longest text is 6 + 3 + 59 = 68 bytes, within the
    // 75 of the memo.
    if (random() % 3 != 0) {
      std::string text = "fault " + std::to_string(random() % 1000) + std::string(random() % 60, 'x');
      std::memcpy(memo.data(), text.data(), std::min(text.size(), memo.size()));
    }
  }

  FileState state_on_disk() {
    FileState state;
    op_set(runtime, repairs.file);
    while (true) {
      op_next(runtime, repairs.file);
      // Any error ends the reading, so a record that cannot be read shows up as missing from the
      // state.
      if (runtime.error_code != 0) break;
      state[declared_file(repairs).file.current_record] = current();
    }
    return state;
  }

  // One random statement on a live record or a new one; the model follows what returned.
  void run_statement(std::mt19937& random, FileState& model, int& serial) {
    // 0-4 adds, 5-7 puts and 8-9 deletes; an empty file always gets an ADD, as there is no record
    // to pick.
    std::uint32_t choice = random() % 10;
    if (choice < 5 || model.empty()) {
      fill_record(random, ++serial);
      op_add(runtime, repairs.file);
      ASSERT_EQ(runtime.error_code, 0);
      model[declared_file(repairs).file.current_record] = current();
      return;
    }
    auto victim = model.begin();
    std::advance(victim, static_cast<long>(random() % model.size()));
    // PUT and DELETE name only the file, so GET must first make the chosen record the current one.
    op_get(runtime, repairs.file, n(victim->first));
    ASSERT_EQ(runtime.error_code, 0);
    if (choice < 8) {
      std::uint32_t kept = victim->first;
      fill_record(random, ++serial);
      op_put(runtime, repairs.file);
      ASSERT_EQ(runtime.error_code, 0);
      // PUT must leave the record under its old number, so the model replaces the entry instead of
      // adding one.
      model[kept] = current();
    } else {
      op_delete(runtime, repairs.file);
      ASSERT_EQ(runtime.error_code, 0);
      model.erase(victim);
    }
  }

  // Every key is sound and holds exactly the live records, each under its record's value.
  void expect_keys_agree(const FileState& live, const std::string& trial) {
    std::vector<std::uint32_t> live_records;
    // The map gives the numbers in ascending order, which is why only the list read along the key
    // is sorted below.
    for (const auto& [record, bytes] : live) live_records.push_back(record);
    for (std::size_t k = 0; k < 5; ++k) {
      KeyControlBlock& key = key_block(repairs, k);
      std::vector<std::string> problems = check_key_tree(runtime, key);
      EXPECT_EQ(key.entries, live.size()) << trial << " key " << k;
      // Adds its findings to those of the tree check. The sorted list is compared whole, so a
      // record entered twice or left out is seen as well.
      std::vector<std::uint32_t> records = records_in_key_order(repairs, k, problems);
      std::sort(records.begin(), records.end());
      EXPECT_EQ(records, live_records) << trial << " key " << k;
      // The message is built only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(problems.empty()) << trial << " key " << k << ": " << problems.front();
    }
  }

  DeclaredShape repairs;
  VariableRef number = kNoVariable;
  std::uint32_t number_offset = 0;
};

constexpr int kShares = 4;

TEST_P(PowerCut, EveryStatementThatReturnedSurvivesAndNoneIsHalfThere) {
  constexpr int kStreams = 48;
  constexpr int kStatements = 36;
  constexpr int kCuts = 45;
  // Share 1 runs streams 1, 5, 9 and so on, 12 in all. The seed depends on the stream alone, so a
  // stream does not change with the share that runs it.
  for (int stream = GetParam(); stream < kStreams; stream += kShares) {
    std::mt19937 random(static_cast<std::uint32_t>(1000 + stream));
    FileEngine& engine = file_engine(runtime);
    // Every other stream checkpoints often, so that cuts fall into checkpoints too.
    engine.journal_checkpoint_bytes = stream % 2 == 0 ? std::uint64_t{2} << 20 : 6 * 1024;
    op_create(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0);
    FileState model;
    int serial = 0;
    // These statements run before the disk model listens; closing the file then makes their result
    // the common starting point of all cuts.
    for (int i = 0; i < 20; ++i) run_statement(random, model, serial);
    ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
    DirectoryFiles start = files_in(path(""));

    PowerCutDisk disk;
    // Set before OPEN, so that what opening writes can be cut as well.
    engine.registry.set_tap(&disk);
    // models[i] is the state after i recorded statements, with models[0] the starting state.
    std::vector<FileState> models{model};
    op_open(runtime, repairs.file);
    ASSERT_EQ(runtime.error_code, 0);
    for (int i = 0; i < kStatements; ++i) {
      run_statement(random, model, serial);
      // The mark comes after the statement's own events, so a cut just before it still counts the
      // statement as running.
      disk.statement_returned();
      models.push_back(model);
    }
    ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
    // Recovery in the trials below must not add events, and the disk model lives only as long as
    // this pass of the loop.
    engine.registry.set_tap(nullptr);

    for (int c = 0; c < kCuts; ++c) {
      // The first trial cuts after the last event, when all statements and the closing are done;
      // the others fall anywhere from 0, before the first event, to that same end.
      std::size_t cut = c == 0 ? disk.events() : random() % (disk.events() + 1);
      std::string trial = "stream " + std::to_string(stream) + " cut " + std::to_string(cut);
      put_files(path(""), disk.after_cut(start, cut, random));
      op_open(runtime, repairs.file);
      ASSERT_EQ(runtime.error_code, 0) << trial;
      std::size_t returned = disk.returned_before(cut);
      FileState found = state_on_disk();
      // With 7 statements returned, models[7] and models[8] are both right, since the eighth may
      // or may not have taken hold. After all 36 only models[36] is left, the last of 37.
      bool whole = found == models[returned] || (returned + 1 < models.size() && found == models[returned + 1]);
      EXPECT_TRUE(whole) << trial << ": " << returned << " statements returned, " << found.size() << " records found";
      expect_keys_agree(found, trial);
      ASSERT_EQ(close_file(runtime, declared_file(repairs)), 0);
      // A failed assertion in a helper leaves only the helper, so this is what ends the share
      // after the first bad trial.
      if (HasFailure()) return;
    }
  }
}

// The end of the range is excluded: the shares are 0 to 3.
INSTANTIATE_TEST_SUITE_P(Streams, PowerCut, ::testing::Range(0, kShares));

}  // namespace
}  // namespace qvx::files::testing

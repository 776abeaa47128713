#include "files/journal/journal_replay.h"

#include <algorithm>
#include <map>

#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/opening/file_name.h"
#include "files/opening/open_file.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

// Reads `count` bytes at `offset`; false when fewer came.
bool read_exactly(const platform::DosFile& file, std::uint64_t offset, std::vector<std::uint8_t>& bytes,
                  std::size_t count, platform::DosStatus& status) {
  bytes.assign(count, 0);
  std::size_t done = 0;
  status = file.read_at(offset, bytes.data(), count, done);
  return status && done == count;
}

// The record that starts at `offset`, when it is a whole record of `epoch` with `sequence` (with
// any sequence at or above it when `at_least`); `stored` receives the bytes it takes.
std::optional<JournalRecord> record_at(const platform::DosFile& file, std::uint64_t offset, std::uint32_t epoch,
                                       std::uint32_t sequence, bool at_least, platform::DosStatus& status,
                                       std::uint64_t& stored) {
  std::vector<std::uint8_t> head_bytes;
  if (!read_exactly(file, offset, head_bytes, kJournalRecordHead, status)) return std::nullopt;
  std::optional<JournalRecordHead> head = decode_journal_record_head(head_bytes);
  if (!head || head->epoch != epoch) return std::nullopt;
  if (at_least ? head->sequence < sequence : head->sequence != sequence) return std::nullopt;
  std::vector<std::uint8_t> payload;
  if (!read_exactly(file, offset + kJournalRecordHead, payload, head->payload_length, status)) return std::nullopt;
  stored = head->stored_length();
  return decode_journal_record(*head, head_bytes, payload);
}

std::optional<ChangeStampBytes> header_write_stamp(const JournalWrite& write) {
  if (!write.extension.empty() || write.offset > kChangeStampOffset ||
      write.offset + write.bytes.size() < kChangeStampOffset + kChangeStampSize) {
    return std::nullopt;
  }
  ChangeStampBytes stamp{};
  std::copy_n(write.bytes.begin() + static_cast<std::ptrdiff_t>(kChangeStampOffset - write.offset), kChangeStampSize, stamp.begin());
  return stamp;
}

[[noreturn]] void refuse(Runtime& runtime, const std::string& journal) { raise_fatal_error(runtime, journal, kInvalidDataFile); }

// The files a replay writes, opened and registered as it first needs them.
class ReplayTargets {
 public:
  ReplayTargets(Runtime& runtime, std::string data_path) : runtime_(runtime), data_path_(std::move(data_path)) {}
  ~ReplayTargets() {
    for (auto& [extension, handle] : handles_) {
      if (handle != 0) file_engine(runtime_).registry.remove_and_close(handle);
    }
  }
  ReplayTargets(const ReplayTargets&) = delete;
  ReplayTargets& operator=(const ReplayTargets&) = delete;

  // The handle of the file named by `extension`, 0 when it is missing.
  int handle_of(const std::string& extension) {
    auto [it, added] = handles_.try_emplace(extension, 0);
    if (!added) return it->second;
    std::string path = extension.empty() ? data_path_ : with_extension(data_path_, "." + extension);
    platform::DosFile file;
    platform::DosStatus status =
        platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyWrite, file);
    if (!status) {
      if (status.error == platform::kDosFileNotFound) return 0;
      raise_fatal_error(runtime_, path, status.error);
    }
    it->second = file_engine(runtime_).registry.enter(path, file, -1);
    if (it->second == 0) raise_fatal_error(runtime_, path, kFileAlreadyOpen);
    return it->second;
  }

  std::vector<int> handles() const {
    std::vector<int> result;
    for (const auto& [extension, handle] : handles_) {
      if (handle != 0) result.push_back(handle);
    }
    return result;
  }

 private:
  Runtime& runtime_;
  std::string data_path_;
  std::map<std::string, int> handles_;
};

}  // namespace

platform::DosStatus read_journal(const platform::DosFile& journal, JournalContents& contents) {
  contents = {};
  std::uint64_t size = 0;
  platform::DosStatus status = journal.size(size);
  if (!status) return status;
  std::vector<std::uint8_t> header;
  if (size < kJournalBlock) return status;
  if (!read_exactly(journal, 0, header, kJournalBlock, status)) return status;
  std::optional<std::uint32_t> epoch = decode_journal_header(header);
  if (!epoch) {
    // A journal is made with its header forced to disk before any record: a header still all
    // zeros was being made; anything else is not a journal's.
    bool zeros = std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; });
    if (!zeros) contents.state = JournalContents::State::kDamagedHeader;
    return status;
  }
  contents.epoch = *epoch;
  std::uint64_t offset = kJournalBlock;
  std::uint64_t stored = 0;
  while (offset < size) {
    std::optional<JournalRecord> record =
        record_at(journal, offset, *epoch, static_cast<std::uint32_t>(contents.records.size() + 1), false, status, stored);
    if (!status) return status;
    if (!record) break;
    contents.records.push_back(std::move(*record));
    offset += stored;
  }
  // Records are written one after the other, each forced to disk before the next is begun: a
  // later record of the epoch behind one that fails its check means the failing one was damaged
  // after its statement returned, not torn by a crash.
  std::uint32_t next = static_cast<std::uint32_t>(contents.records.size() + 1);
  for (std::uint64_t later = offset + kJournalBlock; later < size; later += kJournalBlock) {
    if (record_at(journal, later, *epoch, next + 1, true, status, stored)) {
      contents.state = JournalContents::State::kDamagedRecord;
      contents.damage_offset = offset;
      return status;
    }
    if (!status) return status;
  }
  if (!contents.records.empty()) contents.state = JournalContents::State::kRecords;
  return status;
}

bool journal_fits_data_file(const JournalContents& contents, const ChangeStampBytes& stamp) {
  for (const JournalRecord& record : contents.records) {
    if (record.stamp_before == stamp) return true;
    for (const JournalWrite& write : record.writes) {
      if (header_write_stamp(write) == stamp) return true;
    }
  }
  return false;
}

void replay_journal(Runtime& runtime, const std::string& data_path) {
  std::string path = journal_path(data_path);
  if (!platform::file_exists(path)) return;
  OpenFileRegistry& registry = file_engine(runtime).registry;
  if (registry.find_path(path) != nullptr) return;
  platform::DosFile file;
  // Another program that has the journal open is using it: it is not a crash's journal.
  if (!platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyAll, file)) return;
  JournalContents contents;
  platform::DosStatus status = read_journal(file, contents);
  int handle = registry.enter(path, file, -1);
  if (handle == 0) return;
  if (!status) raise_io_error(runtime, handle, status);
  if (contents.state == JournalContents::State::kDamagedHeader || contents.state == JournalContents::State::kDamagedRecord) {
    refuse(runtime, path);
  }
  if (contents.state == JournalContents::State::kRecords) {
    ReplayTargets targets(runtime, data_path);
    int data = targets.handle_of("");
    if (data == 0) {
      // Without its data file there is nothing to bring up to date; OPEN reports the file missing.
      registry.remove_and_close(handle);
      return;
    }
    ChangeStampBytes stamp{};
    if (read_at(runtime, data, kChangeStampOffset, stamp) < stamp.size() || !journal_fits_data_file(contents, stamp)) {
      refuse(runtime, path);
    }
    for (const JournalRecord& record : contents.records) {
      for (const JournalWrite& write : record.writes) {
        int target = targets.handle_of(write.extension);
        if (target == 0) continue;
        OpenFileEntry* entry = registry.find(target);
        platform::DosStatus written = entry->file.write_at(write.offset, write.bytes.data(), write.bytes.size());
        if (!written) raise_io_error(runtime, target, written);
      }
    }
    force_to_disk(runtime, targets.handles());
    std::array<std::uint8_t, kJournalBlock> header = encode_journal_header(contents.epoch + 1);
    OpenFileEntry* entry = registry.find(handle);
    status = entry->file.write_at(0, header.data(), header.size());
    if (status) status = entry->file.flush();
    if (!status) raise_io_error(runtime, handle, status);
  }
  registry.remove_and_close(handle);
  // Empty, it is of no more use (OPEN makes the journal it writes anew).
  platform::delete_file(path);
}

}  // namespace qvx::files

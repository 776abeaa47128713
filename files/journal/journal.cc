/*
 * Runs a data file's journal from its creation to its removal. Records are appended at end_, and a
 * checkpoint starts again behind the header under the next epoch. After creation, every write goes
 * through write_forced, which flushes before it returns. The engine keys its journals by the data
 * file's handle, while each journal also has a registry handle of its own.
 */
#include "files/journal/journal.h"

#include <vector>

#include "core/errors/critical_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"

namespace qvx::files {

std::unique_ptr<Journal> Journal::create(Runtime& runtime, const std::string& data_path) {
  std::string path = journal_path(data_path);
  platform::DosFile file;
  if (!platform::DosFile::create(path, file, platform::ShareMode::kDenyWrite)) return nullptr;
  OpenFileRegistry& registry = file_engine(runtime).registry;
  int handle = registry.enter(path, file, -1);
  if (handle == 0) return nullptr;
  // The local `file` has been moved into the registry, so the entry's file is the one to write.
  platform::DosFile& journal = registry.find(handle)->file;
  std::array<std::uint8_t, kJournalBlock> header = encode_journal_header(1);
  // The journal's directory entry is on disk before any record relies on it.
  if (!journal.truncate(0) || !journal.write_at(0, header.data(), header.size()) || !journal.flush() ||
      !platform::flush_directory_of(path)) {
    registry.remove_and_close(handle);
    platform::delete_file(path);
    return nullptr;
  }
  return std::unique_ptr<Journal>(new Journal(handle, path));
}

void Journal::write_forced(Runtime& runtime, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  OpenFileEntry* entry = file_engine(runtime).registry.find(handle_);
  if (entry == nullptr) raise_io_error(runtime, handle_, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
  // A retry repeats the write as well as the flush.
  while (true) {
    platform::DosStatus status = entry->file.write_at(offset, bytes.data(), bytes.size());
    if (status) status = entry->file.flush();
    if (status) return;
    if (critical_disk_error(runtime, status.error, true) != CriticalAnswer::kRetry) raise_io_error(runtime, handle_, status);
  }
}

void Journal::append(Runtime& runtime, JournalRecord record) {
  // Whatever epoch and sequence the caller set are replaced: replay accepts only an unbroken 1, 2,
  // 3 within the header's epoch.
  record.epoch = epoch_;
  record.sequence = next_sequence_;
  std::vector<std::uint8_t> bytes = encode_journal_record(record);
  std::uint64_t end = end_ + bytes.size();
  // For a first record of 1024 bytes, `end` is 1536 and `grown` 262144, so 261632 bytes are
  // written.
  if (end > allocated_) {
    // Zeros up to the next step go with the record, so that the next records overwrite.
    std::uint64_t grown = (end + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    bytes.resize(static_cast<std::size_t>(grown - end_), 0);
    allocated_ = grown;
  }
  write_forced(runtime, end_, bytes);
  // This is the record's own end, not that of the zeros, which the next record overwrites.
  end_ = end;
  ++next_sequence_;
}

void Journal::checkpoint(Runtime& runtime) {
  if (!has_records()) return;
  // The files must be on disk before the new header is: that header disowns the records that could
  // repeat their writes.
  force_to_disk(runtime, std::vector<int>(written_.begin(), written_.end()));
  written_.clear();
  ++epoch_;
  write_forced(runtime, 0, encode_journal_header(epoch_));
  // Old records stay in place but carry the old epoch, so replay stops at them. allocated_ is
  // kept, as the file does not shrink.
  next_sequence_ = 1;
  end_ = kJournalBlock;
}

void Journal::remove(Runtime& runtime) {
  checkpoint(runtime);
  file_engine(runtime).registry.remove_and_close(handle_);
  platform::delete_file(path_);
}

void attach_journal(Runtime& runtime, int data_handle, const std::string& data_path) {
  FileEngine& engine = file_engine(runtime);
  if (!engine.use_journals || engine.journals.count(data_handle) != 0) return;
  if (std::unique_ptr<Journal> journal = Journal::create(runtime, data_path)) engine.journals[data_handle] = std::move(journal);
}

// Call this while the files written are still registered, because the checkpoint passes over
// handles that are gone.
void remove_journal(Runtime& runtime, int data_handle) {
  FileEngine& engine = file_engine(runtime);
  auto it = engine.journals.find(data_handle);
  if (it == engine.journals.end()) return;
  std::unique_ptr<Journal> journal = std::move(it->second);
  engine.journals.erase(it);
  journal->remove(runtime);
}

void checkpoint_journals(Runtime& runtime) {
  for (auto& [handle, journal] : file_engine(runtime).journals) journal->checkpoint(runtime);
}

}  // namespace qvx::files

// files/journal/ is the room of crash safety: the journal of a data file (its format, writing,
// checkpoints and replay at OPEN) with its CRC-32C, and the recovery of a transaction another program
// left unfinished from its transaction log.
//
// The journal of one open data file (its layout: files/journal/journal_format.h): each change statement's
// record is written and forced to disk from the statement's own thread before the statement's
// writes reach the files; a checkpoint forces the files written since the last one to disk and
// empties the journal. The file is made at OPEN, grown in steps as records need room and then
// reused from the start after every checkpoint (overwriting costs the disk less than appending),
// and removed at CLOSE.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/runtime/runtime.h"
#include "files/journal/journal_format.h"

namespace qvx::files {

class Journal {
 public:
  // Makes the empty journal of the data file at `data_path` (an older one is replaced: OPEN has
  // replayed it already) and registers it; nothing when it cannot be made (the file is then
  // changed without a journal, each file forced to disk by the statement itself).
  static std::unique_ptr<Journal> create(Runtime& runtime, const std::string& data_path);

  // Writes a statement's record and forces it to disk. REQUIRES: the writes are not yet made.
  void append(Runtime& runtime, JournalRecord record);
  // Notes a file written since the last checkpoint: the next checkpoint forces it to disk.
  void note_written(int handle) { written_.insert(handle); }
  // True when records wait for a checkpoint.
  bool has_records() const { return next_sequence_ > 1; }
  // True when the journal has passed `bytes`, the size after which a statement checkpoints.
  bool is_full(std::uint64_t bytes) const { return end_ >= bytes; }
  // Forces the files written since the last checkpoint to disk, then empties the journal.
  void checkpoint(Runtime& runtime);
  // Checkpoints, closes and removes the journal.
  void remove(Runtime& runtime);

  int handle() const { return handle_; }

  // The step by which the file grows when a record needs room beyond its end.
  static constexpr std::uint64_t kGrowthStep = std::uint64_t{256} << 10;

 private:
  Journal(int handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  // Writes `bytes` at `offset` of the journal and forces it to disk; a failure the user does not
  // retry is a fatal I/O error naming the journal.
  void write_forced(Runtime& runtime, std::uint64_t offset, std::span<const std::uint8_t> bytes);

  int handle_;
  std::string path_;
  std::uint32_t epoch_ = 1;
  std::uint32_t next_sequence_ = 1;
  std::uint64_t end_ = kJournalBlock;       // where the next record goes
  std::uint64_t allocated_ = kJournalBlock;  // bytes the file holds
  std::set<int> written_;
};

// Gives the data file of `data_handle`, opened for this program alone at `data_path`, its journal;
// without one (it could not be made) the file's statements force each file they write.
void attach_journal(Runtime& runtime, int data_handle, const std::string& data_path);

// Checkpoints and removes the journal of the data file of `data_handle`, when it has one.
void remove_journal(Runtime& runtime, int data_handle);

// Checkpoints every journal that holds records.
void checkpoint_journals(Runtime& runtime);

}  // namespace qvx::files

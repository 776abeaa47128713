// The sort of a key rebuild: sort entries (record number, then the key value, as a leaf entry lies)
// collected in memory up to a limit; a full array is sorted and spilled as one run to the run file
// (".KTP"), and at the end the runs are merged. Entries order by value, then record number; ties
// between runs go to the earlier run.
//
//   run file: sorted runs one after the other, each a sequence of entries
//     [0-3] record number   [4 ...] key value (key length bytes)
//   run list (in memory): per run the file offset of its next unread entry (32 bits) and the number
//   of entries left (16 bits), so a run holds at most 65,535 entries
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"

namespace qvx::files {

inline constexpr std::size_t kMaxRunEntries = 65535;
inline constexpr int kInvalidData = 13;

class SortRuns {
 public:
  // Entries of `key_length`-byte values; at most `memory_entries` (capped at kMaxRunEntries) are
  // held in memory before a spill to `run_path`.
  SortRuns(Runtime& runtime, std::size_t key_length, std::size_t memory_entries, std::string run_path);
  SortRuns(const SortRuns&) = delete;
  SortRuns& operator=(const SortRuns&) = delete;
  // Closes and deletes the run file.
  ~SortRuns();

  // Adds one entry. A run file that cannot be created or written is fatal with "ERROR IN BUILD".
  void add(std::uint32_t record, std::span<const std::uint8_t> value);
  // Ends the collection: sorts the array and, when runs were spilled, spills it as the last run.
  void finish();
  // Entries collected.
  std::uint32_t count() const { return count_; }
  // Runs written to the run file.
  std::size_t runs() const { return runs_.size(); }
  // The next entry in order. An entry that cannot be read back from the run file is fatal 13.
  // REQUIRES: finish() called; fewer than count() entries taken.
  void next(std::uint32_t& record, std::span<std::uint8_t> value);

 private:
  struct Run {
    std::uint32_t offset = 0;
    std::uint16_t left = 0;
    // Entries read ahead from the run file, and the next of them to take.
    std::vector<std::uint8_t> buffer;
    std::size_t taken = 0;
    std::size_t buffered = 0;
  };

  std::size_t entry_size() const { return key_length_ + 4; }
  const std::uint8_t* entry(std::size_t i) const { return entries_.data() + i * entry_size(); }
  void sort_in_memory();
  void spill();
  // The head entry of a run, reading ahead when its buffer is used up; nullptr when it is done.
  const std::uint8_t* head(Run& run);
  [[noreturn]] void fail(int code);

  Runtime& runtime_;
  std::size_t key_length_;
  std::size_t memory_entries_;
  std::string run_path_;
  int run_handle_ = 0;
  std::uint64_t run_end_ = 0;
  std::vector<std::uint8_t> entries_;
  std::vector<std::uint32_t> order_;
  std::size_t next_in_memory_ = 0;
  std::vector<Run> runs_;
  std::uint32_t count_ = 0;
};

// The order of two sort entries: value, then record number.
bool sort_entry_less(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace qvx::files

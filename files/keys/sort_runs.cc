/*
 * Sorts more entries than memory may hold, then hands them out one at a time. Entries gather in
 * one byte array; when it is full, it is sorted through an index array and appended to the run
 * file, and next() merges the runs by comparing their head entries. If nothing was spilled, next()
 * reads from the array and no file is created. Calls go in the order add(), finish(), next(),
 * since finish() sorts what remains.
 */
#include "files/keys/sort_runs.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_value.h"

namespace qvx::files {

namespace {
constexpr const char* kBuildText = "ERROR IN BUILD";
// Entries read ahead per run during the merge.
constexpr std::size_t kReadAhead = 256;
// Entries written to the run file at a time when a run is spilled.
constexpr std::size_t kSpillPieceEntries = 4096;
}  // namespace

bool sort_entry_less(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  int c = compare_key_values(a.subspan(4), b.subspan(4));
  if (c != 0) return c < 0;
  // Record numbers are decoded first, since their little-endian bytes do not sort by size: 256 is
  // stored as 00 01 00 00 and would come before 1.
  return read_u32(a.data()) < read_u32(b.data());
}

// The limit is at least 1, so that an entry fits, and at most 65,535, the largest count Run::left
// can hold.
SortRuns::SortRuns(Runtime& runtime, std::size_t key_length, std::size_t memory_entries, std::string run_path)
    : runtime_(runtime),
      key_length_(key_length),
      memory_entries_(std::clamp<std::size_t>(memory_entries, 1, kMaxRunEntries)),
      run_path_(std::move(run_path)) {}

SortRuns::~SortRuns() {
  if (run_handle_ == 0) return;
  file_engine(runtime_).registry.remove_and_close(run_handle_);
  platform::delete_file(run_path_);
}

void SortRuns::fail(int code) { raise_fatal_error(runtime_, kBuildText, code); }

void SortRuns::add(std::uint32_t record, std::span<const std::uint8_t> value) {
  if (entries_.size() / entry_size() >= memory_entries_) spill();
  std::size_t at = entries_.size();
  // The array grows by doubling up to the limit of a run, never past it.
  if (at + entry_size() > entries_.capacity()) {
    // With a limit of 1,000 entries, the room asked for grows through 64, 128, 256 and 512 to
    // 1,000.
    entries_.reserve(std::min(std::max(2 * entries_.capacity(), 64 * entry_size()), memory_entries_ * entry_size()));
  }
  entries_.resize(at + entry_size());
  write_u32(entries_.data() + at, record);
  std::memcpy(entries_.data() + at + 4, value.data(), key_length_);
  ++count_;
}

// Only the 4-byte indices move; the entries stay where add() put them.
void SortRuns::sort_in_memory() {
  order_.resize(entries_.size() / entry_size());
  std::iota(order_.begin(), order_.end(), 0u);
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return sort_entry_less({entry(a), entry_size()}, {entry(b), entry_size()});
  });
  next_in_memory_ = 0;
}

void SortRuns::spill() {
  if (entries_.empty()) return;
  sort_in_memory();
  if (run_handle_ == 0) {
    platform::DosFile file;
    platform::DosStatus status = platform::DosFile::create(run_path_, file, platform::ShareMode::kDenyAll);
    if (!status) fail(status.error);
    run_handle_ = file_engine(runtime_).registry.enter(run_path_, file, -1);
    if (run_handle_ == 0) fail(kInvalidData);
  }
  Run run;
  run.offset = static_cast<std::uint32_t>(run_end_);
  run.left = static_cast<std::uint16_t>(order_.size());
  // The run goes out in pieces, so that the sorted copy never doubles the array's memory.
  OpenFileEntry* run_file = file_engine(runtime_).registry.find(run_handle_);
  std::vector<std::uint8_t> piece;
  piece.reserve(kSpillPieceEntries * entry_size());
  // A full run of 65,535 entries takes 16 pieces, the last with 4,095.
  for (std::size_t first = 0; first < order_.size(); first += kSpillPieceEntries) {
    piece.clear();
    std::size_t last = std::min(order_.size(), first + kSpillPieceEntries);
    for (std::size_t i = first; i < last; ++i) piece.insert(piece.end(), entry(order_[i]), entry(order_[i]) + entry_size());
    platform::DosStatus status = run_file->file.write_at(run_end_, piece.data(), piece.size());
    if (!status) fail(status.error);
    run_end_ += piece.size();
  }
  runs_.push_back(std::move(run));
  entries_.clear();
  order_.clear();
}

void SortRuns::finish() {
  if (runs_.empty()) {
    sort_in_memory();
  } else {
    // With a limit of 4, ten entries end up as runs of 4, 4 and 2.
    spill();
  }
}

const std::uint8_t* SortRuns::head(Run& run) {
  // The buffer is tested before `left`, which counts only entries still in the file and may be 0
  // while buffered ones wait. A run of 600 is read as 256, 256 and 88.
  if (run.taken < run.buffered) return run.buffer.data() + run.taken * entry_size();
  if (run.left == 0) return nullptr;
  std::size_t want = std::min<std::size_t>(run.left, kReadAhead);
  run.buffer.resize(want * entry_size());
  if (read_at(runtime_, run_handle_, run.offset, run.buffer) < run.buffer.size()) fail(kInvalidData);
  run.offset += static_cast<std::uint32_t>(run.buffer.size());
  run.left = static_cast<std::uint16_t>(run.left - want);
  run.taken = 0;
  run.buffered = want;
  return run.buffer.data();
}

void SortRuns::next(std::uint32_t& record, std::span<std::uint8_t> value) {
  const std::uint8_t* chosen = nullptr;
  if (runs_.empty()) {
    chosen = entry(order_[next_in_memory_++]);
  } else {
    Run* from = nullptr;
    for (Run& run : runs_) {
      const std::uint8_t* candidate = head(run);
      if (candidate == nullptr) continue;
      // Strictly less, so an equal entry in a later run does not displace the earlier one.
      if (chosen == nullptr || sort_entry_less({candidate, entry_size()}, {chosen, entry_size()})) {
        chosen = candidate;
        from = &run;
      }
    }
    if (from == nullptr) fail(kInvalidData);
    // Taking only advances the index, so `chosen` still points to valid bytes; the buffer is not
    // refilled before the next call.
    ++from->taken;
  }
  record = read_u32(chosen);
  std::memcpy(value.data(), chosen + 4, key_length_);
}

}  // namespace qvx::files

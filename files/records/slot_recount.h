// The slot recount of BUILD: the record file's counts taken from its slots rather than from its
// header, so that a header left stale by a stopped program, a copy or a disk that cut the file short
// is written true again before the keys are rebuilt from the slots.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

// What the recount found and mended.
struct SlotRecount {
  std::uint32_t header_slots = 0;  // the slot count the header gave
  std::uint32_t slots = 0;         // the slots lying wholly in the file, now the slot count
  std::uint64_t cut_bytes = 0;     // bytes of a trailing partial slot, cut off the file
  std::uint32_t relinked = 0;      // deleted slots whose free-chain link was rewritten
  bool header_rewritten = false;   // the header's counts, highest, lowest, free head or lock word were wrong

  bool mended() const { return header_rewritten || cut_bytes != 0 || relinked != 0; }
};

// The size the header promises: slot-1 offset plus slot count x record length.
std::uint64_t expected_file_size(const FileControlBlock& file);

// Counts the slots lying wholly in the file, cuts a trailing partial slot, counts the live and
// deleted slots, finds the highest and lowest live record, and makes the free-record chain hold
// every deleted slot exactly once (the chain as it stands, as far as it is sound, then the deleted
// slots it misses in slot order). What differs is written back, the header last (with a lock word
// of 0, so that a word another program left set is cleared too); a read-only file
// is recounted in memory only. A file shorter than its descriptor area is fatal 36 naming it.
// REQUIRES: the file is open for this program alone.
SlotRecount recount_slots(Runtime& runtime, FileControlBlock& file);

}  // namespace qvx::files

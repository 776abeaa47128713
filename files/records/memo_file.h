// Memo files: the long text of a record kept outside its slot, in a chain of 256-byte blocks whose
// first block the slot's link names. The record statements read a memo after GET, NEXT and PREVIOUS,
// write one on ADD, rewrite it in place on PUT and free it on DELETE.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr std::size_t kMemoHeaderSize = 6;
inline constexpr std::size_t kMemoBlockSize = 256;
inline constexpr std::size_t kMemoTextSize = 252;
inline constexpr int kInvalidMemoFile = 60;

// The runtime state of a file's memo (kept with its DK_MEMO declaration).
struct MemoControlBlock {
  int handle = 0;  // registry handle of the memo file
  // CRC-16/ARC of the memo buffer as last read or written.
  std::uint16_t crc = 0;
  // Copy of the memo file header.
  std::array<std::uint8_t, kMemoHeaderSize> header{};
  // The memo buffer (the declared memo length) in the data block.
  std::span<std::uint8_t> buffer;
};

// The 6 bytes of a new memo file: "M3" and an empty free-block list.
std::array<std::uint8_t, kMemoHeaderSize> new_memo_file_header();

// Each returns 0, or -1 with the runtime's error code set to 60 when a block or the header came back
// short or a chain or the free list is damaged (out of range, looping); the calling statement turns
// -1 into a fatal error.

// Fills the memo buffer from the record's chain (blanks for a deleted record or a link of 0).
int memo_read(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, const RecordPrefix& prefix);

// Writes the memo buffer as a new chain and stores its first block in prefix.link (0 for a blank memo).
int memo_write(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix);

// PUT's update: nothing when the buffer's CRC is unchanged; otherwise the old chain is overwritten in
// place, shortened (the rest freed) or lengthened with blocks appended at the end of the file.
int memo_rewrite(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix);

// Puts the record's chain on the front of the free-block list (in reverse chain order) and sets
// prefix.link to 0.
int memo_free(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix);

}  // namespace qvx::files

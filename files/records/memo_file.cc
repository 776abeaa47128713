// Memo file layout:
//
//   MemoFileHeader, 6 bytes at offset 0:
//     0  2  signature "M3"
//     2  4  first block of the free-block list, 0 = empty
//   MemoBlock n (n >= 1), 256 bytes at 6 + (n - 1) x 256:
//     0  4  next block of the chain (of the free list for a free block), 0 = last
//     4 252 text; after the text in the last block of a chain the bytes are 0
//
// The text is scrambled with the owner key under ATTR_ENCRYPT; the next-block number never is.
// A memo is stored up to its last non-blank character; a blank memo has no blocks.
#include "files/records/memo_file.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/values/little_endian.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/records/crc16.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

using Block = std::array<std::uint8_t, kMemoBlockSize>;

std::uint64_t block_offset(std::uint32_t n) { return kMemoHeaderSize + std::uint64_t{n - 1} * kMemoBlockSize; }

int damaged(Runtime& runtime) {
  runtime.error_code = kInvalidMemoFile;
  return -1;
}

std::size_t text_length(std::span<const std::uint8_t> buffer) {
  std::size_t t = buffer.size();
  while (t > 0 && buffer[t - 1] == ' ') --t;
  return t;
}

// One memo operation on the file: header, block count and the blocks allocated so far.
class MemoEdit {
 public:
  MemoEdit(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo)
      : runtime_(runtime), file_(file), memo_(memo) {}

  // Reads the header and the file size; false when either is damaged.
  bool begin();
  std::uint32_t free_head() const { return read_u32(memo_.header.data() + 2); }
  void set_free_head(std::uint32_t n) { write_u32(memo_.header.data() + 2, n); }
  void write_header() { logged_write(runtime_, memo_.handle, 0, memo_.header); }
  // The number of the next block appended at the end of the file.
  std::uint32_t next_appended() const { return blocks_ + 1; }
  // Takes the next appended block, zero-padding a short last block first.
  std::uint32_t append_block();
  bool in_range(std::uint32_t n) const { return n >= 1 && n <= blocks_; }
  // Reads the next-block number of block n; false when the block is out of range or short.
  bool read_next(std::uint32_t n, std::uint32_t& next);
  // Collects the chain starting at n; false when it leaves the file or loops.
  bool collect_chain(std::uint32_t n, std::vector<std::uint32_t>& chain);
  // Writes the next-block number of block n.
  void write_next(std::uint32_t n, std::uint32_t next);
  // Writes block n with `next` and the text part.
  void write_block(std::uint32_t n, std::uint32_t next, std::span<const std::uint8_t> text);

 private:
  Runtime& runtime_;
  const FileControlBlock& file_;
  MemoControlBlock& memo_;
  std::uint64_t size_ = 0;
  std::uint32_t blocks_ = 0;  // whole or partial blocks in the file
};

bool MemoEdit::begin() {
  if (read_at(runtime_, memo_.handle, 0, memo_.header) < kMemoHeaderSize) return false;
  if (memo_.header[0] != 'M' || memo_.header[1] != '3') return false;
  size_ = file_size(runtime_, memo_.handle);
  if (size_ < kMemoHeaderSize) return false;
  std::uint64_t body = size_ - kMemoHeaderSize;
  std::uint64_t blocks = (body + kMemoBlockSize - 1) / kMemoBlockSize;
  if (blocks >= UINT32_MAX) return false;
  blocks_ = static_cast<std::uint32_t>(blocks);
  return true;
}

std::uint32_t MemoEdit::append_block() {
  std::uint64_t body = size_ - kMemoHeaderSize;
  if (body % kMemoBlockSize != 0) {
    std::vector<std::uint8_t> padding(kMemoBlockSize - body % kMemoBlockSize, 0);
    logged_write(runtime_, memo_.handle, size_, padding);
    size_ += padding.size();
  }
  std::uint32_t n = static_cast<std::uint32_t>((size_ - kMemoHeaderSize) / kMemoBlockSize + 1);
  size_ += kMemoBlockSize;
  blocks_ = n;
  return n;
}

bool MemoEdit::read_next(std::uint32_t n, std::uint32_t& next) {
  if (!in_range(n)) return false;
  std::uint8_t bytes[4];
  if (read_at(runtime_, memo_.handle, block_offset(n), bytes) < sizeof bytes) return false;
  next = read_u32(bytes);
  return true;
}

bool MemoEdit::collect_chain(std::uint32_t n, std::vector<std::uint32_t>& chain) {
  std::set<std::uint32_t> seen;
  while (n != 0) {
    if (!seen.insert(n).second) return false;
    chain.push_back(n);
    if (!read_next(n, n)) return false;
  }
  return true;
}

void MemoEdit::write_next(std::uint32_t n, std::uint32_t next) {
  std::uint8_t bytes[4];
  write_u32(bytes, next);
  logged_write(runtime_, memo_.handle, block_offset(n), bytes);
}

void MemoEdit::write_block(std::uint32_t n, std::uint32_t next, std::span<const std::uint8_t> text) {
  Block block{};
  write_u32(block.data(), next);
  std::memcpy(block.data() + 4, text.data(), text.size());
  if ((file_.attributes & ATTR_ENCRYPT) != 0) scramble(std::span(block).subspan(4), file_.owner_key);
  logged_write(runtime_, memo_.handle, block_offset(n), block);
  if (n > blocks_) blocks_ = n;
}

// Frees the chain starting at `first`: each block's next becomes the free-list head and the block
// the new head. The chain is walked first, so a damaged one changes nothing.
int free_chain(Runtime& runtime, MemoEdit& edit, std::uint32_t first) {
  std::vector<std::uint32_t> chain;
  if (!edit.collect_chain(first, chain)) return damaged(runtime);
  for (std::uint32_t n : chain) {
    edit.write_next(n, edit.free_head());
    edit.set_free_head(n);
  }
  return 0;
}

}  // namespace

std::array<std::uint8_t, kMemoHeaderSize> new_memo_file_header() { return {'M', '3', 0, 0, 0, 0}; }

int memo_read(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, const RecordPrefix& prefix) {
  std::fill(memo.buffer.begin(), memo.buffer.end(), ' ');
  memo.crc = crc16_arc(memo.buffer);
  if ((prefix.status & REC_DELETED) != 0 || prefix.link == 0) return 0;
  std::size_t remaining = memo.buffer.size();
  std::size_t position = 0;
  std::uint32_t n = prefix.link;
  while (true) {
    Block block{};
    if (n == 0 || read_at(runtime, memo.handle, block_offset(n), block) < kMemoBlockSize) return damaged(runtime);
    std::span<std::uint8_t> text = std::span(block).subspan(4);
    if ((file.attributes & ATTR_ENCRYPT) != 0) scramble(text, file.owner_key);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == 0; --i) text[i - 1] = ' ';
    std::size_t part = std::min(remaining, kMemoTextSize);
    std::memcpy(memo.buffer.data() + position, text.data(), part);
    std::uint32_t next = read_u32(block.data());
    if (remaining <= kMemoTextSize || next == 0) break;
    position += kMemoTextSize;
    remaining -= kMemoTextSize;
    n = next;
  }
  memo.crc = crc16_arc(memo.buffer);
  return 0;
}

int memo_write(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix) {
  memo.crc = crc16_arc(memo.buffer);
  std::size_t t = text_length(memo.buffer);
  prefix.link = 0;
  if (t == 0) return 0;
  MemoEdit edit(runtime, file, memo);
  if (!edit.begin()) return damaged(runtime);
  bool took_free = false;
  std::set<std::uint32_t> used;
  // The block for the next part: the free list's head, else one appended at the end.
  auto choose = [&](std::uint32_t& n, std::uint32_t& own_next) {
    own_next = 0;
    if (edit.free_head() == 0) {
      n = edit.append_block();
      return true;
    }
    n = edit.free_head();
    if (!used.insert(n).second || !edit.read_next(n, own_next)) return false;
    edit.set_free_head(own_next);
    took_free = true;
    return true;
  };
  std::uint32_t n = 0;
  std::uint32_t own_next = 0;
  if (!choose(n, own_next)) return damaged(runtime);
  prefix.link = n;
  for (std::size_t offset = 0; offset < t;) {
    std::size_t part = std::min(t - offset, kMemoTextSize);
    bool last = offset + part == t;
    std::uint32_t next = last ? 0 : (own_next != 0 ? own_next : edit.next_appended());
    edit.write_block(n, next, std::span<const std::uint8_t>(memo.buffer).subspan(offset, part));
    offset += part;
    if (last) break;
    if (!choose(n, own_next)) return damaged(runtime);
  }
  if (took_free) edit.write_header();
  return 0;
}

int memo_free(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix) {
  MemoEdit edit(runtime, file, memo);
  if (!edit.begin()) return damaged(runtime);
  if (free_chain(runtime, edit, prefix.link) != 0) return -1;
  edit.write_header();
  prefix.link = 0;
  return 0;
}

int memo_rewrite(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, RecordPrefix& prefix) {
  if ((prefix.status & REC_DELETED) != 0) return 0;
  std::uint16_t crc = crc16_arc(memo.buffer);
  if (crc == memo.crc) return 0;
  memo.crc = crc;
  std::size_t t = text_length(memo.buffer);
  if (t == 0) return prefix.link == 0 ? 0 : memo_free(runtime, file, memo, prefix);
  if (prefix.link == 0) return memo_write(runtime, file, memo, prefix);
  MemoEdit edit(runtime, file, memo);
  if (!edit.begin()) return damaged(runtime);
  std::vector<std::uint32_t> old_chain;
  if (!edit.collect_chain(prefix.link, old_chain)) return damaged(runtime);
  std::size_t parts = (t + kMemoTextSize - 1) / kMemoTextSize;
  std::vector<std::uint32_t> blocks(old_chain.begin(), old_chain.begin() + std::min(parts, old_chain.size()));
  for (std::size_t i = 0; i < parts; ++i) {
    if (i == blocks.size()) blocks.push_back(edit.append_block());
    std::uint32_t next = 0;
    if (i + 1 < parts) next = i + 1 < blocks.size() ? blocks[i + 1] : edit.next_appended();
    std::size_t offset = i * kMemoTextSize;
    std::size_t part = std::min(t - offset, kMemoTextSize);
    edit.write_block(blocks[i], next, std::span<const std::uint8_t>(memo.buffer).subspan(offset, part));
  }
  if (old_chain.size() > parts) {
    if (free_chain(runtime, edit, old_chain[parts]) != 0) return -1;
    edit.write_header();
  }
  return 0;
}

}  // namespace qvx::files

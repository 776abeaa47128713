/*
 * Keeps one statement's writes, for all its files together, in the order they are to be made.
 * Adding, overlaying a read and working out a file's future size all walk this one list, and where
 * writes overlap the later one wins.
 */
#include "files/engine/statement_writes.h"

#include <algorithm>

namespace qvx::files {

namespace {
// Ends are exclusive: a write at 0 of 10 bytes does not overlap one at 10.
bool overlaps(const StatementWrites::Write& write, int handle, std::uint64_t offset, std::uint64_t end) {
  return write.handle == handle && write.offset < end && offset < write.end();
}
}  // namespace

void StatementWrites::add(int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  std::uint64_t end = offset + bytes.size();
  // The newest overlapping write decides. After 0-511 and then 100-109, a second write of 0-511 is
  // appended: put in the first one's place, it would be covered by the older bytes of 100-109.
  for (std::size_t i = writes_.size(); i-- > 0;) {
    Write& earlier = writes_[i];
    if (!overlaps(earlier, handle, offset, end)) continue;
    if (earlier.offset == offset && earlier.bytes.size() == bytes.size()) {
      earlier.bytes.assign(bytes.begin(), bytes.end());
      return;
    }
    break;
  }
  writes_.push_back(Write{handle, offset, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

std::size_t StatementWrites::overlay(int handle, std::uint64_t offset, std::span<std::uint8_t> bytes,
                                     std::size_t got) const {
  std::uint64_t end = offset + bytes.size();
  std::size_t known = got;
  // With 100 bytes got at offset 0, a held write of 100-299 raises `known` to 300; one starting at
  // 400 is copied but leaves it at 300, as the gap is unknown.
  for (const Write& write : writes_) {
    if (!overlaps(write, handle, offset, end)) continue;
    std::uint64_t from = std::max(offset, write.offset);
    std::uint64_t to = std::min(end, write.end());
    std::copy(write.bytes.begin() + static_cast<std::ptrdiff_t>(from - write.offset),
              write.bytes.begin() + static_cast<std::ptrdiff_t>(to - write.offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(from - offset));
    // Held writes are made in order, so one that starts within what is known extends it.
    if (from <= offset + known && to > offset + known) known = static_cast<std::size_t>(to - offset);
  }
  return known;
}

std::uint64_t StatementWrites::size_with_writes(int handle, std::uint64_t size) const {
  for (const Write& write : writes_) {
    if (write.handle == handle) size = std::max(size, write.end());
  }
  return size;
}

}  // namespace qvx::files

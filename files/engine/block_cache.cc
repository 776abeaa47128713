/*
 * Keeps block copies in a list ordered by use, with a hash map from each name to its place in the
 * list. A hit or a store moves the block to the front, and trim drops blocks from the back until
 * the count fits. Splicing keeps list iterators valid, so reordering needs no change to the map,
 * but a removal must always touch both containers.
 */
#include "files/engine/block_cache.h"

#include <algorithm>

namespace qvx::files {

// The bound counts whole blocks, rounded down: 512 KiB of 4096-byte blocks gives 128, and less
// than one block keeps nothing.
BlockCache::BlockCache(std::size_t block_size, std::size_t capacity_bytes)
    : block_size_(block_size), capacity_blocks_(capacity_bytes / block_size) {}

void BlockCache::set_capacity(std::size_t capacity_bytes) {
  capacity_blocks_ = capacity_bytes / block_size_;
  trim();
}

const std::vector<std::uint8_t>* BlockCache::find(std::uint64_t tag, std::uint64_t block) {
  auto it = blocks_.find(Name{tag, block});
  if (it == blocks_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->bytes;
}

void BlockCache::store(std::uint64_t tag, std::uint64_t block, std::span<const std::uint8_t> bytes) {
  if (capacity_blocks_ == 0) return;
  Name name{tag, block};
  auto it = blocks_.find(name);
  if (it != blocks_.end()) {
    order_.splice(order_.begin(), order_, it->second);
  } else {
    order_.push_front(Block{name, {}});
    blocks_.emplace(name, order_.begin());
  }
  order_.front().bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), block_size_)));
  trim();
}

void BlockCache::note_write(std::uint64_t tag, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || blocks_.empty()) return;
  std::uint64_t end = offset + bytes.size();
  for (std::uint64_t block = offset / block_size_; block * block_size_ < end; ++block) {
    auto it = blocks_.find(Name{tag, block});
    if (it == blocks_.end()) continue;
    std::vector<std::uint8_t>& copy = it->second->bytes;
    std::uint64_t block_start = block * block_size_;
    std::uint64_t from = std::max(offset, block_start);
    std::uint64_t to = std::min(end, block_start + block_size_);
    std::size_t at = static_cast<std::size_t>(from - block_start);
    // With a copy of 100 bytes, a write starting at byte 200 would leave bytes 100 to 199 unknown,
    // so the copy goes; one starting at byte 100 extends it.
    if (at > copy.size()) {
      order_.erase(it->second);
      blocks_.erase(it);
      continue;
    }
    std::size_t length = static_cast<std::size_t>(to - from);
    if (at + length > copy.size()) copy.resize(at + length);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset), length, copy.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void BlockCache::clear() {
  blocks_.clear();
  order_.clear();
}

void BlockCache::trim() {
  while (blocks_.size() > capacity_blocks_) {
    // The map entry goes first, since its name is read from the list's last block.
    blocks_.erase(order_.back().name);
    order_.pop_back();
  }
}

}  // namespace qvx::files

// A bounded cache of fixed-size blocks of the engine's files, shared by every file of one kind in a
// runtime: the nodes of the key files (blocks of 512 bytes) and the blocks of the data files that
// slot reads go through. Blocks are named by the cache tag of their file's registry entry, which
// is renewed whenever what another program or a rollback wrote may have changed the file, so that
// copies from before simply stop matching and age out. The cache is write-through: every write of
// the engine patches the copies it covers, and the least recently used block goes when it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <vector>

namespace qvx::files {

class BlockCache {
 public:
  // A cache of blocks of `block_size` bytes holding at most `capacity_bytes` of them.
  BlockCache(std::size_t block_size, std::size_t capacity_bytes);

  std::size_t block_size() const { return block_size_; }
  // Changes the bound; blocks beyond it go at once (0 keeps nothing).
  void set_capacity(std::size_t capacity_bytes);

  // The copy of block `block` of the file tagged `tag`, or nullptr; a copy shorter than the block
  // size is the end of the file as it was read. A hit makes the block the most recently used.
  const std::vector<std::uint8_t>* find(std::uint64_t tag, std::uint64_t block);
  // Enters or replaces the copy of a block (at most block_size bytes).
  void store(std::uint64_t tag, std::uint64_t block, std::span<const std::uint8_t> bytes);
  // Patches every copy the write of `bytes` at `offset` of the file covers; a copy that the write
  // would leave with a gap before its new bytes is dropped.
  void note_write(std::uint64_t tag, std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Forgets every copy.
  void clear();

  std::size_t size() const { return blocks_.size(); }
  // Lookups answered from memory and from the file since the cache was made.
  std::uint64_t hits() const { return hits_; }
  std::uint64_t misses() const { return misses_; }

 private:
  struct Name {
    std::uint64_t tag;
    std::uint64_t block;
    bool operator==(const Name&) const = default;
  };
  struct NameHash {
    std::size_t operator()(const Name& name) const { return std::hash<std::uint64_t>()(name.tag * 0x9E3779B97F4A7C15ull ^ name.block); }
  };
  struct Block {
    Name name;
    std::vector<std::uint8_t> bytes;
  };

  void trim();

  std::size_t block_size_;
  std::size_t capacity_blocks_;
  // Most recently used first.
  std::list<Block> order_;
  std::unordered_map<Name, std::list<Block>::iterator, NameHash> blocks_;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
};

}  // namespace qvx::files

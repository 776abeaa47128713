/*
 * Exercises a cache of file blocks looked up by a file's tag and a block number, with a block size
 * and a bound in bytes. Blocks go in through store(), a find() both answers and marks a block as
 * recently used, and note_write() brings cached copies in line with bytes written to the file. The
 * order of calls matters here, since lookups change what is evicted next and what the hit and miss
 * counts say.
 */
#include "files/engine/block_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvx::files {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes filled(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

TEST(BlockCache, KeepsTheMostRecentlyUsedBlocksWithinItsBound) {
  BlockCache cache(16, 3 * 16);
  for (std::uint64_t b = 0; b < 3; ++b) cache.store(1, b, filled(16, static_cast<std::uint8_t>(b)));
  ASSERT_NE(cache.find(1, 0), nullptr);  // block 0 is now the most recent
  // The bound of 48 bytes holds three blocks, so the fourth pushes out block 1, the least recently
  // used since the lookup of block 0.
  cache.store(1, 3, filled(16, 3));
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find(1, 1), nullptr);
  EXPECT_NE(cache.find(1, 0), nullptr);
  EXPECT_NE(cache.find(1, 3), nullptr);
  EXPECT_EQ(cache.find(2, 0), nullptr) << "another file's block 0";
  // Block 3 was the last one found, so it is the one that stays when there is room for 16 bytes.
  cache.set_capacity(16);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_NE(cache.find(1, 3), nullptr);
  cache.set_capacity(0);
  cache.store(1, 5, filled(16, 5));
  EXPECT_EQ(cache.size(), 0u);
}

// A write patches the copies it covers, grows a copy that ends where the write starts or inside it,
// and drops one that it would leave with a gap.
TEST(BlockCache, WritesPatchTheCopiesTheyCover) {
  struct Case {
    const char* name;
    std::size_t copy_length;  // of block 1 (bytes 16-31)
    std::uint64_t offset;
    std::size_t length;
    bool kept;
    std::size_t length_after;
  };
  const Case cases[] = {
      {"inside", 16, 18, 4, true, 16},
      {"across two blocks", 16, 12, 8, true, 16},
      {"over the whole block and beyond", 16, 10, 30, true, 16},
      {"grows a short copy from its end", 6, 22, 4, true, 10},
      {"grows a short copy from inside", 6, 20, 10, true, 14},
      {"leaves a gap after a short copy", 6, 24, 2, false, 0},
      {"elsewhere", 16, 40, 8, true, 16},
  };
  for (const Case& c : cases) {
    BlockCache cache(16, 1024);
    cache.store(7, 1, filled(c.copy_length, 0xAA));
    Bytes write = filled(c.length, 0x55);
    cache.note_write(7, c.offset, write);
    const Bytes* copy = cache.find(7, 1);
    ASSERT_EQ(copy != nullptr, c.kept) << c.name;
    if (copy == nullptr) continue;
    ASSERT_EQ(copy->size(), c.length_after) << c.name;
    // Bytes outside the write must keep the old 0xAA, so a copy replaced or shifted as a whole
    // fails too.
    for (std::size_t i = 0; i < copy->size(); ++i) {
      std::uint64_t at = 16 + i;
      bool written = at >= c.offset && at < c.offset + c.length;
      EXPECT_EQ((*copy)[i], written ? 0x55 : 0xAA) << c.name << " byte " << i;
    }
  }
}

TEST(BlockCache, AWriteToAnotherTagChangesNothing) {
  BlockCache cache(16, 1024);
  cache.store(1, 0, filled(16, 1));
  cache.note_write(2, 0, filled(16, 9));
  EXPECT_EQ((*cache.find(1, 0))[0], 1);
  EXPECT_EQ(cache.hits(), 1u);
  EXPECT_EQ(cache.find(2, 0), nullptr);
  EXPECT_EQ(cache.misses(), 1u);
}

}  // namespace
}  // namespace qvx::files

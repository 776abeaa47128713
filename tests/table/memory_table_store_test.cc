/*
 * Exercises the store beneath a memory table: a ring of nodes in managed memory, linked both ways,
 * whose header doubles as the end marker. Inserting before the header therefore appends, and a
 * walk in either direction stops when it reaches the header again. Entries go in and come out at a
 * fixed length, while a node holds only the bytes up to the last one that is not a space. The
 * fixture owns the memory manager, so a test can limit the heap, compare its statistics, or place
 * the blocks in a swap area.
 */
#include "table/table_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/environment.h"
#include "core/runtime/memory_manager.h"
#include "tests/core/scratch_directory.h"

namespace qvx {
namespace {

using Entries = std::vector<std::string>;

class TableStoreTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kEntryLength = 8;

  screen::TableStore make_store() {
    const VmHandle header = screen::TableStore::create(memory, kEntryLength);
    EXPECT_NE(header, kNoVmHandle);
    return screen::TableStore(memory, header);
  }

  // The store takes entries of exactly kEntryLength bytes, so shorter text is filled up with
  // spaces.
  static std::vector<std::uint8_t> entry(const std::string& text) {
    std::string padded = text;
    padded.resize(kEntryLength, ' ');
    return {padded.begin(), padded.end()};
  }

  // The entries front to back, and back to front reversed, which must agree.
  Entries entries(screen::TableStore& store) {
    Entries forward, backward;
    std::vector<std::uint8_t> buffer(kEntryLength);
    for (VmHandle node = store.first(); !store.is_end(node); node = store.next(node)) {
      store.read_entry(node, buffer);
      forward.emplace_back(buffer.begin(), buffer.end());
    }
    for (VmHandle node = store.last(); !store.is_end(node); node = store.previous(node)) {
      store.read_entry(node, buffer);
      // Inserting at the front undoes the backward walk, so the two lists differ if a previous
      // link disagrees with the next links.
      backward.emplace(backward.begin(), buffer.begin(), buffer.end());
    }
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), store.count());
    return forward;
  }

  // The figure is expected to fall while the store holds heap blocks and to return to its old
  // value once they are released.
  std::uint64_t heap_free() const { return memory.statistics().heap.total; }

  MemoryManager memory;
};

TEST_F(TableStoreTest, AnEmptyStoreIsItsOwnEndMarker) {
  screen::TableStore store = make_store();
  EXPECT_EQ(store.count(), 0);
  EXPECT_EQ(store.entry_length(), kEntryLength);
  EXPECT_TRUE(store.is_end(store.first()));
  EXPECT_TRUE(store.is_end(store.last()));
  EXPECT_TRUE(entries(store).empty());
}

TEST_F(TableStoreTest, InsertsRemovalsAndWalksKeepTheRingLinkedBothWays) {
  screen::TableStore store = make_store();
  const VmHandle b = store.insert_before(store.header(), entry("B"));
  const VmHandle d = store.insert_before(store.header(), entry("D"));
  store.insert_before(b, entry("A"));
  const VmHandle c = store.insert_before(d, entry("C"));
  EXPECT_EQ(entries(store), (Entries{"A       ", "B       ", "C       ", "D       "}));
  // With A, B, C, D in the ring, two steps from A reach C, two steps back from D reach B, and one
  // step past D lands on the header.
  EXPECT_EQ(store.walk(store.first(), 2), c);
  EXPECT_EQ(store.walk(d, -2), b);
  EXPECT_TRUE(store.is_end(store.walk(d, 1)));
  store.remove(c);
  store.remove(store.first());
  EXPECT_EQ(entries(store), (Entries{"B       ", "D       "}));
  store.remove(d);
  store.remove(b);
  EXPECT_TRUE(entries(store).empty());
  EXPECT_TRUE(store.is_end(store.first()));
}

TEST_F(TableStoreTest, EntriesAreStoredWithoutTheirTrailingSpaces) {
  screen::TableStore store = make_store();
  const struct {
    std::string text;
    // Only spaces at the end are dropped: the leading and inner spaces of " A B" count, giving 4,
    // and the byte 1 after a space is not a space, so it keeps all four bytes.
    std::uint16_t stored;
  } cases[] = {{"", 0}, {"A", 1}, {" A B", 4}, {"ABCDEFGH", 8}, {"AB \x01", 4}};
  for (const auto& c : cases) {
    const VmHandle node = store.insert_before(store.header(), entry(c.text));
    EXPECT_EQ(store.stored_length(node), c.stored) << c.text;
    // The x filling shows that the read writes the dropped spaces back instead of leaving the tail
    // of the buffer alone.
    std::vector<std::uint8_t> buffer(kEntryLength, 'x');
    store.read_entry(node, buffer);
    EXPECT_EQ(buffer, entry(c.text)) << c.text;
  }
  EXPECT_EQ(screen::stored_length_of(entry("   ")), 0);
}

TEST_F(TableStoreTest, PartsOfAnEntryPastItsStoredBytesReadAsSpaces) {
  screen::TableStore store = make_store();
  const VmHandle node = store.insert_before(store.header(), entry("ABCD"));
  const struct {
    // The node holds 4 of the 8 bytes, so a part may lie inside them, straddle their end, as 2 to
    // 5 does, or lie wholly beyond them.
    std::uint32_t offset, length;
    std::string expected;
  } cases[] = {{0, 2, "AB"}, {2, 4, "CD  "}, {4, 4, "    "}, {7, 1, " "}, {3, 1, "D"}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> part(c.length, 'x');
    store.read_part(node, c.offset, part);
    EXPECT_EQ(std::string(part.begin(), part.end()), c.expected) << c.offset;
  }
}

TEST_F(TableStoreTest, ARewriteOfTheSameStoredLengthStaysInPlaceAndAnotherLengthReplacesTheNode) {
  screen::TableStore store = make_store();
  store.insert_before(store.header(), entry("A"));
  const VmHandle middle = store.insert_before(store.header(), entry("BB"));
  store.insert_before(store.header(), entry("C"));
  EXPECT_EQ(store.rewrite(middle, entry("XY")), middle);
  // Going from two stored bytes to four needs another node, linked in at the same place. The
  // returned handle has to be used from here on, as the next rewrite does.
  const VmHandle longer = store.rewrite(middle, entry("XYZW"));
  EXPECT_NE(longer, middle);
  const VmHandle shorter = store.rewrite(longer, entry("Q"));
  EXPECT_EQ(store.stored_length(shorter), 1);
  EXPECT_EQ(entries(store), (Entries{"A       ", "Q       ", "C       "}));
  EXPECT_EQ(store.count(), 3);
}

TEST_F(TableStoreTest, WithoutMemoryNothingChanges) {
  screen::TableStore store = make_store();
  const VmHandle node = store.insert_before(store.header(), entry("AB"));
  // With the limit at 0 new blocks are refused, but those already held stay usable. The failed
  // rewrite must leave the old node linked, since the next one writes into it.
  memory.set_heap_limit(0);
  EXPECT_EQ(store.insert_before(store.header(), entry("C")), kNoVmHandle);
  EXPECT_EQ(store.rewrite(node, entry("ABC")), kNoVmHandle);
  EXPECT_EQ(store.rewrite(node, entry("XY")), node) << "a rewrite in place needs no memory";
  EXPECT_EQ(entries(store), (Entries{"XY      "}));
  EXPECT_EQ(screen::TableStore::create(memory, 4), kNoVmHandle);
}

TEST_F(TableStoreTest, RelinkPutsTheNodesInTheGivenOrder) {
  screen::TableStore store = make_store();
  std::vector<VmHandle> nodes;
  for (const char* text : {"A", "B", "C", "D", "E"}) nodes.push_back(store.insert_before(store.header(), entry(text)));
  store.relink(std::vector<VmHandle>{nodes[4], nodes[1], nodes[3], nodes[0], nodes[2]});
  EXPECT_EQ(entries(store), (Entries{"E       ", "B       ", "D       ", "A       ", "C       "}));
}

TEST_F(TableStoreTest, DestroyGivesEveryBlockBack) {
  const std::uint64_t before = heap_free();
  screen::TableStore store = make_store();
  // On the empty store first() is the header, so the first insert needs no special case; the later
  // ones each go to the front.
  for (int i = 0; i < 40; ++i) store.insert_before(store.first(), entry(std::to_string(i)));
  EXPECT_LT(heap_free(), before);
  store.destroy();
  EXPECT_EQ(heap_free(), before);
}

TEST_F(TableStoreTest, EntriesMayLiveInASwapArea) {
  testing::ScratchDirectory directory;
  memory.prepare_areas(MapEnvironment({{"QVXVM0", directory.path() + ",16"}}), 7);
  ASSERT_TRUE(memory.area(0).present());
  // Measured after the area is prepared, so that only blocks taken for the store could change the
  // figure.
  const std::uint64_t heap_before = heap_free();
  screen::TableStore store = make_store();
  for (const char* text : {"ONE", "TWO", "THREE"}) store.insert_before(store.header(), entry(text));
  EXPECT_EQ(heap_free(), heap_before) << "every block came from the swap area";
  EXPECT_EQ(entries(store), (Entries{"ONE     ", "TWO     ", "THREE   "}));
  // The store's blocks lie in the area, so they are given back before the area is released.
  store.destroy();
  memory.release_areas();
}

}  // namespace
}  // namespace qvx

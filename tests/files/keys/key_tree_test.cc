// The shapes the insertion and deletion steps produce, case by case, and the file's key position
// through them.
#include "files/keys/key_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/engine/file_io.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test owns one key and one file block. The insert and remove helpers pass `file` along with
// the key, so every tree change can also correct the position kept in that file.
class KeyTreeTest : public EngineFixture {
 protected:
  // The declaration number 3 is what position_on later stores in file.order_target, which ties the
  // file's order to this key.
  void make_key(std::uint16_t length, std::uint8_t flags) {
    create_key("T.K01", string_key(length, flags), key);
    key.declaration = 3;
  }
  // Blank-pads the text to the full key length. The copy has no bound of its own, so the text must
  // not be longer than the key.
  Bytes value(const std::string& text) const {
    Bytes bytes(key.key_length(), ' ');
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
  }
  // Six zero-padded digits make byte order equal numeric order: 7 becomes 000007 and 36 becomes
  // 000036. The key therefore needs a length of at least 6.
  Bytes number_value(int n) const {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", n);
    return value(text);
  }
  void insert(int n, std::uint32_t record) { key_insert_entry(runtime, key, file, record, number_value(n)); }
  void remove(int n, std::uint32_t record) { key_delete_entry(runtime, key, file, record, number_value(n)); }
  KeyNode node(std::uint32_t n) { return get_node(runtime, key, n); }
  // The streamed problems.front() is evaluated only when the check fails, so it is not reached
  // with an empty vector.
  void expect_sound() {
    std::vector<std::string> problems = check_key_tree(runtime, key);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  // Puts the file on one entry as if it had been read in key order. The position holds a copy of
  // the node's bytes beside the node number and index, so later tree changes can make the copy
  // stale; the position tests below depend on that.
  void position_on(int n, std::uint32_t record) {
    file.order = kKeyOrder;
    file.order_target = key.declaration;
    SearchResult found = key_search(runtime, key, number_value(n), record);
    ASSERT_EQ(found.code, SR_EXACT);
    file.key_position.node = found.node.bytes();
    file.key_position.node_number = found.node_number;
    file.key_position.index = static_cast<std::uint8_t>(found.index);
    file.position = record;
  }

  KeyControlBlock key;
  FileControlBlock file;
};

// An entry is the key value plus a 4-byte pointer. With length 10 that is 14 bytes and 35 entries
// take 490 of a node's 512 bytes; with length 20 it is 24 bytes and 20 entries take 480. One more
// entry would fill 504 bytes in either case, which is too many beside the node's other fields.
TEST_F(KeyTreeTest, EntriesPerNodeFollowTheKeyLength) {
  make_key(10, KF_NULLS);
  EXPECT_EQ(key.max_entries, 35);
  EXPECT_EQ(key.entry_length(), 14u);
  KeyControlBlock wide;
  create_key("T.K02", string_key(20, KF_NULLS), wide);
  EXPECT_EQ(wide.max_entries, 20);
}

// Even without entries a search names a place: node 1, index 0, which is where the first entry
// would go. Record 0 stands for no record.
TEST_F(KeyTreeTest, EmptyKeySearchEndsAtTheFirstLeaf) {
  make_key(10, KF_NULLS);
  SearchResult result = key_search(runtime, key, value("A"), std::nullopt);
  EXPECT_EQ(result.code, SR_END);
  EXPECT_EQ(result.node_number, 1u);
  EXPECT_EQ(result.index, 0u);
  EXPECT_EQ(result.record, 0u);
}

// The search reports the code inside its result, while the insertion returns it directly.
TEST_F(KeyTreeTest, ClosedKeyGivesFileNotOpen) {
  make_key(10, KF_NULLS);
  key.open = 0;
  EXPECT_EQ(key_search(runtime, key, value("A"), std::nullopt).error, 37);
  EXPECT_EQ(key_insert(runtime, key, 1, file), 37);
}

TEST_F(KeyTreeTest, AscendingInsertionsAppendAndSplitOffANewRoot) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 35; ++i) insert(i, i);
  EXPECT_EQ(key.levels, 1);
  EXPECT_EQ(node(1).count(), 35u);
  // The 36th value is above everything in the full leaf, so it goes alone into new leaf 2 and node
  // 1 keeps its 35 entries. Root 3 is made last, which is why the root has the highest number
  // here.
  insert(36, 36);
  EXPECT_EQ(key.levels, 2);
  EXPECT_EQ(key.nodes, 3u);
  EXPECT_EQ(key.root, 3u);
  EXPECT_EQ(key.last_leaf, 2u);
  EXPECT_EQ(node(2).count(), 1u);
  EXPECT_EQ(node(3).count(), 2u);
  EXPECT_EQ(node(1).parent(), 3u);
  EXPECT_EQ(node(2).parent(), 3u);
  // The old root leaf still takes appends' high keys correctly after the split.
  expect_sound();
  EXPECT_EQ(key.first_record, 1u);
  EXPECT_EQ(key.last_record, 36u);
}

TEST_F(KeyTreeTest, FullLeafWithRoomOnTheLeftRotatesInsteadOfSplitting) {
  make_key(10, KF_NULLS);
  // Ascending insertion leaves 10 to 350 in leaf 1 and 360 alone in leaf 2.
  for (int i = 1; i <= 36; ++i) insert(i * 10, i);
  remove(10, 1);  // room in the left leaf
  for (int i = 0; i < 1; ++i) insert(365, 100);
  ASSERT_EQ(node(2).count(), 2u);
  KeyNode left = node(1);
  ASSERT_EQ(left.count(), 34u);
  // Fill the right leaf to 35 entries.
  for (int i = 0; i < 33; ++i) insert(370 + i, 200 + i);
  ASSERT_EQ(node(2).count(), 35u);
  std::uint32_t nodes = key.nodes;
  // Leaf 2 holds 360, 365 and 370 to 402. The value 362 belongs at index 1, so 360 moves to leaf 1
  // and becomes its high value. Both leaves end with 35 entries and no node is added.
  insert(362, 300);  // into the full right leaf after its first entry, which moves left
  EXPECT_EQ(key.nodes, nodes);
  KeyNode rotated = node(1);
  EXPECT_EQ(rotated.count(), 35u);
  EXPECT_EQ(node(2).count(), 35u);
  EXPECT_EQ(Bytes(rotated.high_value().begin(), rotated.high_value().end()), number_value(360));
  expect_sound();
}

// The new node is put on the left and node 1 stays as the right half, so node 1 is no longer the
// first leaf afterwards. Node 2 gets 5 and 10 to 170, node 1 keeps 180 to 350, and the sibling
// links must join them in that order.
TEST_F(KeyTreeTest, SplittingAFullLeafPutsHalfInANewLeftNode) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 35; ++i) insert(i * 10, i);
  insert(5, 100);  // index 0 of the full root leaf: no left neighbour, so it splits
  ASSERT_EQ(key.levels, 2);
  KeyNode left = node(2);
  KeyNode right = node(1);
  EXPECT_EQ(left.count(), 18u);  // 17 moved and the new entry
  EXPECT_EQ(right.count(), 18u);
  EXPECT_EQ(left.next(), 1u);
  EXPECT_EQ(right.previous(), 2u);
  EXPECT_EQ(left.pointer(0), 100u);
  expect_sound();
  EXPECT_EQ(key.first_record, 100u);
}

TEST_F(KeyTreeTest, EqualValuesStayInRecordOrderAcrossLeaves) {
  make_key(10, KF_NULLS | KF_DUPLICATES);
  // Records run downwards from 200 to 2, 67 entries in all, so each one belongs before all the
  // earlier ones. That is more than one leaf's 35 and forces splits inside a single run of equal
  // values.
  for (int r = 200; r > 0; r -= 3) key_insert_entry(runtime, key, file, static_cast<std::uint32_t>(r), value("SAME"));
  expect_sound();
  ASSERT_GT(key.levels, 1);
  std::uint32_t previous = 0;
  for (std::uint32_t n = 1; n <= key.entries; ++n) {
    SearchResult entry = key_find_ordinal(runtime, key, n);
    ASSERT_EQ(entry.code, SR_EXACT);
    EXPECT_GT(entry.record, previous);
    previous = entry.record;
  }
  EXPECT_EQ(key_find_ordinal(runtime, key, key.entries + 1).code, SR_END);
}

// With a record number the search compares value and record together: 10 falls between 9 and 12
// and stops at 12, and 13 lies past the last entry. Without one it stops at the first of the equal
// values, record 5.
TEST_F(KeyTreeTest, SearchWithRecordNumberFindsTheRightDuplicate) {
  make_key(10, KF_NULLS | KF_DUPLICATES);
  for (std::uint32_t r : {5u, 9u, 12u}) key_insert_entry(runtime, key, file, r, value("X"));
  EXPECT_EQ(key_search(runtime, key, value("X"), 9).code, SR_EXACT);
  SearchResult between = key_search(runtime, key, value("X"), 10);
  EXPECT_EQ(between.code, SR_GREATER);
  EXPECT_EQ(between.record, 12u);
  EXPECT_EQ(key_search(runtime, key, value("X"), 13).code, SR_END);
  EXPECT_EQ(key_search(runtime, key, value("X"), std::nullopt).record, 5u);
}

TEST_F(KeyTreeTest, DeletingEveryEntryLeavesAnEmptyKeyAndAZeroRoot) {
  make_key(10, KF_NULLS);
  // 211 is prime, so the 200 products give 200 different values in a scattered order, and the
  // deletions meet first, middle and last entries of leaves.
  for (int i = 1; i <= 200; ++i) insert((i * 37) % 211, i);
  for (int i = 1; i <= 200; ++i) {
    remove((i * 37) % 211, i);
    expect_sound();
  }
  EXPECT_EQ(key.entries, 0u);
  EXPECT_EQ(key.first_record, 0u);
  EXPECT_EQ(key.last_record, 0u);
  EXPECT_EQ(key.levels, 1);
  EXPECT_EQ(node(key.root).bytes(), NodeBytes{});
  // Nothing was reused: the node count stays.
  EXPECT_GT(key.nodes, 1u);
  // The emptied tree must still accept an entry, although its root need not be node 1 any more.
  insert(7, 7);
  expect_sound();
}

// The parent entry for a leaf repeats the leaf's highest value. Removing 350 makes 340 the highest
// in leaf 1, and the root's entry 0 has to follow, or searches would be guided by a value that is
// gone.
TEST_F(KeyTreeTest, DeletingALeafsLastEntryLowersItsHighKey) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 36; ++i) insert(i * 10, i);
  KeyNode root = node(key.root);
  ASSERT_EQ(Bytes(root.value(0).begin(), root.value(0).end()), number_value(350));
  remove(350, 35);
  root = node(key.root);
  EXPECT_EQ(Bytes(root.value(0).begin(), root.value(0).end()), number_value(340));
  expect_sound();
}

TEST_F(KeyTreeTest, OneEntryLastLeafUnderTwoEntryRootCollapsesTheRoot) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 36; ++i) insert(i, i);
  ASSERT_EQ(key.levels, 2);
  std::uint32_t old_root = key.root;
  // Removing 36 empties leaf 2 and would leave the root with a single child. The tree drops a
  // level instead: leaf 1 becomes the root, and both the old root and leaf 2 are written back as
  // zeros.
  remove(36, 36);
  EXPECT_EQ(key.levels, 1);
  EXPECT_EQ(key.root, 1u);
  EXPECT_EQ(key.last_leaf, 1u);
  EXPECT_EQ(key.last_record, 35u);
  KeyNode emptied = node(old_root);
  EXPECT_EQ(emptied.bytes(), NodeBytes{});
  EXPECT_EQ(node(2).bytes(), NodeBytes{});
  expect_sound();
}

// A missing entry means the tree and the records disagree, so the deletion throws instead of
// returning a code.
TEST_F(KeyTreeTest, MissingEntryToDeleteIsFatal46) {
  make_key(10, KF_NULLS);
  insert(1, 1);
  try {
    remove(2, 2);
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 46);
    EXPECT_EQ(error.message_line(), "UNABLE TO DELETE KEY");
  }
}

TEST_F(KeyTreeTest, IndexesCannotBeDeletedFrom) {
  make_key(10, KF_NULLS | kIndexKind);
  insert(1, 1);
  // The entry and its current value are both in place, so the failure comes from the kind of key
  // (47) and not from a missing entry (46).
  key.current_value = number_value(1);
  try {
    key_delete(runtime, key, file, 1);
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 47);
  }
}

// A blank value is not stored in a key without KF_NULLS, yet the insertion still returns 0. The
// deletion has to apply the same rule and return quietly, since looking for the entry would end in
// fatal error 46.
TEST_F(KeyTreeTest, NullValuesAreLeftOutWithoutNullsFlag) {
  make_key(4, 0);
  std::vector<std::uint8_t> record(4, ' ');
  file.record_buffer = record;
  EXPECT_EQ(key_insert(runtime, key, 1, file), 0);
  EXPECT_EQ(key.entries, 0u);
  set_current_value(runtime, key, record);
  key_delete(runtime, key, file, 1);
  record[0] = 'A';
  EXPECT_EQ(key_insert(runtime, key, 2, file), 0);
  EXPECT_EQ(key.entries, 1u);
}

TEST_F(KeyTreeTest, InsertHintIsUsedOnlyWhereTheEntryBelongs) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 100; ++i) insert(i * 2, i);
  // A failed lookup remembers the leaf where the value would go, and the next insertion uses that
  // hint up and resets it to 0.
  EXPECT_FALSE(key_value_exists(runtime, key, number_value(51)));
  EXPECT_NE(key.insert_hint, 0u);
  insert(51, 500);
  EXPECT_EQ(key.insert_hint, 0u);
  // A stale hint pointing at the wrong leaf does not misplace the entry.
  key.insert_hint = 1;
  // Node 1 holds nothing above 70, while 199 belongs between 198 and 200 in the last leaf. The
  // insertion must test the hinted leaf before using it.
  insert(199, 501);
  expect_sound();
  EXPECT_EQ(key_search(runtime, key, number_value(199), std::nullopt).record, 501u);
}

// Every node except the root is made to name node 1 as its parent. Insertions and deletions must
// then find the real parents on their way down instead of relying on the stored links.
TEST_F(KeyTreeTest, StaleParentLinksWrittenElsewhereStillWork) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 600; ++i) insert((i * 7919) % 1000, i);
  for (std::uint32_t n = 1; n <= key.nodes; ++n) {
    KeyNode damaged = node(n);
    if (damaged.count() == 0) continue;
    damaged.set_parent(n == key.root ? 0 : 1);
    put_node(runtime, key, n, damaged);
  }
  for (int i = 601; i <= 900; ++i) insert((i * 7919) % 1000, i);
  for (int i = 1; i <= 900; i += 2) remove((i * 7919) % 1000, i);
  std::vector<std::string> problems = check_key_tree(runtime, key);
  // Wrong parent links may remain in nodes that were not rewritten, so only other kinds of problem
  // fail the test.
  for (const std::string& problem : problems) EXPECT_NE(problem.find("parent link"), std::string::npos) << problem;
  // 7919 and 1000 share no factor, so the 900 values are all different. Removing the odd steps
  // takes away 450 and leaves 450.
  EXPECT_EQ(key.entries, 450u);
}

TEST_F(KeyTreeTest, PositionCopyFollowsANeighboursSplit) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 36; ++i) insert(i * 10, i);
  position_on(350, 35);  // last entry of leaf 1
  for (int i = 0; i < 34; ++i) insert(351 + i, 100 + i);  // fills leaf 2
  insert(355 + 100, 300);
  // The split puts a new leaf, starting with 351, between leaf 1 and leaf 2. The file's copy of
  // leaf 1 must learn this new neighbour; with the old link the next record would come from leaf 2
  // and skip the new leaf's entries.
  insert(352, 301);  // leaf 2 is full and leaf 1 too: splits leaf 2
  std::uint32_t next = key_next_record(runtime, file, key);
  SearchResult expected = key_search(runtime, key, number_value(351), std::nullopt);
  EXPECT_EQ(next, expected.record);
}

// When the current entry goes, the position moves to a neighbour and a status bit records which
// side was taken. After deleting 5 it rests on 4, so the next record is 6 and nothing is skipped.
// Entry 1 has no predecessor, so deleting it moves the position forward to 2.
TEST_F(KeyTreeTest, DeletingThePositionEntryKeepsNextAndPreviousInStep) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 10; ++i) insert(i, i);
  position_on(5, 5);
  remove(5, 5);
  EXPECT_NE(file.status & POS_TAKE_PREVIOUS, 0u);
  EXPECT_EQ(file.position, 4u);
  EXPECT_EQ(key_next_record(runtime, file, key), 6u);
  position_on(1, 1);
  remove(1, 1);
  EXPECT_NE(file.status & POS_TAKE_NEXT, 0u);
  EXPECT_EQ(file.position, 2u);
}

TEST_F(KeyTreeTest, DeletingBeforeThePositionOnlyShiftsItsIndex) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 10; ++i) insert(i, i);
  position_on(6, 6);
  file.status = 0;
  // Entry 6 slides from index 5 to index 4. With the old index the position would point at 7, and
  // the previous record would wrongly be 6.
  remove(3, 3);
  EXPECT_EQ(file.status & (POS_TAKE_PREVIOUS | POS_TAKE_NEXT), 0u);
  EXPECT_EQ(file.position, 6u);
  EXPECT_EQ(key_previous_record(runtime, file, key), 5u);
}

TEST_F(KeyTreeTest, DeletingThePositionLeafMovesToTheNextLeafsFirstRecord) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 36; ++i) insert(i * 10, i);
  for (int i = 0; i < 20; ++i) insert(400 + i, 100 + i);
  insert(5, 200);  // splits leaf 1: a new left leaf with the first half
  for (int i = 1; i <= 17; ++i) remove(i * 10, i);
  remove(5, 200);  // leaves are 2 (empty now, removed) ...
  expect_sound();
  // Find a one-entry leaf and sit on it.
  for (int i = 0; i < 18; ++i) {
    // The first leaf now holds 180 to 350, 18 entries. Seventeen deletions leave only 350 in it,
    // and the loop stops there.
    SearchResult first = key_find_ordinal(runtime, key, 1);
    if (first.node.count() == 1) break;
    key_delete_entry(runtime, key, file, first.record, Bytes(first.node.value(0).begin(), first.node.value(0).end()));
  }
  SearchResult first = key_find_ordinal(runtime, key, 1);
  ASSERT_EQ(first.node.count(), 1u);
  SearchResult second = key_find_ordinal(runtime, key, 2);
  file.order = kKeyOrder;
  file.order_target = key.declaration;
  file.key_position.node = first.node.bytes();
  file.key_position.node_number = first.node_number;
  file.key_position.index = 0;
  file.status = 0;
  // The position's leaf disappears with its only entry, so the position has to move to 360, the
  // first entry of the next leaf, with a copy of that node.
  key_delete_entry(runtime, key, file, first.record, Bytes(first.node.value(0).begin(), first.node.value(0).end()));
  EXPECT_NE(file.status & POS_TAKE_NEXT, 0u);
  EXPECT_EQ(file.position, second.record);
  EXPECT_EQ(file.key_position.node_number, second.node_number);
  expect_sound();
}

}  // namespace
}  // namespace qvx::files::testing

namespace qvx::files::testing {
namespace {

// Moves through the key by the position functions alone, and the node cache under them.
class KeyPositionMoves : public KeyTreeTest {};

TEST_F(KeyPositionMoves, WalkTheWholeKeyBothWays) {
  make_key(10, KF_NULLS);
  // A forward move past the last entry returns slots + 1, so slots must lie above every record
  // number used here, 101 to 180. A backward move past the first entry returns 0.
  file.slots = 500;
  EXPECT_EQ(key_first_record(runtime, file, key), 0u);
  EXPECT_EQ(key_last_record(runtime, file, key), 0u);
  for (int i = 1; i <= 80; ++i) insert(i, 100 + i);
  std::uint32_t record = key_first_record(runtime, file, key);
  std::vector<std::uint32_t> forward{record};
  while ((record = key_next_record(runtime, file, key)) != file.slots + 1) forward.push_back(record);
  ASSERT_EQ(forward.size(), 80u);
  EXPECT_EQ(forward.back(), 180u);
  // Past the end the position stays on the last entry.
  EXPECT_EQ(key_previous_record(runtime, file, key), 179u);
  EXPECT_EQ(key_last_record(runtime, file, key), 180u);
  std::vector<std::uint32_t> backward{180u};
  while ((record = key_previous_record(runtime, file, key)) != 0) backward.push_back(record);
  EXPECT_EQ(backward.size(), 80u);
  EXPECT_EQ(backward.back(), 101u);
}

TEST_F(KeyPositionMoves, NodeCacheServesAndFollowsWrites) {
  make_key(10, KF_NULLS);
  for (int i = 1; i <= 80; ++i) insert(i, i);
  load_node_cache(runtime, key, 1000);
  EXPECT_EQ(key.cached_nodes, key.nodes);
  std::uint32_t leaf = key_search(runtime, key, number_value(1), std::nullopt).node_number;
  ASSERT_NE(key.node_cache.find(leaf), nullptr);
  // Value 0 goes to index 0 of a full leaf with no left neighbour, so the split changes several
  // nodes and adds one.
  insert(0, 500);  // splits the cached first leaf
  for (std::uint32_t n = 1; n <= key.nodes; ++n) {
    NodeBytes* cached = key.node_cache.find(n);
    if (cached == nullptr) continue;
    NodeBytes on_disk{};
    // Node n lies at byte n * 512, after one leading block. Reading the file directly goes round
    // the cache and shows that each write reached both places.
    read_at(runtime, key.handle, std::uint64_t{n} * 512, on_disk);
    EXPECT_EQ(*cached, on_disk) << "node " << n;
  }
  EXPECT_TRUE(key.node_cache.changed_nodes().empty());  // written through
  expect_sound();
  release_node_cache(runtime, key);
  EXPECT_EQ(key.cached_nodes, 0u);
  // With the cache gone, this search shows that the new entry is really in the file.
  EXPECT_EQ(key_search(runtime, key, number_value(0), std::nullopt).record, 500u);
}

}  // namespace
}  // namespace qvx::files::testing

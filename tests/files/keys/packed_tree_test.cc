// Trees written packed by a key rebuild, and the insertions and deletions that follow on them.
#include "files/keys/packed_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "files/keys/key_tree.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a tree in one pass and then treats it like one grown by single insertions, using the same
// checker.
class PackedTree : public EngineFixture {
 protected:
  void build(std::uint16_t length, std::uint32_t count, std::uint8_t flags = KF_NULLS) {
    create_key("P.K01", string_key(length, flags), key);
    key.declaration = 4;
    // The writer asks for one entry at a time, and the captured counter n supplies them in
    // ascending order: record 1 with 10, record 2 with 20. The gaps of ten leave room for later
    // insertions.
    write_packed_tree(runtime, key, count, [&, n = 0u](std::uint32_t& record, std::span<std::uint8_t> value) mutable {
      ++n;
      record = n;
      Bytes v = value_of(n * 10);
      std::copy(v.begin(), v.end(), value.begin());
    });
  }
  // Stores n with its high byte first so that byte order is numeric order: 360 becomes 00 00 01
  // 68, followed by blanks.
  Bytes value_of(std::uint32_t n) const {
    Bytes bytes(key.key_length(), ' ');
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
    return bytes;
  }
  // A fatal assertion, so that ASSERT_NO_FATAL_FAILURE in the random test can stop at the first
  // bad step.
  void expect_sound() {
    std::vector<std::string> problems = check_key_tree(runtime, key);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  std::uint64_t file_size() {
    std::uint64_t bytes = 0;
    EXPECT_TRUE(file_engine(runtime).registry.find(key.handle)->file.size(bytes));
    return bytes;
  }

  KeyControlBlock key;
  FileControlBlock file;
};

TEST_F(PackedTree, NoEntriesIsOneEmptyRoot) {
  build(10, 0);
  // One leading block of 512 bytes and one zeroed node.
  EXPECT_EQ(file_size(), 1024u);
  EXPECT_EQ(key.nodes, 1u);
  EXPECT_EQ(key.levels, 1);
  EXPECT_EQ(key.entries, 0u);
  EXPECT_EQ(get_node(runtime, key, 1).bytes(), NodeBytes{});
  ASSERT_EQ(load_key_file(runtime, key), 0);
  EXPECT_EQ(key.nodes, 1u);
}

// One entry more than a leaf holds. The root is node 1 here, whereas insertions of the same
// entries would make it node 3.
TEST_F(PackedTree, ThirtySixEntriesGiveARootAndTwoLeaves) {
  build(10, 36);
  ASSERT_EQ(load_key_file(runtime, key), 0);
  EXPECT_EQ(key.levels, 2);
  EXPECT_EQ(key.nodes, 3u);
  EXPECT_EQ(key.root, 1u);
  EXPECT_EQ(key.last_leaf, 3u);
  EXPECT_EQ(get_node(runtime, key, 1).count(), 2u);
  EXPECT_EQ(get_node(runtime, key, 2).count(), 35u);
  EXPECT_EQ(get_node(runtime, key, 3).count(), 1u);
  EXPECT_EQ(key.first_record, 1u);
  EXPECT_EQ(key.last_record, 36u);
  expect_sound();
}

TEST_F(PackedTree, ThreeLevelsAreNumberedFromTheRootDown) {
  // 1226 entries need 36 leaves, these need 2 nodes above them, and those need a root. The numbers
  // run level by level: 1, then 2 and 3, then 4 to 39. Node 2 takes 35 leaves, so leaf 39 is the
  // only child of node 3.
  build(10, 35 * 35 + 1);
  EXPECT_EQ(key.levels, 3);
  EXPECT_EQ(key.nodes, 1u + 2 + 36);
  EXPECT_EQ(get_node(runtime, key, 2).parent(), 1u);
  EXPECT_EQ(get_node(runtime, key, 4).parent(), 2u);
  EXPECT_EQ(get_node(runtime, key, 39).parent(), 3u);
  expect_sound();
}

TEST_F(PackedTree, EveryFullNodeTakesInsertionsAndDeletions) {
  build(20, 1000, KF_NULLS | KF_DUPLICATES);
  // Pairs of value and record sort the way the key orders duplicates, so the model can stand
  // beside the tree.
  std::multiset<std::pair<Bytes, std::uint32_t>> model;
  for (std::uint32_t n = 1; n <= 1000; ++n) model.insert({value_of(n * 10), n});
  // The fixed seed repeats the same steps on each run, so a reported step number can be
  // reproduced.
  std::mt19937 random(99);
  std::uint32_t record = 2000;
  for (int step = 0; step < 1500; ++step) {
    if (random() % 3 == 0) {
      auto it = model.begin();
      std::advance(it, random() % model.size());
      key_delete_entry(runtime, key, file, it->second, it->first);
      model.erase(it);
    } else {
      // The range covers values below the first entry 10, above the last entry 10000, and equal to
      // existing ones.
      Bytes v = value_of(random() % 10020);
      key_insert_entry(runtime, key, file, ++record, v);
      model.insert({v, record});
    }
    ASSERT_NO_FATAL_FAILURE(expect_sound()) << "step " << step;
  }
  EXPECT_EQ(key.entries, model.size());
}

}  // namespace
}  // namespace qvx::files::testing

// The work of placing and removing one entry inside a long run of equal values: the nodes read from
// the key file grow with the tree's depth, not with the length of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/engine/file_engine.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_tree.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRun = 10000;

class KeyTreeReads : public EngineFixture {
 protected:
  // A run of kRun entries "SAME" (records 1 ... kRun, added in that order) between a few entries
  // of a smaller and of a greater value.
  void SetUp() override {
    create_key("RUN.K01", string_key(10, KF_NULLS | KF_DUPLICATES), key);
    for (std::uint32_t r = 20001; r <= 20005; ++r) key_insert_entry(runtime, key, file, r, value("AAA"));
    for (std::uint32_t r = 30001; r <= 30005; ++r) key_insert_entry(runtime, key, file, r, value("ZZZ"));
    for (std::uint32_t r = 1; r <= kRun; ++r) key_insert_entry(runtime, key, file, r, value("SAME"));
    ASSERT_GE(key.levels, 3);
    leaves_in_run = kRun / key.max_entries;
  }

  Bytes value(const std::string& text) const {
    Bytes bytes(key.key_length(), ' ');
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
  }

  // A bound that grows with the depth alone: a few looks along rightmost paths at every level.
  std::uint64_t depth_bound() const { return 8u * key.levels * key.levels; }

  void expect_sound() {
    std::vector<std::string> problems = check_key_tree(runtime, key);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }

  KeyControlBlock key;
  FileControlBlock file;
  std::uint64_t leaves_in_run = 0;
};

// The runtime's node cache answers a descent made again; without it every node comes from the file.
TEST_F(KeyTreeReads, ARepeatedSearchReadsNoNodeFromTheFile) {
  ASSERT_EQ(key_search(runtime, key, value("SAME"), kRun / 2).code, SR_EXACT);
  std::uint64_t before = key.node_reads;
  ASSERT_EQ(key_search(runtime, key, value("SAME"), kRun / 2).code, SR_EXACT);
  EXPECT_EQ(key.node_reads, before);
  file_engine(runtime).key_nodes.set_capacity(0);
  ASSERT_EQ(key_search(runtime, key, value("SAME"), kRun / 2).code, SR_EXACT);
  EXPECT_GE(key.node_reads, before + key.levels - 1);
}

TEST_F(KeyTreeReads, AddAboveEveryRecordOfTheRunReadsAlongTheDepth) {
  std::uint64_t before = key.node_reads;
  key_insert_entry(runtime, key, file, kRun + 1, value("SAME"));
  std::uint64_t reads = key.node_reads - before;
  EXPECT_LE(reads, depth_bound());
  EXPECT_LT(reads * 10, leaves_in_run);
  expect_sound();
  SearchResult added = key_search(runtime, key, value("SAME"), kRun + 1);
  EXPECT_EQ(added.code, SR_EXACT);
  SearchResult next = key_find_ordinal(runtime, key, 5 + kRun + 2);
  EXPECT_EQ(next.record, 30001u);
}

TEST_F(KeyTreeReads, EntriesInsideTheRunAreFoundByBisection) {
  struct Step {
    const char* name;
    bool add;
    std::uint32_t record;
  };
  // A deletion in the middle, the freed low number added back, and the run's first and last records.
  const Step steps[] = {{"delete middle", false, 5000}, {"add freed middle", true, 5000},
                        {"delete first", false, 1},     {"add freed first", true, 1},
                        {"delete last", false, kRun},   {"add freed last", true, kRun}};
  for (const Step& step : steps) {
    std::uint64_t before = key.node_reads;
    if (step.add) {
      key_insert_entry(runtime, key, file, step.record, value("SAME"));
    } else {
      key_delete_entry(runtime, key, file, step.record, value("SAME"));
    }
    std::uint64_t reads = key.node_reads - before;
    EXPECT_LE(reads, depth_bound()) << step.name;
    EXPECT_LT(reads * 5, leaves_in_run) << step.name;
    ASSERT_NO_FATAL_FAILURE(expect_sound()) << step.name;
    EXPECT_EQ(key_search(runtime, key, value("SAME"), step.record).code, step.add ? SR_EXACT : SR_GREATER)
        << step.name;
  }
  EXPECT_EQ(key.entries, kRun + 10);
}

class KeyTreeWideReads : public EngineFixture {
 protected:
  KeyControlBlock key;
  FileControlBlock file;
};

// Four entries a node: the level above the leaves holds a long run of equal values too, so that a
// leaf emptied in the middle of the run has its parent entry far along that level.
TEST_F(KeyTreeWideReads, EmptyingALeafInsideTheRunFindsItsParentEntryAlongTheDepth) {
  create_key("WIDE.K01", string_key(100, KF_NULLS | KF_DUPLICATES), key);
  Bytes same(100, 'S');
  constexpr std::uint32_t kWideRun = 3000;
  for (std::uint32_t r = 1; r <= kWideRun; ++r) key_insert_entry(runtime, key, file, r, same);
  SearchResult middle = key_search(runtime, key, same, kWideRun / 2);
  KeyNode leaf = middle.node;
  ASSERT_GT(leaf.previous(), 0u);
  std::uint64_t bound = 8u * key.levels * key.levels;
  for (std::size_t i = leaf.count(); i-- > 0;) {
    std::uint64_t before = key.node_reads;
    key_delete_entry(runtime, key, file, leaf.pointer(i), same);
    EXPECT_LE(key.node_reads - before, bound) << i;
  }
  EXPECT_EQ(get_node(runtime, key, middle.node_number).count(), 0u);
  std::vector<std::string> problems = check_key_tree(runtime, key);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(KeyTreeReads, SearchPastTheLastEntryOfTheRunEndsOnTheNextValue) {
  std::uint64_t before = key.node_reads;
  SearchResult after = key_search(runtime, key, value("SAME"), kRun + 7);
  EXPECT_LE(key.node_reads - before, depth_bound());
  EXPECT_EQ(after.code, SR_GREATER);
  EXPECT_EQ(after.record, 30001u);
  EXPECT_EQ(key_search(runtime, key, value("ZZZ"), 30006).code, SR_END);
}

struct RunDamage {
  const char* name;
  bool to_root;  // the pointer leads back to the root, else to the node itself
};

class KeyTreeRunDamage : public KeyTreeReads, public ::testing::WithParamInterface<RunDamage> {};

// A node under the root whose last child pointer is damaged while the run's other entries are intact:
// the looks along rightmost paths run into it. Searches and additions end, either with the walk's
// result or with the key file's fatal error, and never run on.
TEST_P(KeyTreeRunDamage, SearchesAndAdditionsEnd) {
  KeyNode root = get_node(runtime, key, key.root);
  std::uint32_t target = root.pointer(root.count() / 2);
  KeyNode node = get_node(runtime, key, target);
  std::uint32_t pointer = GetParam().to_root ? key.root : target;
  for (std::size_t b = 0; b < 4; ++b) {
    node.bytes()[kNodeHeaderSize + (node.count() - 1) * node.entry_length() + b] =
        static_cast<std::uint8_t>(pointer >> (8 * b));
  }
  logged_write(runtime, key.handle, std::uint64_t{target} * 512, node.bytes());
  for (std::uint32_t r : {kRun + 1, kRun / 2}) {
    int search = fatal_code_of([&] { key_search(runtime, key, value("SAME"), r); });
    int add = fatal_code_of([&] { key_insert_entry(runtime, key, file, r + 100000, value("SAME")); });
    EXPECT_TRUE(search == 0 || search == kInvalidKeyFile || search == kKeyFileMustBeRebuilt) << search;
    EXPECT_TRUE(add == 0 || add == kInvalidKeyFile || add == kKeyFileMustBeRebuilt) << add;
  }
}

INSTANTIATE_TEST_SUITE_P(Pointers, KeyTreeRunDamage,
                         ::testing::Values(RunDamage{"ToTheRoot", true}, RunDamage{"ToItself", false}),
                         [](const ::testing::TestParamInfo<RunDamage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvx::files::testing

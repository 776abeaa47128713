// Damaged key files: every node is checked before it is used, and every walk is bounded, so a bad
// file ends in the engine's fatal error and never in a crash or an endless loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "files/engine/logged_write.h"
#include "files/keys/key_tree.h"
#include "files/keys/node_access.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class KeyDamage : public EngineFixture {
 public:
  void SetUp() override {
    create_key("D.K01", string_key(10, KF_NULLS), key);
    key.declaration = 1;
    for (int i = 0; i < 120; ++i) key_insert_entry(runtime, key, file, i + 1, value(i));
    ASSERT_GE(key.levels, 2);
  }
  Bytes value(int n) const {
    Bytes bytes(10, ' ');
    bytes[0] = static_cast<std::uint8_t>('A' + n / 26);
    bytes[1] = static_cast<std::uint8_t>('A' + n % 26);
    return bytes;
  }
  // Changes node n on disk (and in the root copy when it is the root).
  void damage(std::uint32_t n, const std::function<void(KeyNode&)>& change) {
    KeyNode node = get_node(runtime, key, n);
    change(node);
    logged_write(runtime, key.handle, std::uint64_t{n} * 512, node.bytes());
    if (n == key.root) key.root_node = node.bytes();
  }
  std::uint32_t first_leaf() { return key_find_ordinal(runtime, key, 1).node_number; }
  Bytes file_bytes() {
    platform::DosFile& f = file_engine(runtime).registry.find(key.handle)->file;
    std::uint64_t size = 0;
    EXPECT_TRUE(f.size(size));
    Bytes bytes(size);
    std::size_t done = 0;
    EXPECT_TRUE(f.read_at(0, bytes.data(), bytes.size(), done));
    return bytes;
  }

  KeyControlBlock key;
  FileControlBlock file;
};

TEST_F(KeyDamage, EntryCountAboveTheMaximumIsFatal38) {
  damage(first_leaf(), [](KeyNode& node) { node.bytes()[0] = 200; });
  EXPECT_EQ(fatal_code_of([&] { key_find_ordinal(runtime, key, 1); }), 38);
}

TEST_F(KeyDamage, LinksOutsideTheNodeCountAreFatal38) {
  damage(key.last_leaf, [&](KeyNode& node) { node.set_next(key.nodes + 5); });
  EXPECT_EQ(fatal_code_of([&] { key_search(runtime, key, value(119), std::nullopt); }), 38);
}

TEST_F(KeyDamage, ChildPointerOutsideTheNodeCountIsFatal38) {
  damage(key.root, [](KeyNode& node) { Bytes big(4, 0xFF); std::copy(big.begin(), big.end(), node.bytes().begin() + 13); });
  EXPECT_EQ(fatal_code_of([&] { key_search(runtime, key, value(0), std::nullopt); }), 38);
}

TEST_F(KeyDamage, LeafChainLoopEndsInsteadOfRunningForever) {
  std::uint32_t first = first_leaf();
  damage(key.last_leaf, [&](KeyNode& node) { node.set_next(first); });
  // Past the last entry the scan follows the chain, which now leads round and round.
  EXPECT_EQ(fatal_code_of([&] { key_search(runtime, key, value(119), 500); }), 46);
  EXPECT_EQ(fatal_code_of([&] { key_insert_entry(runtime, key, file, 500, value(119)); }), 46);
  // The leaf-by-leaf moves read one leaf a step: each step ends.
  file.key_position.node = get_node(runtime, key, key.last_leaf).bytes();
  file.key_position.node_number = key.last_leaf;
  file.key_position.index = 0;
  for (int i = 0; i < 200; ++i) key_next_record(runtime, file, key);
}

TEST_F(KeyDamage, NodeNumberZeroOrBeyondIsFatal38) {
  EXPECT_EQ(fatal_code_of([&] { get_node(runtime, key, 0); }), 38);
  EXPECT_EQ(fatal_code_of([&] { get_node(runtime, key, key.nodes + 1); }), 38);
  EXPECT_EQ(fatal_code_of([&] { put_node(runtime, key, key.nodes + 1, KeyNode(14)); }), 38);
}

TEST_F(KeyDamage, ShortNodeIsFatal38) {
  ASSERT_TRUE(file_engine(runtime).registry.find(key.handle)->file.truncate(std::uint64_t{key.nodes} * 512 + 100));
  // Cut under the engine, as only another program could: what the engine cached of the file is no
  // longer the file's.
  file_engine(runtime).registry.renew_cache_tag(key.handle);
  EXPECT_EQ(fatal_code_of([&] { get_node(runtime, key, key.nodes); }), 38);
}

TEST_F(KeyDamage, MissingParentEntryDuringDeletionIsInternalError1019) {
  // Empty out a leaf's entry in its parent by giving the parent entry another node number.
  std::uint32_t last = key.last_leaf;
  KeyNode leaf = get_node(runtime, key, last);
  while (leaf.count() > 1) {
    key_delete_entry(runtime, key, file, leaf.pointer(0), Bytes(leaf.value(0).begin(), leaf.value(0).end()));
    leaf = get_node(runtime, key, last);
  }
  damage(key.root, [&](KeyNode& root) {
    for (std::size_t i = 0; i < root.count(); ++i) {
      if (root.pointer(i) == last) {
        Bytes other = {1, 0, 0, 0};
        std::copy(other.begin(), other.end(), root.bytes().begin() + 13 + i * 14);
      }
    }
  });
  Bytes v(leaf.value(0).begin(), leaf.value(0).end());
  Bytes before = file_bytes();
  EXPECT_EQ(fatal_code_of([&] { key_delete_entry(runtime, key, file, leaf.pointer(0), v); }), 1019);
  // The deletion stopped before it wrote anything: the file is as it was.
  EXPECT_EQ(file_bytes(), before);
}

struct HeaderCase {
  const char* name;
  std::size_t offset;
  Bytes bytes;
  int code;
};

class KeyHeaderDamage : public KeyDamage, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(KeyHeaderDamage, IsRefusedWhenTheKeyIsLoaded) {
  logged_write(runtime, key.handle, GetParam().offset, GetParam().bytes);
  EXPECT_EQ(load_key_file(runtime, key), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, KeyHeaderDamage,
    ::testing::Values(HeaderCase{"RootZero", 0, {0, 0, 0, 0}, 38}, HeaderCase{"RootBeyond", 0, {99, 0, 0, 0}, 38},
                      HeaderCase{"NodesZero", 8, {0, 0, 0, 0}, 38},
                      HeaderCase{"NodesBeyondTheFile", 8, {0, 0, 0, 0x58}, 38}, HeaderCase{"LastLeafBeyond", 12, {99, 0, 0, 0}, 38},
                      HeaderCase{"MaximumWrong", 29, {40}, 38}, HeaderCase{"EntryLength", 31, {15, 0}, 27},
                      HeaderCase{"LevelsZero", 33, {0, 0}, 38}, HeaderCase{"LevelsHuge", 33, {0xFF, 0xFF}, 38}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(KeyDamage, ShortHeaderIsRefused) {
  ASSERT_TRUE(file_engine(runtime).registry.find(key.handle)->file.truncate(20));
  EXPECT_EQ(load_key_file(runtime, key), 38);
}

}  // namespace
}  // namespace qvx::files::testing

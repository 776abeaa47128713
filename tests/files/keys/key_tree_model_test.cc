// Random insertions and deletions against an ordered multiset, with the whole tree checked after
// every step: entry order, high keys, parent links, both leaf chains, the header's counts and end
// records, and the file's key position staying on its entry.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "files/keys/key_tree.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

using Value = std::vector<std::uint8_t>;
using Entry = std::pair<Value, std::uint32_t>;

// One row of the parameter table. When ascending is set, values and records simply count up, so
// value_range is not read, and mixed_records, when set, overrides the way records are drawn.
struct ModelCase {
  const char* name;
  std::uint16_t key_length;
  bool duplicates;
  int value_range;  // distinct values drawn from
  int steps;
  int delete_percent;
  bool ascending;
  std::uint16_t reaches_levels;  // the tree must grow at least this deep
  // Records half above every one used so far, half drawn from below that (freed low numbers come
  // back), instead of from a wide random range.
  bool mixed_records = false;
};

// Puts the number big-endian into the first four bytes and pads with spaces, so comparing bytes
// gives the same order as comparing numbers: 258 becomes 0, 0, 1, 2. A length under four would
// lose the low bytes and make different numbers equal.
Value make_value(std::uint16_t length, std::uint32_t number) {
  Value value(length, ' ');
  for (std::size_t i = 0; i < 4 && i < length; ++i) value[i] = static_cast<std::uint8_t>(number >> (24 - 8 * i));
  return value;
}

class KeyTreeModel : public EngineFixture, public ::testing::WithParamInterface<ModelCase> {
 protected:
  void SetUp() override {
    const ModelCase& c = GetParam();
    std::uint8_t flags = KF_NULLS | (c.duplicates ? KF_DUPLICATES : 0);
    create_key("MODEL.K01", string_key(c.key_length, flags), key);
    key.declaration = 7;
    file.order = kKeyOrder;
    file.order_target = 7;
    // Far above the largest record drawn, 1000000, so the slots + 1 expected past the last entry
    // can't be mistaken for a record.
    file.slots = 1u << 30;
  }

  // Every entry of the leaf chain in order, walked from the first leaf.
  std::vector<Entry> leaf_entries() {
    std::vector<Entry> entries;
    // An empty key has no first entry to look up; otherwise ordinal 1 leads to the first leaf, and
    // node number 0 ends the chain.
    if (key.entries == 0) return entries;
    SearchResult first = key_find_ordinal(runtime, key, 1);
    std::uint32_t n = first.node_number;
    while (n != 0) {
      KeyNode node = get_node(runtime, key, n);
      for (std::size_t i = 0; i < node.count(); ++i) entries.push_back({Value(node.value(i).begin(), node.value(i).end()), node.pointer(i)});
      n = node.next();
    }
    return entries;
  }

  // The same walked backwards from the last leaf.
  std::vector<Entry> leaf_entries_backwards() {
    std::vector<Entry> entries;
    std::uint32_t n = key.entries == 0 ? 0 : key.last_leaf;
    while (n != 0) {
      KeyNode node = get_node(runtime, key, n);
      // The index is unsigned, so it is tested before it is decremented; a leaf with count 0 adds
      // nothing.
      for (std::size_t i = node.count(); i-- > 0;) entries.push_back({Value(node.value(i).begin(), node.value(i).end()), node.pointer(i)});
      n = node.previous();
    }
    return {entries.rbegin(), entries.rend()};
  }

  // The ASSERT macros leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop the whole test.
  void check_tree(const std::multiset<Entry>& model, int step) {
    std::vector<std::string> problems = check_key_tree(runtime, key);
    ASSERT_TRUE(problems.empty()) << "step " << step << ": " << problems.front();
    // Entries are pairs, so the model sorts by value first and by record among equal values, and
    // the tree must keep that same order.
    std::vector<Entry> expected(model.begin(), model.end());
    ASSERT_EQ(leaf_entries(), expected) << "step " << step;
    ASSERT_EQ(leaf_entries_backwards(), expected) << "step " << step;
    ASSERT_EQ(key.entries, model.size());
  }

  // The entry under the file's key position, from its leaf copy.
  std::optional<Entry> position_entry() {
    KeyNode copy(file.key_position.node, key.entry_length());
    if (file.key_position.node_number == 0 || file.key_position.index >= copy.count()) return std::nullopt;
    return Entry{Value(copy.value(file.key_position.index).begin(), copy.value(file.key_position.index).end()),
                 copy.pointer(file.key_position.index)};
  }

  // Checks that the position still names the expected entry, that its leaf copy equals the node as
  // now read, and that one step each way reaches the model's neighbours. With (A,3), (A,9), (B,1)
  // and the position on (A,9), next must give 1 and previous 3.
  void check_position(const std::multiset<Entry>& model, const std::optional<Entry>& expected, int step) {
    if (!expected || model.empty()) return;
    ASSERT_EQ(position_entry(), expected) << "step " << step;
    KeyNode current = get_node(runtime, key, file.key_position.node_number);
    ASSERT_EQ(current.bytes(), file.key_position.node) << "step " << step << ": stale leaf copy";
    // Stepping moves the position, so each direction works on a fresh copy and the file's own
    // position stays for later steps.
    FileControlBlock probe = file;
    auto after = model.upper_bound(*expected);
    std::uint32_t next = key_next_record(runtime, probe, key);
    ASSERT_EQ(next, after == model.end() ? file.slots + 1 : after->second) << "step " << step;
    probe = file;
    auto before = model.lower_bound(*expected);
    std::uint32_t previous = key_previous_record(runtime, probe, key);
    ASSERT_EQ(previous, before == model.begin() ? 0u : std::prev(before)->second) << "step " << step;
  }

  void place_position(std::mt19937& random, const std::multiset<Entry>& model) {
    if (model.empty()) return;
    auto it = model.begin();
    std::advance(it, random() % model.size());
    // Searching by value and record together picks out the one entry even among duplicates.
    SearchResult found = key_search(runtime, key, it->first, it->second);
    ASSERT_EQ(found.code, SR_EXACT);
    file.key_position.node = found.node.bytes();
    file.key_position.node_number = found.node_number;
    file.key_position.index = static_cast<std::uint8_t>(found.index);
  }

  KeyControlBlock key;
  FileControlBlock file;
};

TEST_P(KeyTreeModel, MatchesOrderedMultiset) {
  const ModelCase& c = GetParam();
  // A fixed seed for each key length makes a failing step repeat on the next run.
  std::mt19937 random(1234 + c.key_length);
  std::multiset<Entry> model;
  std::uint32_t next_record = 1;
  // Holds only the records now in the tree; a deletion frees its number for a later insertion.
  std::set<std::uint32_t> used_records;
  std::optional<Entry> position;
  std::uint16_t deepest = 0;
  for (int step = 0; step < c.steps; ++step) {
    bool remove = !model.empty() && static_cast<int>(random() % 100) < c.delete_percent;
    if (remove) {
      auto it = model.begin();
      std::advance(it, random() % model.size());
      Entry gone = *it;
      bool was_position = position && *position == gone;
      // The neighbours must be taken before the erase, which invalidates the iterator. They are
      // the two places the position may move to when its own entry goes.
      std::optional<Entry> successor, predecessor;
      if (was_position) {
        auto after = std::next(it);
        if (after != model.end()) successor = *after;
        if (it != model.begin()) predecessor = *std::prev(it);
      }
      model.erase(it);
      used_records.erase(gone.second);
      // Cleared so that the flags read below can only come from this deletion.
      file.status = 0;
      key_delete_entry(runtime, key, file, gone.second, gone.first);
      if (was_position && !model.empty()) {
        bool to_next = (file.status & POS_TAKE_NEXT) != 0;
        // Exactly one of the two flags must be set. If the deleted entry was the last one, there
        // is no successor, so a move to the next entry fails the has_value check below.
        ASSERT_NE(to_next, (file.status & POS_TAKE_PREVIOUS) != 0) << "step " << step;
        std::optional<Entry> expected = to_next ? successor : predecessor;
        ASSERT_TRUE(expected.has_value()) << "step " << step;
        ASSERT_EQ(position_entry(), expected) << "step " << step;
        ASSERT_EQ(file.position, expected->second) << "step " << step;
        position = expected;
      } else if (was_position) {
        position.reset();
      }
    } else {
      // The conditional also keeps the modulo from running with the ascending row's range of 0.
      std::uint32_t number = c.ascending ? static_cast<std::uint32_t>(step) : random() % c.value_range;
      Value value = make_value(c.key_length, number);
      if (!c.duplicates) {
        bool exists = key_value_exists(runtime, key, value);
        // Records start at 1, so a pair with record 0 sorts before every entry of the value, and
        // the lower bound lands on the first of them if there is one.
        bool in_model = model.lower_bound({value, 0}) != model.end() && model.lower_bound({value, 0})->first == value;
        ASSERT_EQ(exists, in_model) << "step " << step;
        if (exists) continue;
      }
      // A record has one entry in a key: record numbers are unique, but not in the order of insertion.
      std::uint32_t record = c.ascending ? next_record : random() % 1000000 + 1;
      // With next_record at 50 this gives either 50, which no earlier step can have used, or a
      // number from 1 to 50.
      if (c.mixed_records) record = random() % 2 == 0 ? next_record : random() % next_record + 1;
      ++next_record;
      // A number still in use is dropped before either the model or the tree changes, so the step
      // needs no check.
      if (!used_records.insert(record).second) continue;
      model.insert({value, record});
      key_insert_entry(runtime, key, file, record, value);
    }
    ASSERT_NO_FATAL_FAILURE(check_tree(model, step));
    deepest = std::max(deepest, key.levels);
    ASSERT_NO_FATAL_FAILURE(check_position(model, position, step));
    // The position mostly stays put for several steps, about one in sixteen moving it, so it has
    // to survive insertions and deletions around it.
    if (!position || random() % 16 == 0) {
      ASSERT_NO_FATAL_FAILURE(place_position(random, model));
      position = position_entry();
    }
  }
  EXPECT_GE(deepest, c.reaches_levels);
  if (!model.empty()) {
    EXPECT_EQ(key.first_record, model.begin()->second);
    EXPECT_EQ(key.last_record, std::prev(model.end())->second);
  }
}

// Longer keys leave room for fewer entries in a 512-byte node, so the tree deepens sooner: two
// 240-byte values fit but three don't, and that row must reach 7 levels in 1200 steps, while 900
// ascending 20-byte values need only reach 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, KeyTreeModel,
    ::testing::Values(ModelCase{"Ascending20", 20, false, 0, 900, 0, true, 3},
                      ModelCase{"Random20", 20, false, 100000, 1200, 0, false, 3},
                      ModelCase{"Unique10Mixed", 10, false, 3000, 2500, 35, false, 2},
                      ModelCase{"Duplicates10", 10, true, 40, 2500, 35, false, 2},
                      ModelCase{"ThreePerNode", 120, false, 5000, 2000, 40, false, 5},
                      ModelCase{"FourPerNodeDuplicates", 96, true, 12, 2000, 40, false, 4},
                      ModelCase{"TwoPerNodeDeep", 240, true, 50, 1200, 30, false, 7},
                      ModelCase{"Long4Drain", 4, true, 500, 3000, 50, false, 2},
                      ModelCase{"FewValuesManyRecords", 40, true, 3, 3500, 30, false, 4, true}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvx::files::testing

// The steps that the insertion and the deletion of key entries share: node access with the node
// count as the bound of every walk, finding a node's entry in the level above by descending from the
// root (the stored parent links are kept true but never trusted), setting a child's parent link, and
// replacing a node's high key in its ancestors.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"
#include "files/keys/key_node.h"

namespace qvx::files {

// Where an entry lies: node number and index.
struct EntryLocation {
  std::uint32_t node = 0;
  std::size_t index = 0;
};

// Where a descent by (value, record) ended.
struct Descent {
  enum Outcome { kNode, kPastEnd, kLost };
  // kNode: `node` (number `number`) on the level asked for; kPastEnd: every entry of the tree lies
  // before (value, record); kLost: the tree is not in order along the way, or the descent took too
  // many reads: callers then walk along the levels instead.
  Outcome outcome = kLost;
  std::uint32_t number = 0;
  KeyNode node{5};
};

class TreeEditor {
 public:
  // `failure_text` and `failure_code` are the fatal error of a tree found inconsistent.
  TreeEditor(Runtime& runtime, KeyControlBlock& key, const char* failure_text, int failure_code)
      : runtime_(runtime), key_(key), failure_text_(failure_text), failure_code_(failure_code) {}

  // Node n as this operation left it so far.
  KeyNode get(std::uint32_t n);
  // Changes node n. The change is held until commit(), so that every node is written once per
  // operation, and a tree found damaged halfway leaves the file as it was.
  void put(std::uint32_t n, const KeyNode& node);
  // Writes every changed node, in ascending order.
  void commit();
  // Allocates node number count + 1.
  std::uint32_t allocate();
  KeyNode empty_node() const { return KeyNode(key_.entry_length()); }
  // Nodes changed by this operation.
  const std::set<std::uint32_t>& written() const { return written_; }

  // The entry (value, child) at `level` (1 = root level): found by a descent by (value, last record
  // of the child's subtree: `last_record` when the caller knows it, else read along the child's
  // rightmost path) and checked there, else by descending from the root by value and walking right
  // along the level over equal values; nothing when it is not there.
  std::optional<EntryLocation> find_entry(std::uint16_t level, std::span<const std::uint8_t> value,
                                          std::uint32_t child, std::optional<std::uint32_t> last_record = {});
  // The entry for `child` (at `child_level`, with high key `child_high`) in the level above; a missing
  // entry, or a child said to be on the root level, is the editor's fatal error.
  EntryLocation parent_entry(std::uint16_t child_level, std::uint32_t child, std::span<const std::uint8_t> child_high,
                             std::optional<std::uint32_t> last_record = {});
  // Makes `parent` the parent link of node `child`.
  void adopt(std::uint32_t child, std::uint32_t parent);
  // Node `node` at `level` changed its high key from `old_high` to `new_high`: the entry in its parent
  // takes the new value, and so on upward while that entry was the last of its node.
  void replace_high_key(std::uint16_t level, std::uint32_t node, std::span<const std::uint8_t> old_high,
                        std::span<const std::uint8_t> new_high);
  // The node at `level` whose subtree holds the place of the entry (value, record), on a tree in
  // order. Among the children of a node that share the high key `value`, the one to take is the first
  // whose subtree's last entry is not before (value, record); the subtrees' last entries are reached
  // along their rightmost paths and the run is bisected, so that a long run of equal values costs a
  // few reads per level instead of a walk along it. REQUIRES: 1 <= level <= levels.
  Descent descend(std::uint16_t level, std::span<const std::uint8_t> value, std::uint32_t record);
  // The editor's fatal error.
  [[noreturn]] void fail();
  // Counts one step of a walk; more steps than nodes means a loop: the editor's fatal error.
  void step(std::size_t& steps);

 private:
  struct LastEntry {
    std::vector<std::uint8_t> value;
    std::uint32_t record = 0;
  };
  // The last leaf entry under `child` (a node at `level`), along the rightmost path; nothing when a
  // node on the way is empty or the read budget is spent.
  std::optional<LastEntry> subtree_last(std::uint16_t level, std::uint32_t child, std::size_t& budget);
  // The index of the child of `node` (at `level`) to descend into for (value, record): count() when
  // every child's subtree lies before it; nothing when a rightmost path could not be followed or the
  // read budget is spent.
  std::optional<std::size_t> choose_child(std::uint16_t level, const KeyNode& node, std::span<const std::uint8_t> value,
                                          std::uint32_t record, std::size_t& budget);
  std::optional<EntryLocation> find_entry_by_descent(std::uint16_t level, std::span<const std::uint8_t> value,
                                                     std::uint32_t child, std::optional<std::uint32_t> last_record);

  Runtime& runtime_;
  KeyControlBlock& key_;
  const char* failure_text_;
  int failure_code_;
  std::set<std::uint32_t> written_;
  std::map<std::uint32_t, KeyNode> pending_;
};

// The first index i >= from with value(i) >= `value`, or count() when there is none.
std::size_t first_not_less(const KeyNode& node, std::span<const std::uint8_t> value, std::size_t from = 0);

}  // namespace qvx::files

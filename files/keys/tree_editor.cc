/*
 * Finds and changes nodes of a key tree while holding the changes back in memory. get() prefers a
 * pending node to the stored one, so later steps of an operation see earlier ones, and commit()
 * passes the pending nodes to put_node(). Entries are located from the root by value and record
 * number; when that fails, find_entry() walks along the levels by value. Walks are bounded by the
 * node count and descents by a read budget, so looping links cannot hold them forever. Levels
 * count from 1 at the root to key_.levels at the leaves.
 */
#include "files/keys/tree_editor.h"

#include <vector>

#include "core/errors/fatal_error.h"
#include "files/keys/key_value.h"
#include "files/keys/node_access.h"

namespace qvx::files {

std::size_t first_not_less(const KeyNode& node, std::span<const std::uint8_t> value, std::size_t from) {
  std::size_t i = from;
  while (i < node.count() && compare_key_values(node.value(i), value) < 0) ++i;
  return i;
}

KeyNode TreeEditor::get(std::uint32_t n) {
  auto it = pending_.find(n);
  if (it != pending_.end()) return it->second;
  return get_node(runtime_, key_, n);
}

void TreeEditor::put(std::uint32_t n, const KeyNode& node) {
  if (n == 0 || n > key_.nodes) fail();
  pending_.insert_or_assign(n, node);
  written_.insert(n);
}

void TreeEditor::commit() {
  for (const auto& [n, node] : pending_) put_node(runtime_, key_, n, node);
  pending_.clear();
}

std::uint32_t TreeEditor::allocate() {
  // One more would wrap the count to 0, the mark for no node.
  if (key_.nodes == UINT32_MAX) fail();
  // The count rises at once, so that put() accepts the new number.
  return ++key_.nodes;
}

void TreeEditor::fail() { raise_fatal_error(runtime_, failure_text_, failure_code_); }

void TreeEditor::step(std::size_t& steps) {
  if (++steps > key_.nodes) fail();
}

namespace {

// Reads one descent may take: its rightmost paths revisit nodes, but a tree in order never needs more
// than a few per level; a damaged one that loops ends the descent instead of keeping it going.
std::size_t descent_budget(const KeyControlBlock& key) { return 4 * std::size_t{key.nodes} + 64; }

}  // namespace

std::optional<TreeEditor::LastEntry> TreeEditor::subtree_last(std::uint16_t level, std::uint32_t child,
                                                              std::size_t& budget) {
  std::uint32_t n = child;
  for (std::uint16_t l = level;; ++l) {
    // A bad link or a spent budget gives no result instead of a fatal error, so that find_entry()
    // can still try the walk.
    if (budget == 0 || n == 0 || n > key_.nodes) return std::nullopt;
    --budget;
    KeyNode node = get(n);
    if (node.count() == 0) return std::nullopt;
    if (l >= key_.levels) {
      std::span<const std::uint8_t> high = node.high_value();
      // On the leaf level a pointer is a record number, not a node.
      return LastEntry{std::vector<std::uint8_t>(high.begin(), high.end()), node.pointer(node.count() - 1)};
    }
    n = node.pointer(node.count() - 1);
  }
}

std::optional<std::size_t> TreeEditor::choose_child(std::uint16_t level, const KeyNode& node,
                                                    std::span<const std::uint8_t> value, std::uint32_t record,
                                                    std::size_t& budget) {
  std::size_t first = first_not_less(node, value);
  std::size_t end = first;
  while (end < node.count() && compare_key_values(node.value(end), value) == 0) ++end;
  // No child has exactly this value as its high key, so the first greater one covers the place;
  // with none greater this is count().
  if (end == first) return first;
  bool lost = false;
  auto reaches = [&](std::size_t i) {
    std::optional<LastEntry> last = subtree_last(static_cast<std::uint16_t>(level + 1), node.pointer(i), budget);
    if (!last) {
      lost = true;
      // Answering true with `lost` set skips or ends the bisection, and the answer itself is then
      // dropped.
      return true;
    }
    int c = compare_key_values(last->value, value);
    return c > 0 || (c == 0 && last->record >= record);
  };
  // New records mostly come after every record of their value: the run's last child settles that
  // with one look before any bisection.
  if (!reaches(end - 1)) return end;
  // Finds the first child of the run that reaches the record; end - 1 is known to. If children 2
  // to 5 end with records 10, 20, 30 and 40 and the record is 25, middle 3 fails, middle 4
  // succeeds, and 4 is returned.
  std::size_t low = first;
  std::size_t high = end - 1;
  while (low < high && !lost) {
    std::size_t middle = low + (high - low) / 2;
    if (reaches(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (lost) return std::nullopt;
  return low;
}

Descent TreeEditor::descend(std::uint16_t level, std::span<const std::uint8_t> value, std::uint32_t record) {
  std::size_t budget = descent_budget(key_);
  Descent result;
  std::uint32_t n = key_.root;
  KeyNode node = get(n);
  for (std::uint16_t l = 1; l < level; ++l) {
    std::optional<std::size_t> i = choose_child(l, node, value, record, budget);
    if (!i) return result;
    if (*i == node.count()) {
      // Only the root can show that the place is past the end. Lower down, the level above
      // indicated that this child reaches it, so finding no entry leaves the outcome kLost.
      if (l == 1) result.outcome = Descent::kPastEnd;
      return result;
    }
    n = node.pointer(*i);
    if (budget == 0 || n == 0 || n > key_.nodes) return result;
    --budget;
    node = get(n);
  }
  result.outcome = Descent::kNode;
  result.number = n;
  result.node = node;
  return result;
}

std::optional<EntryLocation> TreeEditor::find_entry_by_descent(std::uint16_t level,
                                                               std::span<const std::uint8_t> value,
                                                               std::uint32_t child,
                                                               std::optional<std::uint32_t> last_record) {
  if (!last_record) {
    std::size_t budget = descent_budget(key_);
    std::optional<LastEntry> last = subtree_last(static_cast<std::uint16_t>(level + 1), child, budget);
    if (!last) return std::nullopt;
    last_record = last->record;
  }
  // The child's last record picks the right node when several hold the same value.
  Descent found = descend(level, value, *last_record);
  if (found.outcome != Descent::kNode) return std::nullopt;
  const KeyNode& node = found.node;
  for (std::size_t i = first_not_less(node, value); i < node.count(); ++i) {
    if (compare_key_values(node.value(i), value) != 0) break;
    if (node.pointer(i) == child) return EntryLocation{found.number, i};
  }
  return std::nullopt;
}

std::optional<EntryLocation> TreeEditor::find_entry(std::uint16_t level, std::span<const std::uint8_t> value,
                                                    std::uint32_t child, std::optional<std::uint32_t> last_record) {
  if (std::optional<EntryLocation> found = find_entry_by_descent(level, value, child, last_record)) return found;
  // One counter serves both the descent and the walk along the level.
  std::size_t steps = 0;
  std::uint32_t n = key_.root;
  KeyNode node = get(n);
  for (std::uint16_t l = 1; l < level; ++l) {
    std::size_t i = first_not_less(node, value);
    while (i == node.count()) {
      if (node.next() == 0) return std::nullopt;
      step(steps);
      node = get(node.next());
      i = first_not_less(node, value);
    }
    step(steps);
    n = node.pointer(i);
    node = get(n);
  }
  std::size_t i = first_not_less(node, value);
  // The descent by value stops at the leftmost node holding it. If equal values fill nodes 7, 8
  // and 9 and the child is in 9, two moves right find it; a greater value ends the search.
  while (true) {
    for (; i < node.count(); ++i) {
      if (compare_key_values(node.value(i), value) > 0) return std::nullopt;
      if (node.pointer(i) == child) return EntryLocation{n, i};
    }
    if (node.next() == 0) return std::nullopt;
    step(steps);
    n = node.next();
    node = get(n);
    i = 0;
  }
}

EntryLocation TreeEditor::parent_entry(std::uint16_t child_level, std::uint32_t child,
                                       std::span<const std::uint8_t> child_high,
                                       std::optional<std::uint32_t> last_record) {
  // The root has no entry above it, and level 0 does not exist.
  if (child_level <= 1) fail();
  std::optional<EntryLocation> found =
      find_entry(static_cast<std::uint16_t>(child_level - 1), child_high, child, last_record);
  if (!found) fail();
  return *found;
}

void TreeEditor::adopt(std::uint32_t child, std::uint32_t parent) {
  KeyNode node = get(child);
  // An unchanged link is not put, which spares a write at commit().
  if (node.parent() == parent) return;
  node.set_parent(parent);
  put(child, node);
}

void TreeEditor::replace_high_key(std::uint16_t level, std::uint32_t node, std::span<const std::uint8_t> old_high,
                                  std::span<const std::uint8_t> new_high) {
  std::vector<std::uint8_t> old_value(old_high.begin(), old_high.end());
  std::vector<std::uint8_t> new_value(new_high.begin(), new_high.end());
  while (level > 1) {
    // Ancestors not yet visited still hold the old value, so it stays the search key on each
    // level.
    EntryLocation location = parent_entry(level, node, old_value);
    KeyNode parent = get(location.node);
    bool was_last = location.index + 1 == parent.count();
    parent.set_value(location.index, new_value);
    put(location.node, parent);
    // A node's high key is its last entry, so a change elsewhere in the node stops here. A new
    // value at index 4 of 5 carries on upward; at index 0 of 3 it ends.
    if (!was_last) return;
    node = location.node;
    --level;
  }
}

}  // namespace qvx::files

// Insertion into a key tree. Appends after the last entry fill the last leaf and then grow the tree
// to the right; any other insertion goes into the leaf at the insertion point and, when that is full,
// hands one entry to the left neighbour (rotation) or splits off a new left node, level by level.
//
// Parent links: whenever an entry for a child lands in an internal node (placed or moved there),
// the child's parent link becomes that node. The parent itself is always found by descending from
// the root, never taken from a stored link, so a tree written with stale links still works.
#include <cstring>
#include <vector>

#include "core/errors/fatal_error.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/key_value.h"
#include "files/keys/node_access.h"
#include "files/keys/tree_editor.h"

namespace qvx::files {

namespace {

constexpr const char* kAddKeyText = "ERROR IN ADDKEY ";

using Value = std::vector<std::uint8_t>;

Value copy_of(std::span<const std::uint8_t> value) { return Value(value.begin(), value.end()); }

struct Entry {
  std::uint32_t pointer = 0;
  Value value;
};

Entry entry_of(const KeyNode& node, std::size_t i) { return {node.pointer(i), copy_of(node.value(i))}; }

class Insertion {
 public:
  Insertion(Runtime& runtime, KeyControlBlock& key) : key_(key), edit_(runtime, key, kAddKeyText, kInvalidKeyFile) {}

  // Appends (r, value) after the last entry of the tree.
  void append(std::uint32_t r, const Value& value);
  // Inserts `e` at index d of node n at `level`, by the node insertion rule, level by level upward.
  void insert(std::uint16_t level, std::uint32_t n, std::size_t d, Entry e);
  TreeEditor& editor() { return edit_; }

 private:
  bool is_leaf_level(std::uint16_t level) const { return level == key_.levels; }
  void grow_right(std::uint16_t level, std::uint32_t left, Value left_high, std::uint32_t right, const Value& value);
  void new_root(std::uint32_t root, std::uint32_t left, const Value& left_high, std::uint32_t right,
                const Value& right_high);
  bool rotate(std::uint16_t level, std::uint32_t n, KeyNode& node, std::size_t d, const Entry& e);

  KeyControlBlock& key_;
  TreeEditor edit_;
};

void Insertion::new_root(std::uint32_t root, std::uint32_t left, const Value& left_high, std::uint32_t right,
                         const Value& right_high) {
  KeyNode node = edit_.empty_node();
  node.append(left, left_high);
  node.append(right, right_high);
  edit_.adopt(left, root);
  edit_.adopt(right, root);
  key_.root = root;
  ++key_.levels;
  edit_.put(root, node);
}

void Insertion::append(std::uint32_t r, const Value& value) {
  std::uint32_t last = key_.last_leaf;
  KeyNode leaf = edit_.get(last);
  if (leaf.count() < key_.max_entries) {
    bool had_entries = leaf.count() > 0;
    Value old_high = had_entries ? copy_of(leaf.high_value()) : Value();
    leaf.append(r, value);
    edit_.put(last, leaf);
    if (had_entries) edit_.replace_high_key(key_.levels, last, old_high, value);
    return;
  }
  std::uint32_t added = edit_.allocate();
  KeyNode fresh = edit_.empty_node();
  fresh.append(r, value);
  fresh.set_previous(last);
  fresh.set_next(leaf.next());
  fresh.set_parent(leaf.parent());
  leaf.set_next(added);
  edit_.put(last, leaf);
  edit_.put(added, fresh);
  key_.last_leaf = added;
  grow_right(key_.levels, last, copy_of(leaf.high_value()), added, value);
}

// Node `right` (just added at `level`, holding `value` as its high key) follows `left` on its level:
// give it an entry one level up, adding a node there too when that level's last node is full.
void Insertion::grow_right(std::uint16_t level, std::uint32_t left, Value left_high, std::uint32_t right,
                           const Value& value) {
  while (true) {
    if (left == key_.root) {
      new_root(edit_.allocate(), left, left_high, right, value);
      return;
    }
    EntryLocation location = edit_.parent_entry(level, left, left_high);
    KeyNode parent = edit_.get(location.node);
    if (parent.count() < key_.max_entries) {
      Value parent_high = copy_of(parent.high_value());
      parent.append(right, value);
      edit_.put(location.node, parent);
      edit_.adopt(right, location.node);
      edit_.replace_high_key(static_cast<std::uint16_t>(level - 1), location.node, parent_high, value);
      return;
    }
    std::uint32_t added = edit_.allocate();
    KeyNode fresh = edit_.empty_node();
    fresh.append(right, value);
    fresh.set_previous(location.node);
    fresh.set_next(parent.next());
    fresh.set_parent(parent.parent());
    parent.set_next(added);
    edit_.put(location.node, parent);
    edit_.put(added, fresh);
    edit_.adopt(right, added);
    left = location.node;
    left_high = copy_of(parent.high_value());
    right = added;
    --level;
  }
}

// Rotation: the full node n hands one entry to its left neighbour when that has room.
bool Insertion::rotate(std::uint16_t level, std::uint32_t n, KeyNode& node, std::size_t d, const Entry& e) {
  std::uint32_t left = node.previous();
  if (left == 0) return false;
  KeyNode neighbour = edit_.get(left);
  if (neighbour.count() == 0 || neighbour.count() >= key_.max_entries) return false;
  Value old_high = copy_of(neighbour.high_value());
  Entry moved = e;
  if (d != 0) {
    moved = entry_of(node, 0);
    node.remove(0);
    node.insert(d - 1, e.pointer, e.value);
  }
  neighbour.append(moved.pointer, moved.value);
  edit_.put(n, node);
  edit_.put(left, neighbour);
  if (!is_leaf_level(level)) {
    edit_.adopt(moved.pointer, left);
    if (d != 0) edit_.adopt(e.pointer, n);
  }
  edit_.replace_high_key(level, left, old_high, moved.value);
  return true;
}

void Insertion::insert(std::uint16_t level, std::uint32_t n, std::size_t d, Entry e) {
  while (true) {
    KeyNode node = edit_.get(n);
    if (d > node.count()) edit_.fail();
    if (node.count() < key_.max_entries) {
      node.insert(d, e.pointer, e.value);
      edit_.put(n, node);
      if (!is_leaf_level(level)) edit_.adopt(e.pointer, n);
      return;
    }
    if (rotate(level, n, node, d, e)) return;

    // Split: a new node m to the left of n takes the first half (one entry on internal levels).
    bool splits_root = n == key_.root;
    std::optional<EntryLocation> in_parent;
    if (!splits_root) in_parent = edit_.parent_entry(level, n, copy_of(node.high_value()));
    std::uint32_t m = edit_.allocate();
    std::uint32_t root = splits_root ? m + 1 : 0;
    KeyNode left = edit_.empty_node();
    left.set_previous(node.previous());
    left.set_next(n);
    left.set_parent(splits_root ? root : in_parent->node);
    if (node.previous() != 0) {
      KeyNode before = edit_.get(node.previous());
      before.set_next(m);
      edit_.put(node.previous(), before);
    }
    node.set_previous(m);
    if (splits_root) node.set_parent(root);

    std::vector<std::uint32_t> moved_children;
    if (is_leaf_level(level)) {
      std::size_t half = key_.max_entries / 2;
      for (std::size_t i = 0; i < half; ++i) left.append(node.pointer(i), node.value(i));
      node.drop_front(half);
      if (d <= half) {
        left.insert(d, e.pointer, e.value);
      } else {
        node.insert(d - half, e.pointer, e.value);
      }
    } else if (d == 0) {
      left.append(e.pointer, e.value);
      moved_children.push_back(e.pointer);
    } else {
      Entry first = entry_of(node, 0);
      node.remove(0);
      node.insert(d - 1, e.pointer, e.value);
      left.append(first.pointer, first.value);
      moved_children.push_back(first.pointer);
    }
    edit_.put(m, left);
    edit_.put(n, node);
    if (!is_leaf_level(level)) {
      for (std::uint32_t child : moved_children) edit_.adopt(child, m);
      if (d != 0) edit_.adopt(e.pointer, n);
    }
    if (splits_root) {
      if (edit_.allocate() != root) edit_.fail();
      new_root(root, m, copy_of(left.high_value()), n, copy_of(node.high_value()));
      return;
    }
    e = Entry{m, copy_of(left.high_value())};
    n = in_parent->node;
    d = in_parent->index;
    --level;
  }
}

// The leaf and index where (value, r) goes: from the insert hint when the entry clearly belongs in
// that leaf, else by a search from the root.
SearchResult insertion_point(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> value,
                             std::uint32_t r) {
  std::uint32_t hint = key.insert_hint;
  key.insert_hint = 0;
  if (hint != 0 && hint <= key.nodes) {
    KeyNode leaf = get_node(runtime, key, hint);
    auto before = [&](std::size_t i) {
      int c = compare_key_values(leaf.value(i), value);
      return c < 0 || (c == 0 && leaf.pointer(i) < r);
    };
    if (leaf.count() > 0 && (leaf.previous() == 0 || before(0))) {
      std::size_t i = 0;
      while (i < leaf.count() && before(i)) ++i;
      if (i < leaf.count() || leaf.next() == 0) {
        SearchResult result;
        result.code = i < leaf.count() ? SR_GREATER : SR_END;
        result.node_number = hint;
        result.index = i;
        result.node = leaf;
        if (i < leaf.count()) result.record = leaf.pointer(i);
        return result;
      }
    }
  }
  return key_search(runtime, key, value, r);
}

// The entry at the file's key position, remembered before a change so that the position can be
// found on the same entry afterwards.
struct PositionEntry {
  bool on_entry = false;  // false: the position lies after the leaf's last entry
  std::uint32_t record = 0;
  Value value;
};

std::optional<PositionEntry> remember_position(const FileControlBlock& file, const KeyControlBlock& key) {
  if (!is_order_key(file, key) || file.key_position.node_number == 0) return std::nullopt;
  KeyNode leaf(file.key_position.node, key.entry_length());
  if (leaf.count() == 0) return std::nullopt;
  std::size_t index = file.key_position.index;
  bool on_entry = index < leaf.count();
  if (!on_entry) index = leaf.count() - 1;
  return PositionEntry{on_entry, leaf.pointer(index), copy_of(leaf.value(index))};
}

void follow_position(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key,
                     const std::optional<PositionEntry>& entry) {
  if (!entry) return;
  SearchResult result = key_search(runtime, key, entry->value, entry->record);
  if (result.code != SR_EXACT) {
    file.status |= POS_KEY_REFIND;
    return;
  }
  file.key_position.node = result.node.bytes();
  file.key_position.node_number = result.node_number;
  file.key_position.index = static_cast<std::uint8_t>(result.index + (entry->on_entry ? 0 : 1));
}

}  // namespace

void key_insert_entry(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r,
                      std::span<const std::uint8_t> value) {
  if (key.max_entries < 2 || key.entry_length() != key.key_length() + 4) {
    raise_fatal_error(runtime, kAddKeyText, kInvalidKeyFile);
  }
  std::optional<PositionEntry> position = remember_position(file, key);
  std::uint32_t position_leaf = file.key_position.node_number;
  SearchResult point = insertion_point(runtime, key, value, r);
  if (point.code == SR_EXACT) return;
  Insertion insertion(runtime, key);
  if (point.index == 0 && point.node.previous() == 0) key.first_record = r;
  ++key.entries;
  if (point.code == SR_END) {
    key.last_record = r;
    insertion.append(r, copy_of(value));
    if (is_order_key(file, key) && insertion.editor().written().count(position_leaf) != 0) {
      file.status |= POS_KEY_REFIND;
    }
  } else {
    insertion.insert(key.levels, point.node_number, point.index, Entry{r, copy_of(value)});
  }
  insertion.editor().commit();
  if (is_order_key(file, key) && insertion.editor().written().count(position_leaf) != 0) {
    if (position) {
      follow_position(runtime, file, key, position);
    } else {
      file.key_position.node = get_node(runtime, key, position_leaf).bytes();
      file.status |= POS_KEY_REFIND;
    }
  }
  write_key_file_header(runtime, key);
}

int key_insert(Runtime& runtime, KeyControlBlock& key, std::uint32_t r, FileControlBlock& file) {
  if (key.open == 0) return kFileNotOpen;
  if (!key.definition.includes_nulls() && is_null_key_value(key.definition, file.record_buffer)) return 0;
  std::vector<std::uint8_t> value;
  build_key_value(runtime, key.definition, file.record_buffer, value);
  key_insert_entry(runtime, key, file, r, value);
  return 0;
}

}  // namespace qvx::files

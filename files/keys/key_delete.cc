// Deletion from a key tree. Nodes are never merged or refilled: a node that loses its only entry is
// unlinked from its level and written as a zero block, and its entry is removed from the level
// above in the same way; a root left with a single child gives way to that child.
#include <vector>

#include "core/errors/fatal_error.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/key_value.h"
#include "files/keys/node_access.h"
#include "files/keys/tree_editor.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

constexpr const char* kDeleteText = "UNABLE TO DELETE KEY";
constexpr int kInternalMissingParentEntry = 1019;

using Value = std::vector<std::uint8_t>;

// One object carries out one removal: run() searches for the entry, adjusts the counters and end
// records in the control block, climbs from the leaf while nodes lose their only entry, and edits
// the node where the climb stops. Node changes go through edit_ and are committed before the key
// file header is written.
class Deletion {
 public:
  Deletion(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file)
      : runtime_(runtime),
        key_(key),
        file_(file),
        edit_(runtime, key, kDeleteText, kInternalMissingParentEntry),
        positioned_(is_order_key(file, key)) {}

  void run(std::uint32_t r, std::span<const std::uint8_t> value);

 private:
  void update_end_records(const SearchResult& found, std::uint32_t r);
  void empty_tree();
  void unlink(std::uint32_t n, const KeyNode& node);
  void move_position_off(const KeyNode& node);
  void collapse_root(std::size_t removed_index, const KeyNode& root);
  void remove_entry(std::uint16_t level, std::uint32_t n, KeyNode node, std::size_t index);
  void refresh_position();

  Runtime& runtime_;
  KeyControlBlock& key_;
  FileControlBlock& file_;
  TreeEditor edit_;
  // True when this key is the file's order key; only then are the file's position and status bits
  // touched.
  bool positioned_;
};

// The new end record is the removed entry's neighbour, in the same leaf or the adjoining one, or 0
// without one. For leaf records 7, 9, 4 with r = 4 as last_record, i is 2 and last_record becomes
// 9. The leaf's entries and links must still be as the search found them.
void Deletion::update_end_records(const SearchResult& found, std::uint32_t r) {
  const KeyNode& leaf = found.node;
  std::size_t i = found.index;
  if (r == key_.last_record) {
    std::uint32_t last = 0;
    if (i > 0) {
      last = leaf.pointer(i - 1);
    } else if (leaf.previous() != 0) {
      KeyNode before = edit_.get(leaf.previous());
      if (before.count() > 0) last = before.pointer(before.count() - 1);
    }
    key_.last_record = last;
    if (positioned_ && file_.position == last) file_.status |= POS_EOF;
  }
  if (r == key_.first_record) {
    std::uint32_t first = 0;
    if (i + 1 < leaf.count()) {
      first = leaf.pointer(i + 1);
    } else if (leaf.next() != 0) {
      KeyNode after = edit_.get(leaf.next());
      if (after.count() > 0) first = after.pointer(0);
    }
    key_.first_record = first;
    if (positioned_ && file_.position == first) file_.status |= POS_BOF;
  }
}

void Deletion::empty_tree() {
  key_.first_record = 0;
  key_.last_record = 0;
  key_.last_leaf = key_.root;
  edit_.put(key_.root, edit_.empty_node());
  if (positioned_) file_.key_position.index = 0;
}

void Deletion::unlink(std::uint32_t n, const KeyNode& node) {
  if (node.previous() != 0) {
    KeyNode before = edit_.get(node.previous());
    before.set_next(node.next());
    edit_.put(node.previous(), before);
  }
  if (node.next() != 0) {
    KeyNode after = edit_.get(node.next());
    after.set_previous(node.previous());
    edit_.put(node.next(), after);
  }
  // The caller's `node` is a separate copy, so its sibling links stay readable after the block is
  // zeroed; move_position_off depends on that.
  edit_.put(n, edit_.empty_node());
}

// The position leaf is going away: the position moves to the next leaf's first entry, else to the
// previous leaf's last entry, and takes that entry's record number.
void Deletion::move_position_off(const KeyNode& node) {
  file_.status &= ~(POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
  if (node.next() != 0) {
    KeyNode after = edit_.get(node.next());
    file_.key_position.node = after.bytes();
    file_.key_position.node_number = node.next();
    file_.key_position.index = 0;
    file_.status |= POS_TAKE_NEXT;
    if (after.count() > 0) file_.position = after.pointer(0);
  } else if (node.previous() != 0) {
    KeyNode before = edit_.get(node.previous());
    std::size_t last = before.count() > 0 ? before.count() - 1 : 0;
    file_.key_position.node = before.bytes();
    file_.key_position.node_number = node.previous();
    file_.key_position.index = static_cast<std::uint8_t>(last);
    file_.status |= POS_TAKE_PREVIOUS;
    if (before.count() > 0) file_.position = before.pointer(last);
  }
}

// The root holds two entries and loses one: the remaining child becomes the root, and so on while
// the new root is internal with a single entry.
void Deletion::collapse_root(std::size_t removed_index, const KeyNode& root) {
  // With two entries, the survivor is index 1 if index 0 goes, else index 0.
  std::uint32_t child = root.pointer(removed_index == 0 ? 1 : 0);
  std::size_t steps = 0;
  while (true) {
    // key_.root still names the outgoing root here, so this must come before it is set to the
    // child.
    edit_.put(key_.root, edit_.empty_node());
    --key_.levels;
    KeyNode node = edit_.get(child);
    node.set_parent(0);
    node.set_next(0);
    node.set_previous(0);
    key_.root = child;
    edit_.put(child, node);
    // Example: with 3 levels, a surviving child that has one entry is dropped in turn, and its own
    // child becomes a leaf root at level 1.
    if (key_.levels <= 1 || node.count() != 1) break;
    edit_.step(steps);
    child = node.pointer(0);
  }
  // A leaf root is also the rightmost leaf, and the next append starts from last_leaf.
  if (key_.levels == 1) key_.last_leaf = key_.root;
}

void Deletion::remove_entry(std::uint16_t level, std::uint32_t n, KeyNode node, std::size_t index) {
  bool was_last = index + 1 == node.count();
  // Taken before the removal, because replace_high_key needs the value the level above still holds
  // for this node.
  Value old_high(node.high_value().begin(), node.high_value().end());
  node.remove(index);
  edit_.put(n, node);
  if (positioned_ && level == key_.levels && file_.key_position.node_number == n) {
    std::size_t at = file_.key_position.index;
    // For leaf records 5, 8, 6 with index 1 removed: a position at 1 steps back to 0 and record 5,
    // while a position at 2 becomes 1 and stays on record 6. At index 0 the index stays, and the
    // following entry slides into it.
    if (at == index) {
      file_.status &= ~(POS_TAKE_NEXT | POS_TAKE_PREVIOUS);
      if (at > 0) {
        --at;
        file_.status |= POS_TAKE_PREVIOUS;
      } else {
        file_.status |= POS_TAKE_NEXT;
      }
      if (at < node.count()) file_.position = node.pointer(at);
    } else if (at > index) {
      --at;
    }
    file_.key_position.index = static_cast<std::uint8_t>(at);
  }
  // Entries above carry each child's highest value, so they change only when the node's last entry
  // was removed.
  if (was_last) edit_.replace_high_key(level, n, old_high, node.high_value());
}

void Deletion::refresh_position() {
  if (!positioned_) return;
  std::uint32_t n = file_.key_position.node_number;
  // The position holds its own copy of the leaf, which needs renewing only if this deletion wrote
  // that leaf, for instance to change a sibling link.
  if (n == 0 || n > key_.nodes || edit_.written().count(n) == 0) return;
  file_.key_position.node = edit_.get(n).bytes();
}

void Deletion::run(std::uint32_t r, std::span<const std::uint8_t> value) {
  SearchResult found = key_search(runtime_, key_, value, r);
  // Raised before any counter or node has changed. The search takes the record number as well as
  // the value, which tells equal values apart.
  if (found.error != 0 || found.code != SR_EXACT) raise_fatal_error(runtime_, kDeleteText, kKeyFileMustBeRebuilt);
  // The counter is unsigned, so decrementing it at 0 would wrap around.
  if (key_.entries > 0) --key_.entries;
  std::uint32_t n = found.node_number;
  KeyNode node = found.node;
  // The last leaf is about to be unlinked, so its left neighbour takes over; otherwise a later
  // append would fill the zeroed, detached node.
  if (n == key_.last_leaf && node.count() == 1 && node.previous() != 0) key_.last_leaf = node.previous();
  update_end_records(found, r);

  // The search ended on a leaf, so this is a one-level tree losing its only entry. The root keeps
  // its node number and becomes an empty leaf.
  if (n == key_.root && node.count() == 1) {
    empty_tree();
    edit_.commit();
    if (positioned_) file_.key_position.node = key_.root_node;
    write_key_file_header(runtime_, key_);
    return;
  }
  std::uint16_t level = key_.levels;
  std::size_t index = found.index;
  // Example: in a 3-level tree, a leaf and its parent with one entry each are both unlinked, and
  // the loop stops at the root with level 1 and index at the entry to remove there.
  while (node.count() == 1 && n != key_.root) {
    Value entry_value(node.high_value().begin(), node.high_value().end());
    unlink(n, node);
    if (positioned_ && level == key_.levels && file_.key_position.node_number == n) move_position_off(node);
    // The nodes emptied so far held this one entry and nothing else: its record is the last under n.
    EntryLocation location = edit_.parent_entry(level, n, entry_value, r);
    n = location.node;
    index = location.index;
    node = edit_.get(n);
    --level;
  }
  // An internal root needs at least two entries, as new_root creates it and collapse_root keeps
  // it; fewer here means a damaged tree.
  if (n == key_.root && node.count() <= 1) raise_fatal_error(runtime_, kDeleteText, kKeyFileMustBeRebuilt);
  // level equals key_.levels when the root is itself a leaf; such a root simply loses one of its
  // two entries.
  if (n == key_.root && node.count() == 2 && level < key_.levels) {
    collapse_root(index, node);
  } else {
    remove_entry(level, n, node, index);
  }
  edit_.commit();
  refresh_position();
  write_key_file_header(runtime_, key_);
}

}  // namespace

void key_delete_entry(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r,
                      std::span<const std::uint8_t> value) {
  Deletion(runtime, key, file).run(r, value);
}

void key_delete(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r) {
  if (key.definition.is_index()) raise_fatal_error(runtime, "UNABLE TO DELETE KEY", kInvalidRecordDeclaration);
  // key_insert adds no entry for a null value in such a key, so searching for one would end in the
  // fatal error.
  if (!key.definition.includes_nulls() && key.current_value_null) return;
  key_delete_entry(runtime, key, file, r, key.current_value);
}

}  // namespace qvx::files

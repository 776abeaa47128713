// The file's key position: a copy of the leaf holding the entry, the entry's index and the leaf's
// number. Moves step through the copy and read another leaf only at its ends.
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/node_access.h"
#include "files/keys/tree_editor.h"

namespace qvx::files {

namespace {

// Makes entry `index` of node n the file's key position by copying the whole node. The index fits
// one byte because a node's entry count is itself one byte.
void take_leaf(FileControlBlock& file, std::uint32_t n, const KeyNode& node, std::size_t index) {
  file.key_position.node = node.bytes();
  file.key_position.node_number = n;
  file.key_position.index = static_cast<std::uint8_t>(index);
}

}  // namespace

std::uint32_t key_first_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  SearchResult result = key_find_ordinal(runtime, key, 1);
  // When nothing is found, the position still moves, to index 0 of the leaf the lookup ended on,
  // so no older position survives.
  take_leaf(file, result.node_number, result.node, result.code == SR_EXACT ? result.index : 0);
  return result.code == SR_EXACT ? result.record : 0;
}

std::uint32_t key_last_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  KeyNode leaf = get_node(runtime, key, key.last_leaf);
  // Tested first because count() - 1 would wrap around on an empty leaf.
  if (leaf.count() == 0) {
    take_leaf(file, key.last_leaf, leaf, 0);
    return 0;
  }
  take_leaf(file, key.last_leaf, leaf, leaf.count() - 1);
  return leaf.pointer(leaf.count() - 1);
}

std::uint32_t key_next_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  KeyNode leaf(file.key_position.node, key.entry_length());
  std::size_t index = std::size_t{file.key_position.index} + 1;
  if (index < leaf.count()) {
    file.key_position.index = static_cast<std::uint8_t>(index);
    return leaf.pointer(index);
  }
  // The copied leaf is used up, so its next link leads on. Leaves without entries are passed over,
  // and the position is written only once one with an entry turns up.
  TreeEditor walk(runtime, key, "ERROR IN GETNODE", kKeyFileMustBeRebuilt);
  std::size_t steps = 0;
  while (leaf.next() != 0) {
    walk.step(steps);
    std::uint32_t n = leaf.next();
    leaf = get_node(runtime, key, n);
    if (leaf.count() > 0) {
      take_leaf(file, n, leaf, 0);
      return leaf.pointer(0);
    }
  }
  return file.slots + 1;
}

std::uint32_t key_previous_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  KeyNode leaf(file.key_position.node, key.entry_length());
  std::size_t index = file.key_position.index;
  if (index > 0 && leaf.count() > 0) {
    // An index beyond the copied entries is pulled back first: index 7 with 5 entries gives 4, the
    // last one.
    index = std::min(index, leaf.count()) - 1;
    file.key_position.index = static_cast<std::uint8_t>(index);
    return leaf.pointer(index);
  }
  TreeEditor walk(runtime, key, "ERROR IN GETNODE", kKeyFileMustBeRebuilt);
  std::size_t steps = 0;
  while (leaf.previous() != 0) {
    walk.step(steps);
    std::uint32_t n = leaf.previous();
    leaf = get_node(runtime, key, n);
    if (leaf.count() > 0) {
      // Coming from the right, the move lands on the leaf's last entry, where key_next_record
      // takes index 0.
      take_leaf(file, n, leaf, leaf.count() - 1);
      return leaf.pointer(leaf.count() - 1);
    }
  }
  return 0;
}

}  // namespace qvx::files

// Searching a key tree: descent by value through the internal levels, then a scan along the leaf
// chain; a search for (value, record) first tries a descent that bisects runs of equal values. Every walk along a level is bounded by the node count, so that a damaged chain that loops
// ends in a fatal error instead of running forever.
#include <vector>

#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/key_value.h"
#include "files/keys/node_access.h"
#include "files/keys/tree_editor.h"

namespace qvx::files {

namespace {

constexpr const char* kSearchFailure = "ERROR IN GETNODE";

SearchResult end_result(Runtime& runtime, KeyControlBlock& key) {
  SearchResult result;
  result.code = SR_END;
  result.node_number = key.last_leaf;
  result.node = get_node(runtime, key, key.last_leaf);
  result.index = result.node.count();
  return result;
}

SearchResult found(std::uint32_t n, const KeyNode& node, std::size_t i, int code) {
  SearchResult result;
  result.code = code;
  result.record = node.pointer(i);
  result.node_number = n;
  result.index = i;
  result.node = node;
  return result;
}

// The code of leaf entry i against the search: 0 to pass it, else SR_EXACT or SR_GREATER.
int leaf_match(const KeyNode& node, std::size_t i, std::span<const std::uint8_t> value,
               std::optional<std::uint32_t> record) {
  int c = compare_key_values(node.value(i), value);
  if (c < 0) return 0;
  if (c > 0) return SR_GREATER;
  if (!record) return SR_EXACT;
  if (node.pointer(i) < *record) return 0;
  return node.pointer(i) == *record ? SR_EXACT : SR_GREATER;
}

bool precedes(const KeyNode& node, std::size_t i, std::span<const std::uint8_t> value, std::uint32_t record) {
  int c = compare_key_values(node.value(i), value);
  return c < 0 || (c == 0 && node.pointer(i) < record);
}

// The search for (value, record) by a descent that bisects runs of equal values, taken only when what
// it finds checks out against its neighbours: the entry before the answer lies before (value, record),
// and past the end means the last leaf's last entry does. Nothing otherwise, and the search walks.
std::optional<SearchResult> search_by_descent(Runtime& runtime, KeyControlBlock& key, TreeEditor& walk,
                                              std::span<const std::uint8_t> value, std::uint32_t record) {
  Descent descent = walk.descend(key.levels, value, record);
  if (descent.outcome == Descent::kPastEnd) {
    SearchResult end = end_result(runtime, key);
    const KeyNode& last = end.node;
    if (last.count() > 0 && last.next() == 0 && precedes(last, last.count() - 1, value, record)) return end;
    return std::nullopt;
  }
  if (descent.outcome != Descent::kNode) return std::nullopt;
  const KeyNode& leaf = descent.node;
  for (std::size_t i = 0; i < leaf.count(); ++i) {
    int code = leaf_match(leaf, i, value, record);
    if (code == 0) continue;
    if (i == 0 && leaf.previous() != 0) {
      KeyNode before = get_node(runtime, key, leaf.previous());
      if (before.count() == 0 || !precedes(before, before.count() - 1, value, record)) return std::nullopt;
    }
    return found(descent.number, leaf, i, code);
  }
  return std::nullopt;
}

}  // namespace

bool is_order_key(const FileControlBlock& file, const KeyControlBlock& key) {
  return file.order == kKeyOrder && file.order_target == key.declaration;
}

void set_current_value(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> record) {
  build_key_value(runtime, key.definition, record, key.current_value);
  key.current_value_null = is_null_key_value(key.definition, record);
}

SearchResult key_search(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> value,
                        std::optional<std::uint32_t> record) {
  SearchResult result;
  if (key.open == 0) {
    result.error = kFileNotOpen;
    return result;
  }
  if (key.entries == 0) {
    result = end_result(runtime, key);
    result.index = 0;
    return result;
  }
  TreeEditor walk(runtime, key, kSearchFailure, kKeyFileMustBeRebuilt);
  if (record) {
    if (std::optional<SearchResult> result = search_by_descent(runtime, key, walk, value, *record)) return *result;
  }
  std::size_t steps = 0;
  std::uint32_t n = key.root;
  KeyNode node = get_node(runtime, key, n);
  for (std::uint16_t level = 1; level < key.levels;) {
    std::size_t i = first_not_less(node, value);
    if (i == node.count()) {
      if (node.next() == 0) return end_result(runtime, key);
      walk.step(steps);
      n = node.next();
    } else {
      n = node.pointer(i);
      ++level;
    }
    node = get_node(runtime, key, n);
  }
  while (true) {
    for (std::size_t i = 0; i < node.count(); ++i) {
      if (int code = leaf_match(node, i, value, record)) return found(n, node, i, code);
    }
    if (node.next() == 0) return end_result(runtime, key);
    walk.step(steps);
    n = node.next();
    node = get_node(runtime, key, n);
  }
}

SearchResult key_find_ordinal(Runtime& runtime, KeyControlBlock& key, std::uint32_t n) {
  SearchResult result;
  if (key.open == 0) {
    result.error = kFileNotOpen;
    return result;
  }
  if (n == 0 || n > key.entries) return end_result(runtime, key);
  TreeEditor walk(runtime, key, kSearchFailure, kKeyFileMustBeRebuilt);
  std::size_t steps = 0;
  std::uint32_t number = key.root;
  KeyNode node = get_node(runtime, key, number);
  for (std::uint16_t level = 1; level < key.levels; ++level) {
    if (node.count() == 0) return end_result(runtime, key);
    number = node.pointer(0);
    node = get_node(runtime, key, number);
  }
  std::uint32_t remaining = n;
  while (remaining > node.count()) {
    remaining -= static_cast<std::uint32_t>(node.count());
    if (node.next() == 0) return end_result(runtime, key);
    walk.step(steps);
    number = node.next();
    node = get_node(runtime, key, number);
  }
  return found(number, node, remaining - 1, SR_EXACT);
}

bool key_value_exists(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> value) {
  SearchResult result = key_search(runtime, key, value, std::nullopt);
  if (result.error != 0) return false;
  key.insert_hint = result.node_number;
  return result.code == SR_EXACT;
}

}  // namespace qvx::files

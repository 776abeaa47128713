#include "files/keys/packed_tree.h"

#include <vector>

#include "files/keys/key_file.h"
#include "files/keys/key_node.h"
#include "files/keys/node_access.h"

namespace qvx::files {

namespace {

std::uint32_t nodes_for(std::uint32_t entries, std::uint32_t per_node) { return (entries + per_node - 1) / per_node; }

// Writes the nodes of one level, numbered from `first`; each takes up to m entries from `take`.
// `parents_first` is the number of the first node of the level above (0 when this is the root).
template <class Take>
void write_level(Runtime& runtime, KeyControlBlock& key, std::uint32_t first, std::uint32_t nodes,
                 std::uint32_t entries, std::uint32_t parents_first, Take take) {
  std::uint32_t m = key.max_entries;
  for (std::uint32_t i = 0; i < nodes; ++i) {
    KeyNode node(key.entry_length());
    std::uint32_t in_node = std::min(m, entries - i * m);
    for (std::uint32_t j = 0; j < in_node; ++j) take(node);
    node.set_previous(i == 0 ? 0 : first + i - 1);
    node.set_next(i + 1 == nodes ? 0 : first + i + 1);
    node.set_parent(parents_first == 0 ? 0 : parents_first + i / m);
    put_node(runtime, key, first + i, node);
  }
}

}  // namespace

void write_packed_tree(Runtime& runtime, KeyControlBlock& key, std::uint32_t count, const EntrySource& next_entry) {
  std::uint32_t m = key.max_entries;
  // Node counts per level, leaves first.
  std::vector<std::uint32_t> level_nodes{count == 0 ? 1 : nodes_for(count, m)};
  while (level_nodes.back() > 1) level_nodes.push_back(nodes_for(level_nodes.back(), m));
  std::uint32_t total = 0;
  for (std::uint32_t n : level_nodes) total += n;
  // First node number of each level (same order): the root is 1, the leaves come last.
  std::vector<std::uint32_t> first(level_nodes.size());
  std::uint32_t number = 1;
  for (std::size_t l = level_nodes.size(); l-- > 0;) {
    first[l] = number;
    number += level_nodes[l];
  }

  key.node_cache.clear();
  key.cached_nodes = 0;
  key.insert_hint = 0;
  key.nodes = total;
  key.root = 1;
  key.levels = static_cast<std::uint16_t>(level_nodes.size());
  key.entries = count;
  key.last_leaf = first[0] + level_nodes[0] - 1;
  key.first_record = 0;
  key.last_record = 0;

  // Leaves, remembering each one's high key for the level above.
  std::vector<std::vector<std::uint8_t>> highs;
  std::vector<std::uint8_t> value(key.key_length());
  std::uint32_t taken = 0;
  auto take_entry = [&](KeyNode& node) {
    std::uint32_t record = 0;
    next_entry(record, value);
    if (taken++ == 0) key.first_record = record;
    key.last_record = record;
    node.append(record, value);
    if (node.count() == m || taken == count) highs.push_back(value);
  };
  write_level(runtime, key, first[0], level_nodes[0], count, level_nodes.size() > 1 ? first[1] : 0, take_entry);

  for (std::size_t l = 1; l < level_nodes.size(); ++l) {
    std::vector<std::vector<std::uint8_t>> below = std::move(highs);
    highs.clear();
    std::uint32_t child = 0;
    auto take_child = [&](KeyNode& node) {
      node.append(first[l - 1] + child, below[child]);
      ++child;
      if (node.count() == m || child == below.size()) highs.push_back(below[child - 1]);
    };
    write_level(runtime, key, first[l], level_nodes[l], static_cast<std::uint32_t>(below.size()),
                l + 1 < level_nodes.size() ? first[l + 1] : 0, take_child);
  }
  write_key_file_header(runtime, key);
}

}  // namespace qvx::files

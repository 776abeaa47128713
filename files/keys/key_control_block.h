// The runtime state of a key or index: the key file header's fields, the root node kept in memory,
// the node cache, and the key values of the file's current record and key position.
#pragma once

#include <cstdint>
#include <vector>

#include "files/keys/key_node.h"
#include "files/keys/key_value.h"
#include "files/keys/node_cache.h"

namespace qvx::files {

struct KeyControlBlock {
  int handle = 0;  // registry handle of the key file
  std::uint8_t declared_flags = 0;
  std::uint8_t open = 0;
  std::uint8_t file_flags = 0;
  std::uint8_t max_entries = 0;
  std::uint16_t levels = 0;
  std::uint32_t root = 0;
  std::uint32_t entries = 0;
  std::uint32_t nodes = 0;
  std::uint32_t cached_nodes = 0;
  std::uint32_t last_record = 0;
  std::uint32_t first_record = 0;
  std::uint32_t last_leaf = 0;
  // Leaf where the last duplicate check ended; 0 = none.
  std::uint32_t insert_hint = 0;
  NodeBytes root_node{};
  NodeCache node_cache;
  // Nodes read from the key file itself (not from the root copy or the node cache): a measure of
  // the work a search or an edit does.
  std::uint64_t node_reads = 0;
  // Key value of the file's current record, and whether that value is null.
  std::vector<std::uint8_t> current_value;
  bool current_value_null = false;
  // Record number and key value of the key position.
  std::vector<std::uint8_t> saved_entry;

  // The key's components and flags, from its declaration.
  KeyDefinition definition;
  // VariableRef of the key's declaration (the file's order target names it).
  std::int16_t declaration = -1;

  std::size_t key_length() const { return definition.key_length(); }
  std::size_t entry_length() const { return definition.key_length() + 4; }
};

}  // namespace qvx::files

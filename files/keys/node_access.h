// Reading and writing key file nodes: the root copy, the node cache, and the 512-byte transfers at
// offset n x 512. Every node read is checked before use.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"
#include "files/keys/key_node.h"

namespace qvx::files {

// Node n of the key: the root copy, the cached copy or the file's block. A node number outside
// 1 ... node count, a short read, or a node whose entry count exceeds the maximum or whose links
// lie outside the node count is fatal 38 "ERROR IN GETNODE". A read from the file counts in
// key.node_reads.
KeyNode get_node(Runtime& runtime, KeyControlBlock& key, std::uint32_t n);

// Writes node n (refreshing the root copy or the cached copy) through the logged-write path. A node
// number outside 1 ... node count is fatal 38 "ERROR IN PUTNODE".
void put_node(Runtime& runtime, KeyControlBlock& key, std::uint32_t n, const KeyNode& node);

// Fills the node cache with nodes 1 ... min(node count, limit).
void load_node_cache(Runtime& runtime, KeyControlBlock& key, std::uint32_t limit);

// Writes the changed cached nodes and empties the cache.
void release_node_cache(Runtime& runtime, KeyControlBlock& key);

// True when the node's entry count and links are possible for the key.
bool is_plausible_node(const KeyControlBlock& key, const KeyNode& node);

}  // namespace qvx::files

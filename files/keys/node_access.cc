/*
 * Moves key nodes between the file and callers, using copies in memory where it can. A read tries
 * the root copy, then the key's node cache, then the engine's node store, and last the file; a
 * write refreshes the copies and goes through the logged write. The control block's node count
 * bounds the node numbers, so it must already include a new node when that node is put.
 */
#include "files/keys/node_access.h"

#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_file.h"

namespace qvx::files {

namespace {

// Widening comes before the multiplication: node 8,388,608 starts at byte 4,294,967,296, which 32
// bits cannot hold.
std::uint64_t node_offset(std::uint32_t n) { return std::uint64_t{n} * kKeyNodeSize; }

void check_node_number(Runtime& runtime, const KeyControlBlock& key, std::uint32_t n, const char* text) {
  if (n == 0 || n > key.nodes) raise_fatal_error(runtime, text, kInvalidKeyFile);
}

}  // namespace

bool is_plausible_node(const KeyControlBlock& key, const KeyNode& node) {
  // A link of 0 passes, as it stands for no neighbour or no parent.
  return node.count() <= key.max_entries && node.next() <= key.nodes && node.previous() <= key.nodes &&
         node.parent() <= key.nodes;
}

KeyNode get_node(Runtime& runtime, KeyControlBlock& key, std::uint32_t n) {
  static constexpr const char* kText = "ERROR IN GETNODE";
  check_node_number(runtime, key, n, kText);
  KeyNode node(key.entry_length());
  if (n == key.root) {
    node.bytes() = key.root_node;
  } else if (NodeBytes* cached = key.node_cache.find(n)) {
    node.bytes() = *cached;
  } else {
    FileEngine& engine = file_engine(runtime);
    std::uint64_t tag = engine.registry.cache_tag(key.handle);
    // A copy of any other size is passed over and the block is read from the file.
    if (const std::vector<std::uint8_t>* copy = engine.key_nodes.find(tag, n); copy != nullptr && copy->size() == kKeyNodeSize) {
      std::copy(copy->begin(), copy->end(), node.bytes().begin());
    } else {
      ++key.node_reads;
      if (read_at(runtime, key.handle, node_offset(n), node.bytes()) < kKeyNodeSize) {
        raise_fatal_error(runtime, kText, kInvalidKeyFile);
      }
      if (tag != 0) engine.key_nodes.store(tag, n, node.bytes());
    }
  }
  // Placed after all branches, so copies from memory are tested too, including nodes that
  // load_node_cache() stored without this check.
  if (!is_plausible_node(key, node)) raise_fatal_error(runtime, kText, kInvalidKeyFile);
  return node;
}

void put_node(Runtime& runtime, KeyControlBlock& key, std::uint32_t n, const KeyNode& node) {
  check_node_number(runtime, key, n, "ERROR IN PUTNODE");
  if (n == key.root) key.root_node = node.bytes();
  // Only a node already cached is refreshed; a write adds no node to this cache.
  if (key.node_cache.find(n) != nullptr) key.node_cache.store(n, node.bytes(), false);
  logged_write(runtime, key.handle, node_offset(n), node.bytes());
  // A node just written is likely to be read again by the same statement's next steps.
  FileEngine& engine = file_engine(runtime);
  if (std::uint64_t tag = engine.registry.cache_tag(key.handle)) engine.key_nodes.store(tag, n, node.bytes());
}

void load_node_cache(Runtime& runtime, KeyControlBlock& key, std::uint32_t limit) {
  key.node_cache.clear();
  for (std::uint32_t n = 1; n <= key.nodes && n <= limit; ++n) {
    NodeBytes bytes{};
    if (read_at(runtime, key.handle, node_offset(n), bytes) < kKeyNodeSize) {
      raise_fatal_error(runtime, "ERROR IN GETNODE", kInvalidKeyFile);
    }
    key.node_cache.store(n, bytes, false);
  }
  key.cached_nodes = static_cast<std::uint32_t>(key.node_cache.size());
}

void release_node_cache(Runtime& runtime, KeyControlBlock& key) {
  // The changed copies must go out before clear(), which drops them with their flags.
  for (std::uint32_t n : key.node_cache.changed_nodes()) {
    logged_write(runtime, key.handle, node_offset(n), *key.node_cache.find(n));
  }
  key.node_cache.clear();
  key.cached_nodes = 0;
}

}  // namespace qvx::files

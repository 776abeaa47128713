/*
 * Keeps node copies in an ordered map, where a lookup gives a pointer into the stored entry and a
 * flag per node tracks changes.
 */
#include "files/keys/node_cache.h"

namespace qvx::files {

NodeBytes* NodeCache::find(std::uint32_t n) {
  auto it = nodes_.find(n);
  return it == nodes_.end() ? nullptr : &it->second.bytes;
}

void NodeCache::store(std::uint32_t n, const NodeBytes& bytes, bool changed) {
  Entry& entry = nodes_[n];
  entry.bytes = bytes;
  // The flag is sticky: storing with false leaves an earlier change marked.
  entry.changed = entry.changed || changed;
}

std::vector<std::uint32_t> NodeCache::changed_nodes() const {
  std::vector<std::uint32_t> result;
  for (const auto& [n, entry] : nodes_) {
    if (entry.changed) result.push_back(n);
  }
  return result;
}

void NodeCache::mark_written(std::uint32_t n) {
  auto it = nodes_.find(n);
  if (it != nodes_.end()) it->second.changed = false;
}

}  // namespace qvx::files

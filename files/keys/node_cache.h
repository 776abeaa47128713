// The node cache of one key: copies of key file nodes held in memory, each with a changed flag,
// ordered by node number.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "files/keys/key_node.h"

namespace qvx::files {

class NodeCache {
 public:
  // The cached copy of node n, or nullptr.
  NodeBytes* find(std::uint32_t n);
  // Enters or refreshes node n; `changed` marks it for writing back.
  void store(std::uint32_t n, const NodeBytes& bytes, bool changed);
  // Node numbers of the changed copies, in ascending order.
  std::vector<std::uint32_t> changed_nodes() const;
  // Clears the changed flag of node n.
  void mark_written(std::uint32_t n);
  // Empties the cache.
  void clear() { nodes_.clear(); }
  std::size_t size() const { return nodes_.size(); }

 private:
  struct Entry {
    bool changed = false;
    NodeBytes bytes{};
  };
  std::map<std::uint32_t, Entry> nodes_;
};

}  // namespace qvx::files

// The entries of one memory table, kept in memory-manager blocks: a header block and one node per
// entry, doubly linked in table order, the header serving as the end marker of the ring. An entry
// is stored without its trailing spaces; reading it back fills the missing tail with spaces.
//
// A TableStore object is a short-lived view: the store itself is the header block its handle names
// (the handle lives in the table's control record), so views may be made and dropped freely.
#pragma once

#include <cstdint>
#include <span>

#include "core/runtime/memory_manager.h"

namespace qvx::screen {

// The largest number of entries a store holds (its count is 16 bits).
inline constexpr std::uint32_t kMaxTableEntries = 0xFFFF;

class TableStore {
 public:
  // Creates an empty store for entries of `entry_length` bytes; kNoVmHandle when no memory.
  static VmHandle create(MemoryManager& memory, std::uint16_t entry_length);

  // A view of the store whose header block is `header`. REQUIRES: `header` came from create().
  TableStore(MemoryManager& memory, VmHandle header) : memory_(memory), header_(header) {}

  VmHandle header() const { return header_; }
  // True for the end marker (the header), which follows the last entry and precedes the first.
  bool is_end(VmHandle node) const { return node == header_; }

  std::uint16_t count();
  std::uint16_t entry_length();
  // The first / last entry; the end marker when the store is empty.
  VmHandle first() { return link(header_, kNextLink); }
  VmHandle last() { return link(header_, kPreviousLink); }
  // The entry after / before `node`; the end marker past either end.
  VmHandle next(VmHandle node) { return link(node, kNextLink); }
  VmHandle previous(VmHandle node) { return link(node, kPreviousLink); }
  // The entry `steps` places after `node` (before it when negative). REQUIRES: the walk stays
  // within the ring.
  VmHandle walk(VmHandle node, long steps);

  // The stored length of the entry at `node` (its entry length less its trailing spaces).
  std::uint16_t stored_length(VmHandle node);
  // Copies the entry at `node` into `buffer`, spaces after its stored bytes.
  void read_entry(VmHandle node, std::span<std::uint8_t> buffer);
  // Copies the entry's bytes at [offset, offset + out.size()) into `out`, spaces past its stored bytes.
  void read_part(VmHandle node, std::uint32_t offset, std::span<std::uint8_t> out);

  // Inserts `entry` (trailing spaces removed) before `before` (the end marker: at the end).
  // Answers the new node, or kNoVmHandle when no memory (nothing changes then).
  // REQUIRES: count() < kMaxTableEntries.
  VmHandle insert_before(VmHandle before, std::span<const std::uint8_t> entry);
  // Unlinks the entry at `node` and gives its block back.
  void remove(VmHandle node);
  // Writes `entry` over the entry at `node`: in place when its stored length is unchanged,
  // otherwise as a new node at the same place that replaces the old one. Answers the node that now
  // holds the entry, or kNoVmHandle when no memory (the old entry stays then).
  VmHandle rewrite(VmHandle node, std::span<const std::uint8_t> entry);
  // Links the store's nodes in the order given. REQUIRES: `order` holds every node exactly once.
  void relink(std::span<const VmHandle> order);
  // Gives every node and the header back. The view must not be used afterwards.
  void destroy();

 private:
  // Link fields of the header and of every node.
  static constexpr std::uint32_t kNextLink = 0;
  static constexpr std::uint32_t kPreviousLink = 4;

  VmHandle link(VmHandle block, std::uint32_t at);
  void set_link(VmHandle block, std::uint32_t at, VmHandle target);
  void set_count(std::uint16_t count);
  std::uint16_t read_u16_at(VmHandle block, std::uint32_t at);
  // Links `node` between `before`'s predecessor and `before`.
  void link_before(VmHandle node, VmHandle before);
  void unlink(VmHandle node);
  // A new unlinked node holding `entry` less its trailing spaces; kNoVmHandle when no memory.
  VmHandle new_node(std::span<const std::uint8_t> entry);

  MemoryManager& memory_;
  VmHandle header_;
};

// The length of `entry` without its trailing spaces.
std::uint16_t stored_length_of(std::span<const std::uint8_t> entry);

}  // namespace qvx::screen

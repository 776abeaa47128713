// Store layout (every multi-byte field little-endian, handles are VmHandles):
//
//   header block, 14 bytes            entry node, 10 + stored length bytes
//   [0-3]   first entry               [0-3]   next entry (the header after the last)
//   [4-7]   last entry                [4-7]   previous entry (the header before the first)
//   [8-9]   number of entries         [8-9]   stored length s
//   [10-11] entry length              [10 ..] the entry's first s bytes
//   [12-13] flags, 0
//
// An empty store's header links to itself both ways, so the header is the end marker of the ring.
#include "table/table_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/values/little_endian.h"

namespace qvx::screen {
namespace {

constexpr std::uint32_t kHeaderSize = 14;
constexpr std::uint32_t kCountField = 8;
constexpr std::uint32_t kEntryLengthField = 10;
constexpr std::uint32_t kNodeHeaderSize = 10;
constexpr std::uint32_t kStoredLengthField = 8;

}  // namespace

// An entry of blanks alone gives 0, and "AB  " gives 2. The last byte of a number is dropped too
// if it happens to be 0x20, but it comes back as the same byte when read_part fills the tail.
std::uint16_t stored_length_of(std::span<const std::uint8_t> entry) {
  std::size_t length = entry.size();
  while (length > 0 && entry[length - 1] == ' ') --length;
  return static_cast<std::uint16_t>(length);
}

VmHandle TableStore::create(MemoryManager& memory, std::uint16_t entry_length) {
  VmHandle header = memory.vm_alloc(kHeaderSize, 0);
  if (header == kNoVmHandle) return kNoVmHandle;
  std::array<std::uint8_t, kHeaderSize> bytes{};
  // The count and flags stay zero from the array's initialiser. The self-links make first() and
  // last() answer the end marker.
  write_u32(bytes.data() + kNextLink, header);
  write_u32(bytes.data() + kPreviousLink, header);
  write_u16(bytes.data() + kEntryLengthField, entry_length);
  memory.vm_write(header, 0, kHeaderSize, bytes.data());
  return header;
}

VmHandle TableStore::link(VmHandle block, std::uint32_t at) {
  std::array<std::uint8_t, 4> bytes{};
  memory_.vm_read(block, at, 4, bytes.data());
  return read_u32(bytes.data());
}

void TableStore::set_link(VmHandle block, std::uint32_t at, VmHandle target) {
  std::array<std::uint8_t, 4> bytes{};
  write_u32(bytes.data(), target);
  memory_.vm_write(block, at, 4, bytes.data());
}

std::uint16_t TableStore::read_u16_at(VmHandle block, std::uint32_t at) {
  std::array<std::uint8_t, 2> bytes{};
  memory_.vm_read(block, at, 2, bytes.data());
  return read_u16(bytes.data());
}

std::uint16_t TableStore::count() { return read_u16_at(header_, kCountField); }

std::uint16_t TableStore::entry_length() { return read_u16_at(header_, kEntryLengthField); }

void TableStore::set_count(std::uint16_t count) {
  std::array<std::uint8_t, 2> bytes{};
  write_u16(bytes.data(), count);
  memory_.vm_write(header_, kCountField, 2, bytes.data());
}

// The header counts as a place in the ring: from it, 1 step reaches the first entry and -1 the
// last. Zero steps answer `node` itself.
VmHandle TableStore::walk(VmHandle node, long steps) {
  for (; steps > 0; --steps) node = next(node);
  for (; steps < 0; ++steps) node = previous(node);
  return node;
}

std::uint16_t TableStore::stored_length(VmHandle node) { return read_u16_at(node, kStoredLengthField); }

void TableStore::read_entry(VmHandle node, std::span<std::uint8_t> buffer) { read_part(node, 0, buffer); }

void TableStore::read_part(VmHandle node, std::uint32_t offset, std::span<std::uint8_t> out) {
  const std::uint32_t stored = stored_length(node);
  // An offset past the stored bytes must give 0 here, as the unsigned subtraction would wrap. With
  // 5 bytes stored, offset 3 and 4 bytes wanted, 2 are copied and 2 filled with blanks.
  const std::uint32_t available = offset < stored ? stored - offset : 0;
  const auto copied = static_cast<std::uint32_t>(std::min<std::size_t>(available, out.size()));
  if (copied > 0) memory_.vm_read(node, kNodeHeaderSize + offset, copied, out.data());
  std::memset(out.data() + copied, ' ', out.size() - copied);
}

VmHandle TableStore::new_node(std::span<const std::uint8_t> entry) {
  const std::uint16_t stored = stored_length_of(entry);
  VmHandle node = memory_.vm_alloc(kNodeHeaderSize + stored, 0);
  if (node == kNoVmHandle) return kNoVmHandle;
  // Both links are zero until link_before sets them, so the node must not be walked from before
  // that.
  std::vector<std::uint8_t> bytes(kNodeHeaderSize + stored, 0);
  write_u16(bytes.data() + kStoredLengthField, stored);
  if (stored > 0) std::memcpy(bytes.data() + kNodeHeaderSize, entry.data(), stored);
  memory_.vm_write(node, 0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  return node;
}

void TableStore::link_before(VmHandle node, VmHandle before) {
  // The predecessor has to be read before `before` is changed. In an empty store both neighbours
  // are the header, which then points to the new node both ways.
  const VmHandle after = previous(before);
  set_link(node, kNextLink, before);
  set_link(node, kPreviousLink, after);
  set_link(after, kNextLink, node);
  set_link(before, kPreviousLink, node);
}

// Leaves the node's own links, its block and the count as they are; callers free the block, and
// remove also lowers the count.
void TableStore::unlink(VmHandle node) {
  const VmHandle before = previous(node);
  const VmHandle after = next(node);
  set_link(before, kNextLink, after);
  set_link(after, kPreviousLink, before);
}

VmHandle TableStore::insert_before(VmHandle before, std::span<const std::uint8_t> entry) {
  VmHandle node = new_node(entry);
  if (node == kNoVmHandle) return kNoVmHandle;
  link_before(node, before);
  set_count(static_cast<std::uint16_t>(count() + 1));
  return node;
}

void TableStore::remove(VmHandle node) {
  // Unlinking comes first because it reads the neighbours from the block that is then freed.
  unlink(node);
  memory_.vm_free(node);
  set_count(static_cast<std::uint16_t>(count() - 1));
}

VmHandle TableStore::rewrite(VmHandle node, std::span<const std::uint8_t> entry) {
  const std::uint16_t stored = stored_length_of(entry);
  if (stored == stored_length(node)) {
    if (stored > 0) memory_.vm_write(node, kNodeHeaderSize, stored, entry.data());
    return node;
  }
  // The new node is allocated before the old one is touched, so a failure leaves the ring whole.
  // Linked right behind the old node, it takes over the place once that one is unlinked, and the
  // count does not change. The old handle is dead afterwards, so a caller that keeps it must
  // switch to the one returned.
  VmHandle replacement = new_node(entry);
  if (replacement == kNoVmHandle) return kNoVmHandle;
  link_before(replacement, next(node));
  unlink(node);
  memory_.vm_free(node);
  return replacement;
}

// Writes links only. A node left out of `order` would drop out of the ring while still counted and
// allocated; an empty order links the header to itself.
void TableStore::relink(std::span<const VmHandle> order) {
  VmHandle before = header_;
  for (VmHandle node : order) {
    set_link(before, kNextLink, node);
    set_link(node, kPreviousLink, before);
    before = node;
  }
  set_link(before, kNextLink, header_);
  set_link(header_, kPreviousLink, before);
}

void TableStore::destroy() {
  for (VmHandle node = first(); !is_end(node);) {
    // The next link is read while the node's block still exists.
    const VmHandle following = next(node);
    memory_.vm_free(node);
    node = following;
  }
  memory_.vm_free(header_);
}

}  // namespace qvx::screen

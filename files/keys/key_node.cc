// KeyNode, 512 bytes at offset n x 512 of the key file:
//
//   offset width  field
//    0      1     number of entries
//    1      4     next node on the same level (to the right), 0 = none
//    5      4     previous node on the same level (to the left), 0 = none
//    9      4     parent node, 0 for the root
//   13      ...   entries: 4-byte pointer, then the key value; the rest of the block is zero
#include "files/keys/key_node.h"

#include <cstring>

#include "core/values/little_endian.h"

namespace qvx::files {

std::uint32_t KeyNode::next() const { return read_u32(bytes_.data() + 1); }
std::uint32_t KeyNode::previous() const { return read_u32(bytes_.data() + 5); }
std::uint32_t KeyNode::parent() const { return read_u32(bytes_.data() + 9); }
void KeyNode::set_next(std::uint32_t n) { write_u32(bytes_.data() + 1, n); }
void KeyNode::set_previous(std::uint32_t n) { write_u32(bytes_.data() + 5, n); }
void KeyNode::set_parent(std::uint32_t n) { write_u32(bytes_.data() + 9, n); }

std::uint32_t KeyNode::pointer(std::size_t i) const { return read_u32(entry_at(i)); }

std::span<const std::uint8_t> KeyNode::value(std::size_t i) const { return {entry_at(i) + 4, key_length()}; }

void KeyNode::set_value(std::size_t i, std::span<const std::uint8_t> value) {
  std::memcpy(entry_at(i) + 4, value.data(), key_length());
}

void KeyNode::insert(std::size_t i, std::uint32_t pointer, std::span<const std::uint8_t> value) {
  std::size_t n = count();
  std::memmove(entry_at(i + 1), entry_at(i), (n - i) * entry_length_);
  write_u32(entry_at(i), pointer);
  std::memcpy(entry_at(i) + 4, value.data(), key_length());
  bytes_[0] = static_cast<std::uint8_t>(n + 1);
}

void KeyNode::remove(std::size_t i) {
  std::size_t n = count();
  std::memmove(entry_at(i), entry_at(i + 1), (n - i - 1) * entry_length_);
  std::memset(entry_at(n - 1), 0, entry_length_);
  bytes_[0] = static_cast<std::uint8_t>(n - 1);
}

void KeyNode::drop_front(std::size_t from) {
  std::size_t n = count();
  std::memmove(entry_at(0), entry_at(from), (n - from) * entry_length_);
  std::memset(entry_at(n - from), 0, from * entry_length_);
  bytes_[0] = static_cast<std::uint8_t>(n - from);
}

void KeyNode::truncate(std::size_t to) {
  std::size_t n = count();
  std::memset(entry_at(to), 0, (n - to) * entry_length_);
  bytes_[0] = static_cast<std::uint8_t>(to);
}

}  // namespace qvx::files

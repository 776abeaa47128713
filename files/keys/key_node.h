// A 512-byte node of a key file, read and changed in place through its fields.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr std::size_t kNodeHeaderSize = 13;

using NodeBytes = std::array<std::uint8_t, kKeyNodeSize>;

// One entry: the pointer (record number in a leaf, child node in an internal node) and the key value.
struct KeyEntry {
  std::uint32_t pointer = 0;
  std::span<const std::uint8_t> value;
};

class KeyNode {
 public:
  // An all-zero node (an empty leaf) for entries of `entry_length` bytes (key length + 4).
  explicit KeyNode(std::size_t entry_length) : entry_length_(entry_length) {}
  KeyNode(const NodeBytes& bytes, std::size_t entry_length) : bytes_(bytes), entry_length_(entry_length) {}

  const NodeBytes& bytes() const { return bytes_; }
  NodeBytes& bytes() { return bytes_; }
  std::size_t entry_length() const { return entry_length_; }
  std::size_t key_length() const { return entry_length_ - 4; }

  std::size_t count() const { return bytes_[0]; }
  std::uint32_t next() const;
  std::uint32_t previous() const;
  std::uint32_t parent() const;
  void set_next(std::uint32_t n);
  void set_previous(std::uint32_t n);
  void set_parent(std::uint32_t n);

  // REQUIRES for the entry accessors: i < count().
  std::uint32_t pointer(std::size_t i) const;
  std::span<const std::uint8_t> value(std::size_t i) const;
  KeyEntry entry(std::size_t i) const { return {pointer(i), value(i)}; }
  // The value of the last entry: the node's high key. REQUIRES: count() > 0.
  std::span<const std::uint8_t> high_value() const { return value(count() - 1); }
  void set_value(std::size_t i, std::span<const std::uint8_t> value);

  // Puts (pointer, value) at index i, shifting the entries from i one place right.
  // REQUIRES: i <= count(), room for one more entry in the block.
  void insert(std::size_t i, std::uint32_t pointer, std::span<const std::uint8_t> value);
  void append(std::uint32_t pointer, std::span<const std::uint8_t> value) { insert(count(), pointer, value); }
  // Removes entry i, shifting the rest left and zeroing the freed place. REQUIRES: i < count().
  void remove(std::size_t i);
  // Keeps entries [from, count) at the start of the node, zeroing the rest. REQUIRES: from <= count().
  void drop_front(std::size_t from);
  // Keeps entries [0, to), zeroing the rest. REQUIRES: to <= count().
  void truncate(std::size_t to);
  // Makes the node all zeros.
  void clear() { bytes_.fill(0); }

 private:
  std::uint8_t* entry_at(std::size_t i) { return bytes_.data() + kNodeHeaderSize + i * entry_length_; }
  const std::uint8_t* entry_at(std::size_t i) const { return bytes_.data() + kNodeHeaderSize + i * entry_length_; }

  NodeBytes bytes_{};
  std::size_t entry_length_;
};

}  // namespace qvx::files

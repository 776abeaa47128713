// A module's two areas: the declaration block (packed declaration records, each starting with its
// DeclKind byte) and the data block (the storage of its variables). Both are plain byte arrays laid
// out exactly as the records say; descriptors and slots point into them, so once a program runs their
// sizes never change.
//
// A record's data offset is 24 bits stored as one high byte followed by a little-endian low word:
//   [n] high byte   [n+1 .. n+2] low 16 bits
// the data address is the data block's start plus high * 65536 + low.
//
// Dimension table (in the data block, named by bytes 4-6 of a dimensioned variable):
//   [0] number of dimensions d
//   then d entries of [0-1] upper bound of that subscript (subscripts run from 1)
//                     [2-3] byte distance between consecutive values of that subscript
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

inline constexpr std::uint32_t kMaxDataOffset = 0xFFFFFF;

struct DeclarationBlock {
  std::vector<std::uint8_t> bytes;

  // Address of the record at `offset`. REQUIRES: offset < bytes.size().
  std::uint8_t* record(std::size_t offset) { return bytes.data() + offset; }
  // True when `address` points into this block.
  bool contains(const std::uint8_t* address) const {
    return !bytes.empty() && address >= bytes.data() && address < bytes.data() + bytes.size();
  }
};

struct DataBlock {
  std::vector<std::uint8_t> bytes;

  // Address of the byte at `offset`. REQUIRES: offset <= bytes.size().
  std::uint8_t* at(std::size_t offset) { return bytes.data() + offset; }
  // True when `address` points into this block.
  bool contains(const std::uint8_t* address) const {
    return !bytes.empty() && address >= bytes.data() && address < bytes.data() + bytes.size();
  }
};

// Reads the 24-bit data offset stored at `field` (high byte, then low word).
inline std::uint32_t read_data_offset(const std::uint8_t* field) {
  return (static_cast<std::uint32_t>(field[0]) << 16) | field[1] | (static_cast<std::uint32_t>(field[2]) << 8);
}

// Stores a 24-bit data offset at `field`. REQUIRES: offset <= kMaxDataOffset.
inline void write_data_offset(std::uint8_t* field, std::uint32_t offset) {
  field[0] = static_cast<std::uint8_t>(offset >> 16);
  field[1] = static_cast<std::uint8_t>(offset);
  field[2] = static_cast<std::uint8_t>(offset >> 8);
}

// Offset of the record that follows the one at `offset`, or 0 when the walk cannot step past it
// (a kind of length 0, or a record that would run past the end of the block).
// REQUIRES: offset < block.bytes.size().
std::size_t next_record_offset(const DeclarationBlock& block, std::size_t offset);

}  // namespace qvx

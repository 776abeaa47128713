// Little-endian field access for byte areas: declaration records, data blocks, file headers. Every
// multi-byte field on disk or in a block is read and written through these, never through a cast.
#pragma once

#include <cstdint>
#include <cstring>

namespace qvx {

// Reads the unsigned 16-bit field at p.
inline std::uint16_t read_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads the signed 16-bit field at p.
inline std::int16_t read_i16(const std::uint8_t* p) { return static_cast<std::int16_t>(read_u16(p)); }

// Reads the unsigned 24-bit field at p (low byte first).
inline std::uint32_t read_u24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}

// Reads the unsigned 32-bit field at p.
inline std::uint32_t read_u32(const std::uint8_t* p) {
  return read_u24(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads the signed 32-bit field at p.
inline std::int32_t read_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(read_u32(p)); }

// Reads the unsigned 64-bit field at p.
inline std::uint64_t read_u64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(read_u32(p)) | (static_cast<std::uint64_t>(read_u32(p + 4)) << 32);
}

// Reads the IEEE 754 double at p.
inline double read_double(const std::uint8_t* p) {
  std::uint64_t bits = read_u64(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Writes the 16-bit field at p.
inline void write_u16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the 24-bit field at p (low byte first). REQUIRES: value < 2^24.
inline void write_u24(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
}

// Writes the 32-bit field at p.
inline void write_u32(std::uint8_t* p, std::uint32_t value) {
  write_u24(p, value & 0xFFFFFF);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

// Writes the 64-bit field at p.
inline void write_u64(std::uint8_t* p, std::uint64_t value) {
  write_u32(p, static_cast<std::uint32_t>(value));
  write_u32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

// Writes the IEEE 754 double at p.
inline void write_double(std::uint8_t* p, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  write_u64(p, bits);
}

}  // namespace qvx

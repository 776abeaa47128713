/*
 * Computes the check value bit by bit, lowest bit first, without a table; an empty span gives 0.
 */
#include "files/records/crc16.h"

namespace qvx::files {

std::uint16_t crc16_arc(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

}  // namespace qvx::files

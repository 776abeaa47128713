// CRC-16/ARC (polynomial 0x8005 reflected, initial value 0, no final XOR): the check value kept for a
// memo buffer so that PUT rewrites the memo only when it changed.
#pragma once

#include <cstdint>
#include <span>

namespace qvx::files {

std::uint16_t crc16_arc(std::span<const std::uint8_t> bytes);

}  // namespace qvx::files

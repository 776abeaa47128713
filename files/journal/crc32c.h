// CRC-32C (Castagnoli polynomial 0x1EDC6F41, reflected, initial value and final XOR 0xFFFFFFFF):
// the check value of the journal's header and records, computed eight bytes at a step.
#pragma once

#include <cstdint>
#include <span>

namespace qvx::files {

// The CRC of `bytes` continued from `crc` (0 for a fresh start), so that pieces can be checked as
// one: crc32c(b, crc32c(a)) == crc32c(a followed by b).
std::uint32_t crc32c(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace qvx::files

#include "core/calls/declaration_block.h"

#include <algorithm>
#include <array>

#include "core/calls/decl_kind.h"

namespace qvx {

std::size_t next_record_offset(const DeclarationBlock& block, std::size_t offset) {
  // The length rule reads up to byte 9 of the record; a record near the end of the block is probed
  // through a zero-filled copy so that the walk never reads outside the block.
  std::array<std::uint8_t, kRecordLengthProbe> probe{};
  std::size_t available = std::min(probe.size(), block.bytes.size() - offset);
  std::copy_n(block.bytes.data() + offset, available, probe.begin());
  std::size_t length = declaration_record_length(probe.data());
  if (length == 0 || offset + length > block.bytes.size()) return 0;
  return offset + length;
}

}  // namespace qvx

// A parameter slot: where a by-reference parameter finds its argument. It lives in the callee's data
// block (named by bytes 2-4 of the DK_PARAMETER record); the reference stack holds entries of the
// same shape for the element references that subscripting produces.
//
// Slot layout (kParameterSlotSize bytes, fields little-endian, one machine address each):
//   [0-7]   the argument's declaration record; or -1 when no argument was passed, or -2/-3/-4 when
//           the argument is a value held on the long / real / string stack
//   [8-15]  the argument's data address; for -2/-3/-4 the index (from the bottom) of its stack entry,
//           since a stack moves its entries when it grows
//   [16-23] the declaration block in which the argument lives
//   [24-31] the data block in which the argument lives
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {

struct DeclarationBlock;
struct DataBlock;

inline constexpr std::size_t kParameterSlotSize = 32;

struct ParameterSlot {
  // kNoVariable: nothing passed; kLongStack / kRealStack / kStringStack: a stacked value;
  // any other value: the argument is the declaration record `declaration`.
  VariableRef holder = kNoVariable;
  std::uint8_t* declaration = nullptr;
  std::uint8_t* data = nullptr;
  std::size_t stack_entry = 0;
  DeclarationBlock* declaration_block = nullptr;
  DataBlock* data_block = nullptr;
};

// The holder value of a slot that refers to a declaration record.
inline constexpr VariableRef kSlotDeclaration = 0;

// Reads the slot stored at `bytes`.
ParameterSlot read_parameter_slot(const std::uint8_t* bytes);
// Stores `slot` at `bytes`.
void write_parameter_slot(std::uint8_t* bytes, const ParameterSlot& slot);

}  // namespace qvx

// Variable numbers: how translated procedures name declaration records and the value stacks.
//
//   0 ... 0x7FFF       record at that byte offset in the current module's declaration block
//   bit 15 set         record at offset (value AND 0x7FFF) in the global declaration block
//   -1                 no variable / argument omitted
//   -2, -3, -4         the long, real and string stacks (read = pop, write = push)
//   -5                 the reference stack (an element reference produced by subscripting)
//   -6                 never valid
#pragma once

#include <cstdint>

namespace qvx {

using VariableRef = std::int16_t;

inline constexpr VariableRef kNoVariable = -1;
inline constexpr VariableRef kLongStack = -2;
inline constexpr VariableRef kRealStack = -3;
inline constexpr VariableRef kStringStack = -4;
inline constexpr VariableRef kReferenceStack = -5;
inline constexpr VariableRef kInvalidVariable = -6;

// The largest byte offset a variable number can name in a block.
inline constexpr std::uint16_t kMaxRecordOffset = 0x7FFF;

// True for the pseudo-variables -1 to -6 (no record behind them).
constexpr bool is_pseudo_variable(VariableRef ref) { return ref < 0 && ref >= kInvalidVariable; }

// True when the number names a record of the global declaration block.
constexpr bool is_global_ref(VariableRef ref) { return ref < 0 && !is_pseudo_variable(ref); }

// Byte offset of the named record in its block. REQUIRES: !is_pseudo_variable(ref).
constexpr std::uint16_t record_offset(VariableRef ref) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(ref) & 0x7FFF);
}

// The variable number of the record at `offset` in the current (global = false) or global block.
// REQUIRES: offset <= 0x7FFF, and for the global block offset < 0x7FFA (the pseudo-variables).
constexpr VariableRef make_variable_ref(std::uint16_t offset, bool global) {
  return static_cast<VariableRef>(global ? (offset | 0x8000) : offset);
}

}  // namespace qvx

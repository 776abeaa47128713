#include "core/calls/parameter_slot.h"

#include <bit>

#include "core/values/little_endian.h"

namespace qvx {
namespace {

template <class T>
T* address_at(const std::uint8_t* field) {
  return std::bit_cast<T*>(static_cast<std::uintptr_t>(read_u64(field)));
}

template <class T>
void write_address(std::uint8_t* field, T* address) {
  write_u64(field, std::bit_cast<std::uintptr_t>(address));
}

}  // namespace

ParameterSlot read_parameter_slot(const std::uint8_t* bytes) {
  ParameterSlot slot;
  auto first = static_cast<std::int64_t>(read_u64(bytes));
  if (first >= kInvalidVariable && first <= kNoVariable) {
    slot.holder = static_cast<VariableRef>(first);
    slot.stack_entry = static_cast<std::size_t>(read_u64(bytes + 8));
  } else {
    slot.holder = kSlotDeclaration;
    slot.declaration = address_at<std::uint8_t>(bytes);
    slot.data = address_at<std::uint8_t>(bytes + 8);
  }
  slot.declaration_block = address_at<DeclarationBlock>(bytes + 16);
  slot.data_block = address_at<DataBlock>(bytes + 24);
  return slot;
}

void write_parameter_slot(std::uint8_t* bytes, const ParameterSlot& slot) {
  if (slot.holder == kSlotDeclaration) {
    write_address(bytes, slot.declaration);
    write_address(bytes + 8, slot.data);
  } else {
    write_u64(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(slot.holder)));
    write_u64(bytes + 8, slot.stack_entry);
  }
  write_address(bytes + 16, slot.declaration_block);
  write_address(bytes + 24, slot.data_block);
}

}  // namespace qvx

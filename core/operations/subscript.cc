#include "core/operations/subscript.h"

#include <array>

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"

namespace qvx {
namespace {

// The dimensioned variable behind `array`: its own record, or the argument of a by-reference parameter.
ParameterSlot array_target(Runtime& runtime, VariableRef array) {
  LocatedRecord located = locate_record(runtime, array);
  if (located.record[0] == DK_PARAMETER) {
    ParameterSlot slot = parameter_slot(located);
    if (slot.holder == kNoVariable) raise_fatal_error(runtime, "", kParameterNotPassed);
    if (slot.holder != kSlotDeclaration) raise_fatal_error(runtime, "", kNotDimensioned);
    ModuleContext blocks = argument_blocks(runtime, slot);
    slot.declaration_block = blocks.declarations;
    slot.data_block = blocks.data;
    return slot;
  }
  ParameterSlot target;
  target.holder = kSlotDeclaration;
  target.declaration = located.record;
  target.data = record_data(located);
  target.declaration_block = located.declaration_block;
  target.data_block = located.data_block;
  return target;
}

}  // namespace

ParameterSlot element_reference(Runtime& runtime, VariableRef array, std::span<const std::int32_t> subscripts) {
  ParameterSlot element = array_target(runtime, array);
  if (decl_class(element.declaration[0]) != DC_DIMENSIONED_VARIABLE) {
    raise_fatal_error(runtime, "", kNotDimensioned);
  }
  const std::uint8_t* table = element.data_block->at(read_data_offset(element.declaration + 4));
  if (subscripts.size() != table[0]) raise_fatal_error(runtime, "", kSubscriptOutOfRange);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < subscripts.size(); ++i) {
    std::uint16_t bound = read_u16(table + 1 + 4 * i);
    std::uint16_t distance = read_u16(table + 3 + 4 * i);
    if (subscripts[i] < 1 || subscripts[i] > bound) raise_fatal_error(runtime, "", kSubscriptOutOfRange);
    offset += static_cast<std::size_t>(subscripts[i] - 1) * distance;
  }
  element.data += offset;
  return element;
}

void push_element_reference(Runtime& runtime, VariableRef array, std::span<const VariableRef> subscripts) {
  std::array<std::int32_t, 255> values;
  if (subscripts.size() > values.size()) raise_fatal_error(runtime, "", kSubscriptOutOfRange);
  for (std::size_t i = 0; i < subscripts.size(); ++i) values[i] = value_as_long(runtime, subscripts[i]);
  runtime.stacks.push_reference(element_reference(runtime, array, {values.data(), subscripts.size()}));
}

}  // namespace qvx

// Subscripting: the element of a dimensioned variable, pushed as an element reference on the
// reference stack and read back through variable number -5.
#pragma once

#include <cstdint>
#include <span>

#include "core/calls/parameter_slot.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

inline constexpr int kSubscriptOutOfRange = 21;
inline constexpr int kNotDimensioned = 1012;

// The element reference {declaration, element address, blocks} of `array` at `subscripts`
// (dimension 1 first). Internal error 1012 when the variable is not dimensioned; error 21 when the
// count differs from the number of dimensions or a subscript lies outside 1 ... its upper bound.
ParameterSlot element_reference(Runtime& runtime, VariableRef array, std::span<const std::int32_t> subscripts);

// Converts each subscript variable to a long (dimension 1 first, so that stacked subscripts pop in
// the order they were pushed for), then pushes the element reference of `array` at them.
void push_element_reference(Runtime& runtime, VariableRef array, std::span<const VariableRef> subscripts);

}  // namespace qvx

// Value conversion: every assignment, parameter transfer, function result and value fetch moves a
// value from one descriptor to another through the 18 x 18 conversion matrix, indexed by the source
// kind (row) and the destination kind (column). Each cell reads the source by the source's reading
// rule (popping it when it is a stack) and stores by the destination's writing rule (pushing it onto
// a stack, showing it in a screen field, or filling a temporary's value and length).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/values/value_descriptor.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

using ConversionRoutine = void (*)(Runtime& runtime, ValueDescriptor& source, ValueDescriptor& destination);

// Indexed [source kind][destination kind].
extern const std::array<std::array<ConversionRoutine, kValueKindCount>, kValueKindCount> conversion_matrix;

// Moves the value of `source` into `destination` through the matrix.
void convert_value(Runtime& runtime, ValueDescriptor& source, ValueDescriptor& destination);

// The value of a variable as a plain machine value: describe it for reading, convert it into a
// temporary of kind 2 (real), 5 (long), 8 (short) or 12 (string).
double value_as_real(Runtime& runtime, VariableRef ref);
std::int32_t value_as_long(Runtime& runtime, VariableRef ref);
std::int16_t value_as_short(Runtime& runtime, VariableRef ref);
// Copies the variable's text, terminated by a zero byte, into `buffer` and returns its length.
// REQUIRES: buffer holds kValueTextBuffer bytes.
inline constexpr std::size_t kValueTextBuffer = 256;
std::size_t value_as_text(Runtime& runtime, VariableRef ref, char* buffer);

}  // namespace qvx

// Comparing values and testing their truth; both write the runtime's compare_result (-1, 0, 1).
#pragma once

#include <string_view>

#include "core/values/value_descriptor.h"

namespace qvx {

class Runtime;

// Compares left with right and sets compare_result: -1 left smaller, 0 equal, 1 left greater.
// Numbers compare as reals, signed longs or signed shorts by the two kinds; texts compare as
// strings; a text against a number compares as reals. Stacked operands are consumed (the right one,
// pushed last, first).
void compare_values(Runtime& runtime, ValueDescriptor& left, ValueDescriptor& right);

// Compares two strings: byte by byte over the common length as unsigned bytes, mapped through the
// collating sequence when an alternate national table is loaded; then the longer string's first
// non-blank remaining character against a blank. Trailing blanks never count. Returns -1, 0 or 1.
int compare_strings(const Runtime& runtime, std::string_view left, std::string_view right);

// Sets compare_result to the sign of a number, or to 1 / 0 for a text that does / does not hold a
// character other than a blank. A stacked operand is consumed.
void test_value(Runtime& runtime, ValueDescriptor& value);

}  // namespace qvx

// Arithmetic. The destination's value kind chooses the arithmetic: long kinds add in 32 bits,
// short and byte kinds in 16 bits (both wrapping around), every other kind (decimal, real, strings,
// screen fields) in double precision. The result is converted back into the destination; for a
// stack destination the old top is popped and the result pushed.
#pragma once

#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// destination = destination + source.
void op_add(Runtime& runtime, VariableRef source, VariableRef destination);
// Real stack top + var; long stack top + var; long stack top + the immediate.
void op_add_real_top(Runtime& runtime, VariableRef var);
void op_add_long_top(Runtime& runtime, VariableRef var);
void op_add_long_top_short(Runtime& runtime, std::int16_t immediate);
// Real stack top - var; long stack top - var.
void op_subtract_real_top(Runtime& runtime, VariableRef var);
void op_subtract_long_top(Runtime& runtime, VariableRef var);
// var + 1 / var - 1, and the same on the long stack top.
void op_increment(Runtime& runtime, VariableRef var);
void op_increment_top(Runtime& runtime);
void op_decrement(Runtime& runtime, VariableRef var);
void op_decrement_top(Runtime& runtime);
// Long stack top = -top (32-bit two's complement).
void op_negate(Runtime& runtime);

}  // namespace qvx

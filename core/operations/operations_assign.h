// core/operations/ is the room of the operations that translated procedures run on values:
// assignment and the value stack moves, subscripting, arithmetic, comparisons, conditions and
// branches, string joining, the text language functions, and CLEAR. Calls and returns are in
// core/calls.
//
// Operations that move values: assignment, pushes and pops of the value stacks, subscripting.
// Every move goes through convert_value; the pseudo-variables -2, -3, -4 pop when read and push when
// written.
#pragma once

#include <cstdint>
#include <span>

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// destination = source, converted.
void op_assign(Runtime& runtime, VariableRef source, VariableRef destination);
// destination = the immediate (a short temporary), converted.
void op_assign_short(Runtime& runtime, std::int16_t immediate, VariableRef destination);
// Pushes the immediate on the long stack.
void op_push_short(Runtime& runtime, std::int16_t immediate);
// Pops the long stack into var / pushes var's value as a long.
void op_pop_long(Runtime& runtime, VariableRef var);
void op_push_long(Runtime& runtime, VariableRef var);
// Pops the real stack into var / pushes var's value as a real.
void op_pop_real(Runtime& runtime, VariableRef var);
void op_push_real(Runtime& runtime, VariableRef var);
// Pushes var's value as text / pops the string stack into var.
void op_push_string(Runtime& runtime, VariableRef var);
void op_pop_string(Runtime& runtime, VariableRef var);
// Discards the long stack top; internal error 1002 when empty.
void op_drop_long(Runtime& runtime);
// Pushes a copy of the long stack top; internal error 1002 when empty.
void op_dup_long(Runtime& runtime);
// Pushes the element reference of `array` at `subscripts` (dimension 1 first) on the reference
// stack, to be read through -5.
void op_subscript(Runtime& runtime, std::span<const VariableRef> subscripts, VariableRef array);

}  // namespace qvx

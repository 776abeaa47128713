// Comparisons, conditions and branches. Comparisons and truth tests set compare_result; the
// condition operations build conditions on the condition stack; the branch operations pop one and
// answer whether the branch is taken (translated code then continues at the branch target), and
// poll Ctrl-Break after deciding, so that every loop that tests a condition can be interrupted.
#pragma once

#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// compare_values(a, b).
void op_compare(Runtime& runtime, VariableRef a, VariableRef b);
// compare_values(a, the immediate b).
void op_compare_short(Runtime& runtime, VariableRef a, std::int16_t b);
// compare_values(the popped long stack top, the immediate b).
void op_compare_top_short(Runtime& runtime, std::int16_t b);
// Pops two longs and compares the one pushed first (left) with the one pushed last.
void op_compare_top_longs(Runtime& runtime);

// test_value(var) / of the popped long / string stack top, then pushes (compare_result != 0).
void op_test(Runtime& runtime, VariableRef var);
void op_test_long(Runtime& runtime);
void op_test_string(Runtime& runtime);

// Push 1 when compare_result is = 0, < 0, > 0, != 0, >= 0, <= 0 respectively, else 0.
void op_is_equal(Runtime& runtime);
void op_is_less(Runtime& runtime);
void op_is_greater(Runtime& runtime);
void op_is_not_equal(Runtime& runtime);
void op_is_greater_equal(Runtime& runtime);
void op_is_less_equal(Runtime& runtime);

// Pop condition b; the top condition becomes top AND b / top OR b (bitwise on the bytes).
void op_and(Runtime& runtime);
void op_or(Runtime& runtime);
// The top condition becomes 1 if it was 0, else 0.
void op_not(Runtime& runtime);

// Pops a condition; the branch is taken unless it is exactly 1. Then polls Ctrl-Break.
bool op_jump_if_false(Runtime& runtime);
// Pops a condition; the branch is taken when it is not 0. Then polls Ctrl-Break.
bool op_jump_if_true(Runtime& runtime);

// The continuation (1 ... n + 1) to go on at: var's value v as a short when 1 <= v <= n (compared
// unsigned, so negative values fall outside), otherwise n + 1. Does not poll Ctrl-Break.
int op_select(Runtime& runtime, VariableRef var, int n);

// Counted loops: op_loop_start pushes the first-pass marker 0xFF on the condition stack;
// op_loop_step (at the top of the loop) steps the index by `step` (1 for -1) except on the first
// pass, and pushes 1 when the loop is finished (step > 0 and index > limit, or step <= 0 and
// index < limit), else 0. Long, short and byte indexes count in longs, all others in reals.
void op_loop_start(Runtime& runtime);
void op_loop_step(Runtime& runtime, VariableRef limit, VariableRef step, VariableRef index);

}  // namespace qvx

#include "core/operations/operations_compare.h"

#include "core/errors/stop_screen.h"
#include "core/runtime/runtime.h"
#include "core/values/compare.h"
#include "core/values/conversion.h"
#include "core/values/floating_point.h"
#include "core/values/value_descriptor.h"

namespace qvx {
namespace {

constexpr std::uint8_t kLoopMarker = 0xFF;

void push_truth(Runtime& runtime, bool truth) { runtime.stacks.push_condition(truth ? 1 : 0); }

void test_and_push(Runtime& runtime, VariableRef var) {
  ValueDescriptor value = describe_variable(runtime, var, Access::kRead);
  test_value(runtime, value);
  push_truth(runtime, runtime.compare_result != 0);
}

bool is_integer_kind(ValueKind kind) { return kind >= VK_LONG_TEMP && kind <= VK_BYTE_VAR; }

// Takes the first-pass marker off the condition stack; true when it was there.
bool first_pass(Runtime& runtime) {
  ValueStack& conditions = runtime.stacks.conditions;
  if (conditions.empty() || *conditions.top() != kLoopMarker) return false;
  conditions.pop();
  return true;
}

template <class Number>
bool finished(Number index, Number step, Number limit) {
  return step > 0 ? index > limit : index < limit;
}

void store_index(Runtime& runtime, ValueDescriptor value, VariableRef index) {
  ValueDescriptor destination = describe_variable(runtime, index, Access::kWrite);
  convert_value(runtime, value, destination);
}

}  // namespace

void op_compare(Runtime& runtime, VariableRef a, VariableRef b) {
  ValueDescriptor left = describe_variable(runtime, a, Access::kRead);
  ValueDescriptor right = describe_variable(runtime, b, Access::kRead);
  compare_values(runtime, left, right);
}

void op_compare_short(Runtime& runtime, VariableRef a, std::int16_t b) {
  ValueDescriptor left = describe_variable(runtime, a, Access::kRead);
  ValueDescriptor right = short_temp(b);
  compare_values(runtime, left, right);
}

void op_compare_top_short(Runtime& runtime, std::int16_t b) { op_compare_short(runtime, kLongStack, b); }

void op_compare_top_longs(Runtime& runtime) {
  ValueDescriptor right = long_temp(runtime.stacks.pop_long());
  ValueDescriptor left = long_temp(runtime.stacks.pop_long());
  compare_values(runtime, left, right);
}

void op_test(Runtime& runtime, VariableRef var) { test_and_push(runtime, var); }
void op_test_long(Runtime& runtime) { test_and_push(runtime, kLongStack); }
void op_test_string(Runtime& runtime) { test_and_push(runtime, kStringStack); }

void op_is_equal(Runtime& runtime) { push_truth(runtime, runtime.compare_result == 0); }
void op_is_less(Runtime& runtime) { push_truth(runtime, runtime.compare_result < 0); }
void op_is_greater(Runtime& runtime) { push_truth(runtime, runtime.compare_result > 0); }
void op_is_not_equal(Runtime& runtime) { push_truth(runtime, runtime.compare_result != 0); }
void op_is_greater_equal(Runtime& runtime) { push_truth(runtime, runtime.compare_result >= 0); }
void op_is_less_equal(Runtime& runtime) { push_truth(runtime, runtime.compare_result <= 0); }

void op_and(Runtime& runtime) {
  const std::uint8_t b = runtime.stacks.pop_condition();
  *runtime.stacks.conditions.top() &= b;
}

void op_or(Runtime& runtime) {
  const std::uint8_t b = runtime.stacks.pop_condition();
  *runtime.stacks.conditions.top() |= b;
}

void op_not(Runtime& runtime) {
  std::uint8_t& top = *runtime.stacks.conditions.top();
  top = top == 0 ? 1 : 0;
}

bool op_jump_if_false(Runtime& runtime) {
  const bool taken = runtime.stacks.pop_condition() != 1;
  poll_break(runtime);
  return taken;
}

bool op_jump_if_true(Runtime& runtime) {
  const bool taken = runtime.stacks.pop_condition() != 0;
  poll_break(runtime);
  return taken;
}

int op_select(Runtime& runtime, VariableRef var, int n) {
  const auto value = static_cast<std::uint16_t>(value_as_short(runtime, var));
  return value >= 1 && value <= n ? value : n + 1;
}

void op_loop_start(Runtime& runtime) { runtime.stacks.push_condition(kLoopMarker); }

void op_loop_step(Runtime& runtime, VariableRef limit, VariableRef step, VariableRef index) {
  const ValueKind index_kind = describe_variable(runtime, index, Access::kRead).kind;
  bool done = false;
  if (is_integer_kind(index_kind)) {
    const std::int32_t end = value_as_long(runtime, limit);
    const std::int32_t by = step == kNoVariable ? 1 : value_as_long(runtime, step);
    std::int32_t at = value_as_long(runtime, index);
    if (!first_pass(runtime)) {
      at = static_cast<std::int32_t>(static_cast<std::uint32_t>(at) + static_cast<std::uint32_t>(by));
      store_index(runtime, long_temp(at), index);
    }
    done = finished(at, by, end);
  } else {
    const double end = value_as_real(runtime, limit);
    const double by = step == kNoVariable ? 1.0 : value_as_real(runtime, step);
    double at = value_as_real(runtime, index);
    if (!first_pass(runtime)) {
      at = checked_real_result(runtime, at + by);
      store_index(runtime, real_temp(at), index);
    }
    done = finished(at, by, end);
  }
  push_truth(runtime, done);
}

}  // namespace qvx

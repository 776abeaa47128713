#include "core/operations/operations_arithmetic.h"

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/floating_point.h"
#include "core/values/value_descriptor.h"

namespace qvx {
namespace {

enum class Sign { kPlus, kMinus };

template <class Number>
Number converted(Runtime& runtime, ValueDescriptor& value, ValueKind temp_kind,
                 Number (*read)(const ValueDescriptor&)) {
  ValueDescriptor temp = temp_of_kind(temp_kind);
  convert_value(runtime, value, temp);
  return read(temp);
}

// destination = destination +/- operand, by the destination's kind.
void combine(Runtime& runtime, VariableRef destination, ValueDescriptor operand, Sign sign) {
  ValueDescriptor left = describe_variable(runtime, destination, Access::kRead);
  ValueDescriptor result;
  if (left.kind >= VK_LONG_TEMP && left.kind <= VK_LONG_VAR) {
    const auto a = static_cast<std::uint32_t>(converted(runtime, left, VK_LONG_TEMP, temp_long));
    const auto b = static_cast<std::uint32_t>(converted(runtime, operand, VK_LONG_TEMP, temp_long));
    result = long_temp(static_cast<std::int32_t>(sign == Sign::kPlus ? a + b : a - b));
  } else if (left.kind >= VK_SHORT_TEMP && left.kind <= VK_BYTE_VAR) {
    const auto a = static_cast<std::uint16_t>(converted(runtime, left, VK_SHORT_TEMP, temp_short));
    const auto b = static_cast<std::uint16_t>(converted(runtime, operand, VK_SHORT_TEMP, temp_short));
    result = short_temp(static_cast<std::int16_t>(sign == Sign::kPlus ? a + b : a - b));
  } else {
    const double a = converted(runtime, left, VK_REAL_TEMP, temp_real);
    const double b = converted(runtime, operand, VK_REAL_TEMP, temp_real);
    result = real_temp(checked_real_result(runtime, sign == Sign::kPlus ? a + b : a - b));
  }
  ValueDescriptor target = describe_variable(runtime, destination, Access::kWrite);
  convert_value(runtime, result, target);
}

ValueDescriptor variable(Runtime& runtime, VariableRef var) {
  return describe_variable(runtime, var, Access::kRead);
}

}  // namespace

void op_add(Runtime& runtime, VariableRef source, VariableRef destination) {
  combine(runtime, destination, variable(runtime, source), Sign::kPlus);
}

void op_add_real_top(Runtime& runtime, VariableRef var) {
  combine(runtime, kRealStack, variable(runtime, var), Sign::kPlus);
}

void op_add_long_top(Runtime& runtime, VariableRef var) {
  combine(runtime, kLongStack, variable(runtime, var), Sign::kPlus);
}

void op_add_long_top_short(Runtime& runtime, std::int16_t immediate) {
  combine(runtime, kLongStack, short_temp(immediate), Sign::kPlus);
}

void op_subtract_real_top(Runtime& runtime, VariableRef var) {
  combine(runtime, kRealStack, variable(runtime, var), Sign::kMinus);
}

void op_subtract_long_top(Runtime& runtime, VariableRef var) {
  combine(runtime, kLongStack, variable(runtime, var), Sign::kMinus);
}

void op_increment(Runtime& runtime, VariableRef var) { combine(runtime, var, short_temp(1), Sign::kPlus); }
void op_increment_top(Runtime& runtime) { combine(runtime, kLongStack, short_temp(1), Sign::kPlus); }
void op_decrement(Runtime& runtime, VariableRef var) { combine(runtime, var, short_temp(1), Sign::kMinus); }
void op_decrement_top(Runtime& runtime) { combine(runtime, kLongStack, short_temp(1), Sign::kMinus); }

void op_negate(Runtime& runtime) {
  const auto top = static_cast<std::uint32_t>(runtime.stacks.pop_long());
  runtime.stacks.push_long(static_cast<std::int32_t>(0u - top));
}

}  // namespace qvx

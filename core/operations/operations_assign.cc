#include "core/operations/operations_assign.h"

#include "core/operations/subscript.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/value_descriptor.h"

namespace qvx {

void op_assign(Runtime& runtime, VariableRef source, VariableRef destination) {
  ValueDescriptor from = describe_variable(runtime, source, Access::kRead);
  ValueDescriptor to = describe_variable(runtime, destination, Access::kWrite);
  convert_value(runtime, from, to);
}

void op_assign_short(Runtime& runtime, std::int16_t immediate, VariableRef destination) {
  ValueDescriptor from = short_temp(immediate);
  ValueDescriptor to = describe_variable(runtime, destination, Access::kWrite);
  convert_value(runtime, from, to);
}

void op_push_short(Runtime& runtime, std::int16_t immediate) { op_assign_short(runtime, immediate, kLongStack); }

void op_pop_long(Runtime& runtime, VariableRef var) { op_assign(runtime, kLongStack, var); }
void op_push_long(Runtime& runtime, VariableRef var) { op_assign(runtime, var, kLongStack); }
void op_pop_real(Runtime& runtime, VariableRef var) { op_assign(runtime, kRealStack, var); }
void op_push_real(Runtime& runtime, VariableRef var) { op_assign(runtime, var, kRealStack); }
void op_push_string(Runtime& runtime, VariableRef var) { op_assign(runtime, var, kStringStack); }
void op_pop_string(Runtime& runtime, VariableRef var) { op_assign(runtime, kStringStack, var); }

void op_drop_long(Runtime& runtime) { runtime.stacks.pop_long(); }

void op_dup_long(Runtime& runtime) {
  const std::int32_t top = runtime.stacks.pop_long();
  runtime.stacks.push_long(top);
  runtime.stacks.push_long(top);
}

void op_subscript(Runtime& runtime, std::span<const VariableRef> subscripts, VariableRef array) {
  push_element_reference(runtime, array, subscripts);
}

}  // namespace qvx

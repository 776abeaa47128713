#include "list/update_request.h"

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"

namespace qvx::screen {

std::int16_t update_request(Runtime& runtime, VariableRef request) { return value_as_short(runtime, request); }

void set_update_request(Runtime& runtime, VariableRef request, std::int16_t value) {
  ValueDescriptor destination = describe_variable(runtime, request, Access::kWrite);
  ValueDescriptor source = long_temp(value);
  convert_value(runtime, source, destination);
}

}  // namespace qvx::screen

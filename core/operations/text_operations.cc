#include "core/operations/text_operations.h"

#include <string_view>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/text_functions.h"

namespace qvx {
namespace {

std::string_view text_of(Runtime& runtime, VariableRef ref, char (&buffer)[kValueTextBuffer]) {
  return {buffer, value_as_text(runtime, ref, buffer)};
}

}  // namespace

void fn_sub(Runtime& runtime, VariableRef text, VariableRef start, VariableRef length) {
  const long count = length == kNoVariable ? 1 : value_as_long(runtime, length);
  const long first = value_as_long(runtime, start);
  char buffer[kValueTextBuffer];
  runtime.stacks.push_string(text_sub(text_of(runtime, text, buffer), first, count));
}

void fn_clip(Runtime& runtime, VariableRef text) {
  char buffer[kValueTextBuffer];
  runtime.stacks.push_string(text_clip(text_of(runtime, text, buffer)));
}

void fn_center(Runtime& runtime, VariableRef text, VariableRef width) {
  const bool own_width = width == kNoVariable;
  const long field = own_width ? 0 : value_as_long(runtime, width);
  char buffer[kValueTextBuffer];
  const std::string_view value = text_of(runtime, text, buffer);
  runtime.stacks.push_string(own_width ? text_center(value) : text_center(value, field));
}

void fn_chr(Runtime& runtime, VariableRef code) { runtime.stacks.push_string(text_chr(value_as_long(runtime, code))); }

void fn_today(Runtime& runtime) { runtime.stacks.push_long(static_cast<std::int32_t>(today(runtime.platform.clock))); }

}  // namespace qvx

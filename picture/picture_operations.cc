/*
 * Resolves variable numbers into descriptors, runs them through the picture text functions and
 * pushes one result on a runtime stack. Both entry points describe the picture argument before the
 * value, and that order matters: when both arguments come off the same stack, it decides which
 * popped item becomes which. Month names come from the runtime's national table.
 */
#include "picture/picture_operations.h"

#include <span>
#include <string>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/date_value.h"
#include "core/values/value_descriptor.h"
#include "picture/picture.h"
#include "picture/text_functions.h"

namespace qvx {
namespace {

// The compiled picture a picture argument names, or an empty span.
std::span<const std::uint8_t> picture_argument(Runtime& runtime, VariableRef picture) {
  if (picture == kNoVariable) return {};
  const ValueDescriptor described = describe_variable(runtime, picture, Access::kRead);
  return described.picture == nullptr ? std::span<const std::uint8_t>() : compiled_picture(described.picture);
}

}  // namespace

void fn_format(Runtime& runtime, VariableRef value, VariableRef picture) {
  const std::span<const std::uint8_t> compiled = picture_argument(runtime, picture);
  ValueDescriptor source = describe_variable(runtime, value, Access::kRead);
  const MonthNames months = month_names(runtime.national_table);
  std::string text;
  // The range test relies on the string kinds staying contiguous between these two enumerators.
  // Strings are formatted as characters, every other kind as a double.
  if (source.kind >= VK_STRING_TEMP && source.kind <= VK_STRING_VAR) {
    ValueDescriptor characters = string_temp({});
    convert_value(runtime, source, characters);
    text = format_function(compiled, characters.text(), months);
  } else {
    ValueDescriptor number = real_temp(0);
    convert_value(runtime, source, number);
    text = format_function(compiled, temp_real(number), months);
  }
  runtime.stacks.push_string(text);
}

void fn_deformat(Runtime& runtime, VariableRef text, VariableRef picture) {
  std::span<const std::uint8_t> compiled = picture_argument(runtime, picture);
  ValueDescriptor source = describe_variable(runtime, text, Access::kRead);
  // Only an omitted argument falls back to the text's own picture; a named variable without a
  // picture leaves the span empty.
  if (picture == kNoVariable && source.picture != nullptr) compiled = compiled_picture(source.picture);
  ValueDescriptor characters = string_temp({});
  convert_value(runtime, source, characters);
  runtime.stacks.push_real(deformat_function(compiled, characters.text(), month_names(runtime.national_table)));
}

}  // namespace qvx

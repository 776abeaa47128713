#include "core/operations/operations_strings.h"

#include <algorithm>
#include <string>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"

namespace qvx {
namespace {

// Pushes `first` followed by `second`, cut to the string stack's 255 characters.
void push_joined(Runtime& runtime, const std::string& first, std::string_view second) {
  std::string joined = first;
  joined.append(second.substr(0, kMaxStringLength - std::min(kMaxStringLength, first.size())));
  runtime.stacks.push_string(joined);
}

}  // namespace

void op_concat(Runtime& runtime, VariableRef var) {
  const std::string top(runtime.stacks.pop_string());
  char text[kValueTextBuffer];
  const std::size_t length = value_as_text(runtime, var, text);
  push_joined(runtime, top, std::string_view(text, length));
}

void op_concat_top(Runtime& runtime) {
  const std::string b(runtime.stacks.pop_string());
  const std::string a(runtime.stacks.pop_string());
  push_joined(runtime, a, b);
}

void op_concat_top_reversed(Runtime& runtime) {
  const std::string b(runtime.stacks.pop_string());
  const std::string a(runtime.stacks.pop_string());
  push_joined(runtime, b, a);
}

}  // namespace qvx

/*
 * Records the code in the runtime, then throws the exception that carries it.
 */
#include "core/fatal_error.h"

#include "core/runtime.h"

namespace qvx {

void raise_fatal_error(Runtime& runtime, const std::string& message_line, int code) {
  runtime.error_code = code;
  throw FatalError(message_line, code);
}

}  // namespace qvx

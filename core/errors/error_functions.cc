/*
 * Pushes the runtime's current error code, as text or as a number, for the running program.
 */
#include "core/errors/error_functions.h"

#include "core/errors/error_table.h"
#include "core/runtime/runtime.h"

namespace qvx {

void fn_error(Runtime& runtime) { runtime.stacks.push_string(error_function_text(runtime.error_code)); }

void fn_errorcode(Runtime& runtime) { runtime.stacks.push_long(runtime.error_code); }

}  // namespace qvx

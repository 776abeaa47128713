// The language functions that read the error state.
#pragma once

namespace qvx {

class Runtime;

// ERROR(): pushes the text for error_code on the string stack (empty for 0, "UNKNOWN ERROR" for a
// code above 72, otherwise the table text).
void fn_error(Runtime& runtime);

// ERRORCODE(): pushes error_code on the long stack.
void fn_errorcode(Runtime& runtime);

}  // namespace qvx

// FORMAT and DEFORMAT as translated procedures call them: arguments are variable numbers (a stack
// pseudo-variable pops its argument).
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// FORMAT(value, picture): pushes the value's text through the picture on the string stack, or an
// empty text when `picture` names no picture. A value held through a picture is read back through
// it first (a date variable gives its day count).
void fn_format(Runtime& runtime, VariableRef value, VariableRef picture);

// DEFORMAT(text [, picture]): pushes the value read back from the text on the real stack. Without a
// picture the text variable's own picture is used, and without one the text is read as a string
// picture reads it. The result is a number, so that storing it into a picture string formats it
// through that picture.
void fn_deformat(Runtime& runtime, VariableRef text, VariableRef picture = kNoVariable);

}  // namespace qvx

// The text language functions as translated procedures call them: arguments are variable numbers (a stack
// pseudo-variable pops its argument; stacked arguments are popped last argument first), the result
// is pushed on the string stack (SUB, CLIP, CENTER, CHR) or the long stack (TODAY).
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// SUB(text, start [, length]); `length` kNoVariable takes one character.
void fn_sub(Runtime& runtime, VariableRef text, VariableRef start, VariableRef length = kNoVariable);

// CLIP(text).
void fn_clip(Runtime& runtime, VariableRef text);

// CENTER(text [, width]); `width` kNoVariable centres within the text's own length.
void fn_center(Runtime& runtime, VariableRef text, VariableRef width = kNoVariable);

// CHR(c).
void fn_chr(Runtime& runtime, VariableRef code);

// TODAY(): the day count of the platform clock's date, on the long stack.
void fn_today(Runtime& runtime);

}  // namespace qvx

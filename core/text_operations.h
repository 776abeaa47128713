// The text functions as translated procedures call them: arguments are variable numbers (a stack
// pseudo-variable pops its argument; stacked arguments are popped last argument first), the result
// is pushed on the string stack (SUB, CLIP, CENTER, CHR) or the long stack (TODAY).
#pragma once

#include "core/variable_ref.h"

namespace qvx {

class Runtime;

// SUB(text, start [, length]); `length` kNoVariable takes one character.
void op_sub(Runtime& runtime, VariableRef text, VariableRef start, VariableRef length = kNoVariable);

// CLIP(text).
void op_clip(Runtime& runtime, VariableRef text);

// CENTER(text [, width]); `width` kNoVariable centres within the text's own length.
void op_center(Runtime& runtime, VariableRef text, VariableRef width = kNoVariable);

// CHR(c).
void op_chr(Runtime& runtime, VariableRef code);

// TODAY(): the day count of the platform clock's date, on the long stack.
void op_today(Runtime& runtime);

}  // namespace qvx

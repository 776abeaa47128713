// core/calls/ is the room of modules and calls: declaration kinds and blocks and the builder that
// writes them, module descriptors and contexts, parameter slots, the value stacks, call frames,
// procedure calls and returns, and the program directory through which procedures find each other.
//
// Procedure calls and returns, the stop operation and the restart of the program.
//
// A translated procedure is a function that enters through op_call and ends with op_return; the
// procedure's C++ code returns right after its op_return. A by-reference parameter's slot refers to
// its argument (or to a value this call left on a stack); a value parameter receives a converted
// copy.
#pragma once

#include <span>

#include "core/calls/call_frame.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

// Calls the procedure whose directory record is `procedure` with `arguments` (first argument
// first; -1 omitted, -2/-3/-4 a value on a stack, -5 an element reference) and the call type
// `type` (0 procedure; 1, 2, 3 function delivering a long, real or string on its stack). Returns
// when the procedure has returned. Fatal errors 22, 57, 61 (with their extra lines) for arguments
// that do not fit the procedure's parameters; 50 when the procedure's code ends without a return.
void op_call(Runtime& runtime, std::span<const VariableRef> arguments, VariableRef procedure, CallType type);

// Returns from the running procedure: flag 0 with a variable (or -1 for no value), flag 1 with an
// immediate. Closes the screens the procedure opened, restores the caller and drops the values
// the call left on the stacks, then delivers the value for a function call. With an empty call
// stack the program ends normally (error code 69).
void op_return(Runtime& runtime, int flag, int value);

// Shows the Program Stop screen with the text of `reason` in single quotes (texts of 252
// characters or more without them), or "NO REASON GIVEN" for -1.
void op_stop(Runtime& runtime, VariableRef reason);

// Names the procedure the program restarts with when it is about to end (-1: none).
void op_set_restart(Runtime& runtime, VariableRef procedure);

// Called when the program is about to end. When a restart target is set it is cleared and made
// the main procedure, every screen is closed, the target's module becomes the current context with
// its parameters reset, all stacks and the call stack are emptied and the cursor shape restored;
// answers true, and the start-up sequence runs the main module again. Answers false otherwise.
bool prepare_restart(Runtime& runtime);

}  // namespace qvx

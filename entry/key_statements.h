// The keyboard statements and functions as translated procedures call them: arguments are
// variable numbers (-1: omitted); functions push their value on the long stack and return it.
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// Error number of ASK and ACCEPT inside the idle procedure.
inline constexpr int kAskInIdleProcedure = 62;

// KEYCODE(): the code of the last key read (0 after OPEN and after SELECT()).
int fn_keycode(Runtime& runtime);

// KEYBOARD(): the code of the key waiting to be read without taking it, or 0.
int fn_keyboard(Runtime& runtime);

// CHOICE(): the choice taken in the last menu field or list, 0 when none was taken.
int fn_choice(Runtime& runtime);

// ASK: waits for one key (exit keys and the help key as in every key read) and sets KEYCODE().
// Fatal error 62 inside the idle procedure.
void op_ask(Runtime& runtime);

// EXITKEY(first [, last]): adds the range first..last (either order; one code without `last`) to
// the first free slot of the exit-key set. EXITKEY() with both omitted empties the set.
void op_exitkey(Runtime& runtime, VariableRef first, VariableRef last = kNoVariable);

// BEEP(frequency, duration): the frequency in Hz (default 150) for the duration in hundredths of a
// second (default 16); below 100 Hz a silent pause of that duration; a negative frequency switches
// every beep off (duration 0) or on. Nothing sounds or pauses while beeps are off.
void op_beep(Runtime& runtime, VariableRef frequency = kNoVariable, VariableRef duration = kNoVariable);

// The standard beep of the editors and windows: 150 Hz for 16 hundredths, only while beeps are on.
void beep(Runtime& runtime);

// Pushes `value` on the long stack and returns it.
int push_result(Runtime& runtime, int value);

// Fatal error 62 when the idle procedure is running.
void refuse_in_idle_procedure(Runtime& runtime);

}  // namespace qvx::screen

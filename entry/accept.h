// entry/ is the room of the keyboard and field entry: the keyboard wait and key translation, exit
// keys, ACCEPT and its state, every field editor (strings, digits, texts, pauses), menu fields and
// their choices. A date typed into a field is checked by its editor here; F1 is handed to the help
// window installed from help/.
//
// ACCEPT and the statements around it: the walk over the current screen's fields, forward and back
// through repeat groups and back fields, with SELECT, complete mode, FIELD() and PENDINGFIELD().
#pragma once

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// ACCEPT: lets the user work on the current screen's fields from the next field on and returns as
// soon as one field is completed forward (FIELD() then names it). Moving back stays inside.
// Fatal error 58 without an open screen, 62 inside the idle procedure.
void op_accept(Runtime& runtime);

// SELECT(field): the next ACCEPT starts at that field (relative numbers allowed); the fields strictly
// between it and the field last completed lose their visited mark; selecting the field FIELD() names
// ends complete mode. Nothing without an open screen or for a number outside the field list.
// SELECT() (field omitted): complete mode for the current screen; KEYCODE() becomes 0 and the exit
// flag is cleared, so that the fields passed are checked as if Enter had been pressed in them.
void op_select(Runtime& runtime, VariableRef field = kNoVariable);

// FIELD(): the field the last ACCEPT returned; PENDINGFIELD(): the field the next ACCEPT takes
// first; 0 without an open screen. Pushed on the long stack and returned.
int fn_field(Runtime& runtime);
int fn_pendingfield(Runtime& runtime);

}  // namespace qvx::screen

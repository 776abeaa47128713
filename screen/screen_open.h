// Opening and closing screens: OPEN with its window placement, capture, colour passes and drawing;
// the closing of screens when their procedure returns; the field list of the current screen.
#pragma once

#include "core/calls/declaration_block.h"
#include "core/values/variable_ref.h"
#include "screen/field_entry.h"
#include "screen/screen_context.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// Error numbers of the screen statements.
inline constexpr int kNoOpenScreen = 58;
inline constexpr int kVirtualMemoryError = 68;

// OPEN: opens and paints the screen `screen` (a DK_SCREEN, or a parameter that refers to one).
// A full screen closes the open screens of the running procedure and covers those of its callers
// (the whole display is saved under it); a window is placed next to the last area and saves what it
// covers. Error 8 when the saved rectangle finds no memory. Internal error 1011 when the reference
// names no screen structure or the structure runs past its block.
void screen_open(Runtime& runtime, VariableRef screen);

// Closes the current screen: puts back what it saved, pops it, and makes the screen below current
// again (its border, help topic and colour); closing the last screen, a full one, clears the display
// to the current colour. Nothing happens when no screen is open.
void screen_close(Runtime& runtime);

// Closes, newest first, the open screens owned by `owner` that lie on top of the stack, stopping at
// the first screen owned by another procedure (the return of a procedure).
void close_procedure_screens(Runtime& runtime, const DeclarationBlock* owner);

// Closes every open screen, newest first.
void close_all_screens(Runtime& runtime);

// The FieldEntry of field `n` of the current screen (relative numbers allowed), or null when no
// screen is open or it has no such field.
FieldEntry* field_entry_at(Runtime& runtime, int n);

}  // namespace qvx::screen

// The entry of a menu field: ACCEPT's editor of DK_MENU_FIELD. The user moves a highlight over the
// field's choices with the arrow keys (along the neighbour links fixed at OPEN), Tab, Shift-Tab,
// Home, End or a choice's key character, and takes one with Enter; CHOICE() names it.
#pragma once

namespace qvx {
class Runtime;
}

namespace qvx::screen {

struct ScreenContext;
struct FieldEntry;

// Edits menu field `number` of `screen` and returns the field to go to: number + 1 forward, number
// - 1 back. CHOICE() is the number of the choice taken (from 1), 0 when none was. A field without
// a variable starts on the choice it was left on last; one with a variable on the first choice
// that equals the variable. A field without a choice on the screen is passed forward, its variable
// blanked and the field not visited. In complete mode the starting choice is taken without a key.
// REQUIRES: `field` is field `number` of `screen` and a menu field.
int menu_entry(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number);

// Makes menu_entry the editor ACCEPT runs for menu fields.
void install_menu_entry(Runtime& runtime);

}  // namespace qvx::screen

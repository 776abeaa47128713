// The neighbour links of a menu field's choices, fixed when the screen opens: which choice the
// arrow keys go to from each one.
#pragma once

#include <vector>

#include "screen/field_entry.h"

namespace qvx::screen {

// Sets the up, down, left and right links of every choice from the choices' positions and widths;
// `wrap` (the menu field's entry flag 0x01) lets up and down wrap around.
void link_choices(std::vector<ChoiceEntry>& choices, bool wrap);

}  // namespace qvx::screen

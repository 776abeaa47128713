// The pop-up windows of the forms and selection windows: a window placed where windows go (next to
// the last area), capturing the screen under it for its shadow, with a double-line box over all
// but its last row and its last two columns, optionally a separator line across the box, and the
// dark grey shadow of what was underneath below and right of the box.
#pragma once

#include <cstdint>

#include "screen/screen_builder.h"

namespace kelvano {

struct PopUpWindow {
  int height = 0;  // rows of the window, the shadow row included
  int width = 0;   // columns of the window, the two shadow columns included
  std::uint8_t colour = 0x07;
  std::uint8_t box_colour = 0x07;
  int separator_row = 0;  // 0: none
};

// Begins the window's screen and appends its box and shadow; its fields and texts follow.
qvx::VariableRef begin_pop_up_window(qvx::screen::ScreenBuilder& screen, const PopUpWindow& window);

}  // namespace kelvano

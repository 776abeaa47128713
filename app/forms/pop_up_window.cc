/*
 * Starts a pop-up window and draws its frame from the top down, shadow first. The caller appends
 * its own texts and fields to the same builder afterwards and opens the window by the returned
 * header.
 */
#include "app/forms/pop_up_window.h"

#include "app/screens/shaded_frame.h"

namespace kelvano {

qvx::VariableRef begin_pop_up_window(qvx::screen::ScreenBuilder& screen, const PopUpWindow& window) {
  qvx::screen::ScreenSpec spec;
  spec.capture = true;
  spec.colour = window.colour;
  spec.height = static_cast<std::uint8_t>(window.height);
  spec.width = static_cast<std::uint8_t>(window.width);
  const qvx::VariableRef header = screen.begin_screen(spec);
  // A window of 10 x 35 gets a box of 9 x 33: top line on row 1, sides on rows 2 to 8, bottom line
  // on row 9.
  const int box_height = window.height - 1;
  const int box_width = window.width - 2;
  screen.shadow(1, 1, static_cast<std::uint8_t>(box_height), static_cast<std::uint8_t>(box_width));
  screen.text(at(1, 1, window.box_colour), box_line(box_width, '\xC9', '\xCD', '\xBB'));
  for (int row = 2; row < box_height; ++row) {
    const bool separator = row == window.separator_row;
    screen.text(at(row, 1, window.box_colour),
                separator ? box_line(box_width, '\xC7', '\xC4', '\xB6') : box_line(box_width, '\xBA', '\0', '\xBA'));
  }
  screen.text(at(box_height, 1, window.box_colour), box_line(box_width, '\xC8', '\xCD', '\xBC'));
  return header;
}

}  // namespace kelvano

// The full screens of the title and the menus: the whole screen shaded with 0xB1, a double-line
// frame on it with a one-cell dark grey shadow of 0xB1 below and right of it, and optionally a
// separator line across the frame under its title.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_builder.h"

namespace kelvano {

struct ShadedFrame {
  int top = 1;
  int left = 1;
  int bottom = 25;
  int right = 80;
  std::uint8_t frame_colour = 0x07;   // the frame's lines
  std::uint8_t inside_colour = 0x07;  // the blanks inside it
  int separator_row = 0;             // 0: no separator line
};

// Appends the shading, the frame, its inside and its shadow as texts of the screen being built.
void add_shaded_frame(qvx::screen::ScreenBuilder& screen, const ShadedFrame& frame);

// One line of a box `width` cells wide: its left end, the fill between, its right end. A fill of
// 0x00 paints nothing, so what lies under the inside shows through.
std::string box_line(int width, char left, char fill, char right);

// An item at (row, column) in `colour`.
qvx::screen::ItemSpec at(int row, int column, std::uint8_t colour);

}  // namespace kelvano

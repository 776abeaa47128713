/*
 * Composes a framed screen as a list of texts. The shading of all 25 rows is appended first, then
 * the frame from top to bottom, then the shadow, so the builder receives the background before
 * what overlaps it. Edges are 1-based and inclusive: left 20 and right 61 make lines of 42 cells
 * around 40 blanks.
 */
#include "app/screens/shaded_frame.h"

#include <string>

#include "app/screens/colours.h"

namespace kelvano {
namespace {

constexpr char kShadeCharacter = '\xB1';
constexpr int kRows = 25;
constexpr int kColumns = 80;

// One line of the frame: its left corner or side, the fill between, its right corner or side.
std::string frame_line(const ShadedFrame& frame, char left, char fill, char right) {
  return box_line(frame.right - frame.left + 1, left, fill, right);
}

}  // namespace

std::string box_line(int width, char left, char fill, char right) {
  // The width must be at least 2, for the two ends; below that the cast turns a negative count
  // into a huge one.
  return left + std::string(static_cast<std::size_t>(width - 2), fill) + right;
}

qvx::screen::ItemSpec at(int row, int column, std::uint8_t colour) {
  qvx::screen::ItemSpec item;
  item.row = static_cast<std::uint8_t>(row);
  item.column = static_cast<std::uint8_t>(column);
  item.colour = colour;
  return item;
}

void add_shaded_frame(qvx::screen::ScreenBuilder& screen, const ShadedFrame& frame) {
  const std::string shade(kColumns, kShadeCharacter);
  for (int row = 1; row <= kRows; ++row) screen.text(at(row, 1, colours::kShade), shade);
  const std::uint8_t colour = frame.frame_colour;
  const std::string inside(static_cast<std::size_t>(frame.right - frame.left - 1), ' ');
  screen.text(at(frame.top, frame.left, colour), frame_line(frame, '\xC9', '\xCD', '\xBB'));
  for (int row = frame.top + 1; row < frame.bottom; ++row) {
    // Only rows strictly between top and bottom come through here, so the default 0 matches none
    // in a frame on the screen.
    if (row == frame.separator_row) {
      screen.text(at(row, frame.left, colour), frame_line(frame, '\xC7', '\xC4', '\xB6'));
      continue;
    }
    screen.text(at(row, frame.left, colour), "\xBA");
    screen.text(at(row, frame.left + 1, frame.inside_colour), inside);
    screen.text(at(row, frame.right, colour), "\xBA");
  }
  screen.text(at(frame.bottom, frame.left, colour), frame_line(frame, '\xC8', '\xCD', '\xBC'));
  const std::string shadow_row(static_cast<std::size_t>(frame.right - frame.left + 1), kShadeCharacter);
  // The shadow keeps the frame's width but starts one column in: a frame over columns 20 to 61
  // casts it over 21 to 62.
  if (frame.bottom < kRows) screen.text(at(frame.bottom + 1, frame.left + 1, colours::kShadow), shadow_row);
  if (frame.right < kColumns) {
    for (int row = frame.top + 1; row <= frame.bottom && row <= kRows; ++row) {
      screen.text(at(row, frame.right + 1, colours::kShadow), std::string(1, kShadeCharacter));
    }
  }
}

}  // namespace kelvano

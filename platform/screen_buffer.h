// The text screen as the runtime sees it: 25 x 80 cells of a PC code-page character and an attribute,
// with the cursor's position and shape. The runtime writes here as it would write into video memory;
// a presenter (terminal or headless) shows it.
#pragma once

#include <array>
#include <cstdint>

namespace qvx::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Attribute byte: bits 0-3 foreground (bit 3 bright), bits 4-6 background, bit 7 blink.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Cursor shape as the display adapter keeps it: high byte the start scan line, low byte the end
// scan line; bit 0x20 of the start line hides the cursor.
inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorInsert = 0x0407;
inline constexpr std::uint16_t kCursorTall = 0x0107;

class ScreenBuffer {
 public:
  // Rows and columns are 0-based here: (0, 0) is the top left cell.
  Cell& at(int row, int column) { return cells_[row * kScreenColumns + column]; }
  const Cell& at(int row, int column) const { return cells_[row * kScreenColumns + column]; }

  // Fills the whole screen with one cell.
  void fill(Cell cell) { cells_.fill(cell); }

  int cursor_row = 0;
  int cursor_column = 0;
  std::uint16_t cursor_shape = kCursorNormal;
  // Border (overscan) colour 0-15; terminals have no border, presenters may ignore it.
  std::uint8_t border_colour = 0;

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
};

}  // namespace qvx::platform

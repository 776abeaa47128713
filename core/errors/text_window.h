// The core's own windows (the report, stop and critical-error windows) drawn straight into the
// screen buffer: saving and restoring the cells under a window, a framed window with a title, and
// text at a position. Rows and columns are 1-based, as everywhere in the runtime.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"

namespace qvx {

// Colours of the core's windows (white on red for error text, white on blue for the stop window).
inline constexpr std::uint8_t kErrorColour = 0x4F;
inline constexpr std::uint8_t kErrorHighlightColour = 0x4E;
inline constexpr std::uint8_t kWindowColour = 0x1F;

// A rectangle of cells, with the cursor, taken from the screen to be put back later.
class SavedArea {
 public:
  SavedArea() = default;
  // Saves rows first_row..last_row and columns first_column..last_column, and the cursor.
  // REQUIRES: 1 <= first_row <= last_row <= 25, 1 <= first_column <= last_column <= 80.
  static SavedArea save(const platform::ScreenBuffer& screen, int first_row, int first_column,
                        int last_row, int last_column);
  // Puts the saved cells and the cursor back.
  void restore(platform::ScreenBuffer& screen) const;
  bool empty() const { return cells_.empty(); }

 private:
  int first_row_ = 1;
  int first_column_ = 1;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<platform::Cell> cells_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::uint16_t cursor_shape_ = platform::kCursorNormal;
};

// Draws a window with a double-line frame at (row, column), `height` rows by `width` columns, its
// interior blank, `title` centred in the top frame line (none when empty), all in `attribute`.
// REQUIRES: height >= 2, width >= 2, the window lies on the screen.
void draw_framed_window(platform::ScreenBuffer& screen, int row, int column, int height, int width,
                        std::string_view title, std::uint8_t attribute);

// Writes `text` at (row, column) in `attribute`, cut at the screen's right edge.
// REQUIRES: 1 <= row <= 25, 1 <= column <= 80.
void write_text(platform::ScreenBuffer& screen, int row, int column, std::string_view text,
                std::uint8_t attribute);

// Fills `count` cells from (row, column) with blanks in `attribute`, cut at the screen's right edge.
void clear_text(platform::ScreenBuffer& screen, int row, int column, int count,
                std::uint8_t attribute);

// The column at which `text` starts when centred on `width` columns from `first_column`, the way
// the core's windows centre their lines: first_column + (width - length + 1) / 2.
int centred_column(int first_column, int width, std::string_view text);

}  // namespace qvx

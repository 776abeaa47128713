/*
 * Draws frames and text directly into the screen buffer's cells and keeps copies of the cells that
 * a window covers. Callers save an area, draw over it and restore it from the same object.
 * Positions come in 1-based and are reduced by one at each cell access. Nothing here presents the
 * screen, so changes stay in the buffer until a caller does that.
 */
#include "core/errors/text_window.h"

#include <algorithm>
#include <string>

namespace qvx {
namespace {

// Code page 437 double-line box characters.
constexpr std::uint8_t kTopLeft = 0xC9;
constexpr std::uint8_t kTopRight = 0xBB;
constexpr std::uint8_t kBottomLeft = 0xC8;
constexpr std::uint8_t kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xBA;

void put(platform::ScreenBuffer& screen, int row, int column, std::uint8_t character,
         std::uint8_t attribute) {
  screen.at(row - 1, column - 1) = platform::Cell{character, attribute};
}

}  // namespace

SavedArea SavedArea::save(const platform::ScreenBuffer& screen, int first_row, int first_column,
                          int last_row, int last_column) {
  SavedArea area;
  area.first_row_ = first_row;
  area.first_column_ = first_column;
  area.rows_ = last_row - first_row + 1;
  area.columns_ = last_column - first_column + 1;
  area.cells_.reserve(static_cast<std::size_t>(area.rows_ * area.columns_));
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      area.cells_.push_back(screen.at(row - 1, column - 1));
    }
  }
  // The cursor position is copied in the buffer's own terms, without the shift by one that the
  // cell positions get.
  area.cursor_row_ = screen.cursor_row;
  area.cursor_column_ = screen.cursor_column;
  area.cursor_shape_ = screen.cursor_shape;
  return area;
}

void SavedArea::restore(platform::ScreenBuffer& screen) const {
  // The cells come back in the row-by-row order in which save took them, so one iterator is
  // enough. A default-made area has no rows and sets only the cursor.
  auto cell = cells_.begin();
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      screen.at(first_row_ + row - 1, first_column_ + column - 1) = *cell++;
    }
  }
  screen.cursor_row = cursor_row_;
  screen.cursor_column = cursor_column_;
  screen.cursor_shape = cursor_shape_;
}

void draw_framed_window(platform::ScreenBuffer& screen, int row, int column, int height, int width,
                        std::string_view title, std::uint8_t attribute) {
  const int last_row = row + height - 1;
  const int last_column = column + width - 1;
  for (int r = row; r <= last_row; ++r) {
    for (int c = column; c <= last_column; ++c) {
      std::uint8_t character = ' ';
      // The side test follows the top and bottom test and overrides it where they meet; the four
      // corners are therefore written after the loops.
      if (r == row || r == last_row) character = kHorizontal;
      if (c == column || c == last_column) character = kVertical;
      put(screen, r, c, character, attribute);
    }
  }
  put(screen, row, column, kTopLeft, attribute);
  put(screen, row, last_column, kTopRight, attribute);
  put(screen, last_row, column, kBottomLeft, attribute);
  put(screen, last_row, last_column, kBottomRight, attribute);
  if (title.empty()) return;
  // Four columns are set aside for the two corners and the blanks around the title, so a width of
  // 50 shows at most 46 characters. The max keeps a width below 4 from turning into a huge
  // unsigned length.
  const std::string_view shown = title.substr(0, static_cast<std::size_t>(std::max(0, width - 4)));
  const std::string padded = " " + std::string(shown) + " ";
  // "Program Halt" is 14 characters with its blanks; in a window 63 wide at column 10 it starts at
  // 10 + (63 - 14) / 2 = 34.
  write_text(screen, row, column + (width - static_cast<int>(padded.size())) / 2, padded, attribute);
}

void write_text(platform::ScreenBuffer& screen, int row, int column, std::string_view text,
                std::uint8_t attribute) {
  for (char character : text) {
    if (column > platform::kScreenColumns) break;
    put(screen, row, column++, static_cast<std::uint8_t>(character), attribute);
  }
}

void clear_text(platform::ScreenBuffer& screen, int row, int column, int count,
                std::uint8_t attribute) {
  for (int c = column; c < column + count && c <= platform::kScreenColumns; ++c) {
    put(screen, row, c, ' ', attribute);
  }
}

int centred_column(int first_column, int width, std::string_view text) {
  // The added 1 puts an odd spare column on the left: 3 characters in 10 columns get 4 blanks
  // before them and 3 after.
  return first_column + (width - static_cast<int>(text.size()) + 1) / 2;
}

}  // namespace qvx

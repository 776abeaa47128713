#include "screen/window_placement.h"

#include <algorithm>

#include "platform/screen_buffer.h"

namespace qvx::screen {

namespace {

// Top row: on the row below the area when the window fits under it, else ending on the row above
// it when it fits there, else centred.
int place_top(int row, int height) {
  const int rows = platform::kScreenRows;
  if (rows - row >= height) return row + 1;
  if (row - 1 < height) return (rows - height) / 2 + 1;
  return row - height;
}

// Left column: right of the area when the window fits there, else ending at the area's column
// when it fits there, else centred.
int place_left(int column, int area_width, int width) {
  const int columns = platform::kScreenColumns;
  column = std::clamp(column, 1, columns);
  if (columns + 1 - column - area_width >= width) return column + area_width;
  if (column < width) return (columns - width) / 2 + 1;
  return column - width + 1;
}

}  // namespace

WindowOrigin place_window(int row, int column, int area_width, int height, int width) {
  return {place_top(row, height), place_left(column, area_width, width)};
}

}  // namespace qvx::screen

// Where a window opens: next to the area it was opened from (just below and to the right of it
// when there is room), above or left of it when only that fits, centred when neither does.
#pragma once

namespace qvx::screen {

struct WindowOrigin {
  int top = 1;
  int left = 1;
};

// The origin of a window of `height` rows and `width` columns opened from the area at row `row`,
// column `column`, `area_width` columns wide.
WindowOrigin place_window(int row, int column, int area_width, int height, int width);

}  // namespace qvx::screen

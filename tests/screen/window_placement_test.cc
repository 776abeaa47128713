#include "screen/window_placement.h"

#include <gtest/gtest.h>

namespace qvx::screen {
namespace {

struct PlacementCase {
  int row, column, area_width, height, width;
  int top, left;
};

TEST(WindowPlacementTest, BelowAboveCentredRightLeft) {
  for (const PlacementCase& c : {
           PlacementCase{3, 5, 10, 5, 20, 4, 15},     // below and to the right of the area
           PlacementCase{20, 5, 10, 5, 20, 21, 15},   // 25 - 20 = 5 rows below: still fits
           PlacementCase{21, 5, 10, 5, 20, 16, 15},   // no room below: ends on the row above
           PlacementCase{5, 5, 10, 21, 20, 3, 15},    // fits neither way: centred
           PlacementCase{6, 5, 10, 5, 20, 7, 15},
           PlacementCase{1, 61, 0, 3, 20, 2, 61},     // 81 - 61 - 0 = 20 columns: fits exactly
           PlacementCase{1, 62, 0, 3, 20, 2, 43},     // ends at the area's column
           PlacementCase{1, 10, 60, 3, 20, 2, 31},    // no room either side: centred
           PlacementCase{1, 0, 0, 3, 20, 2, 1},       // columns clamped to 1 first
           PlacementCase{1, 95, 0, 3, 20, 2, 61},     // ... and to 80
           PlacementCase{0, 1, 0, 25, 80, 1, 1},      // a window of the whole screen
       }) {
    const WindowOrigin origin = place_window(c.row, c.column, c.area_width, c.height, c.width);
    EXPECT_EQ(origin.top, c.top) << c.row << "," << c.column << " " << c.height << "x" << c.width;
    EXPECT_EQ(origin.left, c.left) << c.row << "," << c.column << " " << c.height << "x" << c.width;
  }
}

}  // namespace
}  // namespace qvx::screen

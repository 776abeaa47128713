/*
 * Paints text and cells onto a ScreenBuffer, then reads characters and attributes back.
 * expand_screen_text is tested by itself, on bytes alone. The painters count rows and columns from
 * 1 while ScreenBuffer::at counts from 0, so a check at (3, 0) looks at row 4, column 1.
 */
#include "screen/paint_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvx::screen {
namespace {

using platform::Cell;
using platform::ScreenBuffer;

std::string row_text(const ScreenBuffer& screen, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(screen.at(row - 1, column - 1 + i).character));
  return text;
}

TEST(PaintCellsTest, ExpandsRunsAndIgnoresAnEscapeCutShort) {
  // 0xFF opens a run of a byte and a count: 0xFF '-' 4 gives four dashes, and 0xFF 0xFF 1 is how a
  // single literal 0xFF is stored. The last 0xFF 'x' has no count, so both bytes are dropped.
  const std::vector<std::uint8_t> stored = {'a', 0xFF, '-', 4, 'b', 0xFF, 0xFF, 1, 0xFF, 0x00, 3, 'c', 0xFF, 'x'};
  EXPECT_EQ(expand_screen_text(stored), std::string("a----b\xFF") + std::string(3, '\0') + "c");
  EXPECT_EQ(expand_screen_text({}), "");
  const std::vector<std::uint8_t> zero_count = {0xFF, 'z', 0, 'k'};
  EXPECT_EQ(expand_screen_text(zero_count), "k");
}

TEST(PaintCellsTest, ZeroCharactersAndAttributeModes) {
  ScreenBuffer screen;
  screen.fill(Cell{'.', 0x1E});
  paint_text(screen, 1, 1, std::string("ab\0c", 4), 0x4F);
  EXPECT_EQ(row_text(screen, 1, 1, 4), "ab.c");
  EXPECT_EQ(screen.at(0, 2).attribute, 0x1E) << "a transparent cell keeps its colour";
  paint_text(screen, 2, 1, std::string("ab\0c", 4), 0x4F, {AttributeMode::kGiven, ZeroMode::kSpace, false});
  EXPECT_EQ(row_text(screen, 2, 1, 4), "ab c");
  // A zero repeats the character before it; the first one has nothing to repeat and becomes a
  // space.
  paint_text(screen, 3, 1, std::string("\0a\0\0", 4), 0x4F, {AttributeMode::kGiven, ZeroMode::kRepeat, false});
  EXPECT_EQ(row_text(screen, 3, 1, 4), " aaa");
  paint_text(screen, 4, 1, "xy", 0x4F, {AttributeMode::kKeep, ZeroMode::kTransparent, false});
  EXPECT_EQ(screen.at(3, 0).attribute, 0x1E);
  // Background 1 comes from the 0x1E already there and foreground 2 from 0x42; bright adds 8,
  // giving 0x1A.
  paint_text(screen, 5, 1, "xy", 0x42, {AttributeMode::kKeepBackground, ZeroMode::kTransparent, true});
  EXPECT_EQ(screen.at(4, 0).attribute, 0x1A) << "background kept, foreground given, bright forced";
}

TEST(PaintCellsTest, RunsAreCutAtTheEdgeAndOffTheScreenWriteNothing) {
  ScreenBuffer screen;
  screen.fill(Cell{'.', 0x07});
  paint_text(screen, 1, 78, "abcdef", 0x07);
  EXPECT_EQ(row_text(screen, 1, 78, 3), "abc");
  EXPECT_EQ(screen.at(1, 0).character, '.');
  paint_text(screen, 26, 1, "abc", 0x07);
  paint_text(screen, 1, 0, "abc", 0x07);
  recolour_cells(screen, 0, 1, 5, 0x70);
  fill_cells(screen, 2, 80, 10, Cell{'#', 0x70});
  EXPECT_EQ(screen.at(1, 79).character, '#');
  EXPECT_EQ(screen.at(2, 0).character, '.');
  const std::vector<Cell> run = {{'p', 0x1F}, {0, 0x2F}, {'q', 0x3F}};
  paint_cells(screen, 4, 1, run);
  EXPECT_EQ(row_text(screen, 4, 1, 3), "p.q");
  EXPECT_EQ(screen.at(3, 2).attribute, 0x3F);
}

}  // namespace
}  // namespace qvx::screen

// Golden screens of OPEN's painting: windows with boxes, areas and shadows over captured cells,
// transparent and run-length texts, colours under items, COLOR overrides, repeat groups, window
// placement, transparent screens, and closing that gives back what was under.
#include <string>

#include "core/values/conversion.h"
#include "core/values/value_descriptor.h"
#include "screen/screen_layout.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"
#include "screen_test_support.h"

namespace qvx::testing {
namespace {

using screen::FieldSpec;
using screen::ItemSpec;
using screen::RepeatSpec;
using screen::ScreenSpec;

// A double-line box `height` x `width` at (row, column) as four kinds of stored text: the top and
// bottom lines, and sides whose interior is transparent (0x00 repeated).
void box(screen::ScreenBuilder& screens, std::uint8_t row, std::uint8_t column, std::uint8_t height,
         std::uint8_t width, std::uint8_t colour) {
  // Two cells go to the corners, so a width of 30 leaves 28 between them. The width must be at
  // least 2: a smaller one would turn negative here and become a huge size_t.
  const std::size_t inner = static_cast<std::size_t>(width - 2);
  screens.text({row, column, colour}, "\xC9" + std::string(inner, '\xCD') + "\xBB");
  // The sides cover the rows strictly between the two lines: a box of height 5 at row 1 gets them
  // on rows 2, 3 and 4, and its bottom line on row 5.
  for (std::uint8_t r = 1; r + 1 < height; ++r) {
    // The zeros come from the count constructor because a literal holding them would end at the
    // first one. Being transparent, they leave an area added before the box visible inside it.
    screens.text({static_cast<std::uint8_t>(row + r), column, colour}, "\xBA" + std::string(inner, '\0') + "\xBA");
  }
  screens.text({static_cast<std::uint8_t>(row + height - 1), column, colour}, "\xC8" + std::string(inner, '\xCD') + "\xBC");
}

// Adds writes to variables on top of the screen fixture. Both helpers go through convert_value, so
// a test gives a plain text or number and the variable's own type decides how it is stored.
class PaintingTest : public ScreenTest {
 protected:
  // Also serves screen variables: the repeat group test writes one while its screen is open and
  // then reads the text back from the cells.
  void assign(VariableRef ref, std::string_view text) {
    ValueDescriptor value = string_temp(text);
    ValueDescriptor target = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, value, target);
  }
  // The source is a long whatever the target, so the same helper fills the byte and the short
  // variables that hold positions and indexes.
  void assign_number(VariableRef ref, std::int32_t number) {
    ValueDescriptor value = long_temp(number);
    ValueDescriptor target = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, value, target);
  }
};

// The window is 6 by 32 to hold a box of 5 by 30 plus the shadow's extra row below and two columns
// to the right. The dump taken before the open is what the close has to reproduce.
TEST_F(PaintingTest, WindowWithAreaBoxAndShadowOverCapturedCells) {
  fill_pattern();
  const std::string before = platform::screen_dump(cells());
  const VariableRef window = screens.begin_screen({0, true, 0x1F, 6, 32});
  screens.area({2, 2, 0x30}, 3, 28);
  box(screens, 1, 1, 5, 30, 0x1F);
  // Its 18 characters fill columns 4 to 21 of row 3, wholly inside the area on rows 2 to 4 and
  // columns 2 to 29, so the cells under the text all belong to the area.
  screens.text({3, 4, 0x07, screen::kItemColourUnder}, "Colour of the area");
  screens.shadow(1, 1, 5, 30);
  // The window goes below and to the right of this area: row 4 + height 1 gives top 5, column 10 +
  // width 20 gives left 30.
  screen::last_area_set(runtime, 4, 10, 1, 20);
  screen::screen_open(runtime, window);
  EXPECT_EQ(engine().current()->top, 5);
  EXPECT_EQ(engine().current()->left, 30);
  expect_golden("window_box_shadow");

  screen::screen_close(runtime);
  EXPECT_EQ(platform::screen_dump(cells()), before);
  EXPECT_EQ(engine().current(), nullptr);
}

// The four windows stay open together and their cells do not overlap, so one golden screen at the
// end shows every placement. Each open is preceded by its own last area, since that area decides
// where the window goes.
TEST_F(PaintingTest, WindowsPlacedBelowAboveAndCentred) {
  fill_pattern();
  const VariableRef below = screens.begin_screen({0, false, 0x2F, 3, 12});
  screens.text({2, 2, 0x2F}, "below");
  const VariableRef above = screens.begin_screen({0, false, 0x4F, 3, 12});
  screens.text({2, 2, 0x4F}, "above");
  const VariableRef centred = screens.begin_screen({0, false, 0x5F, 23, 12});
  screens.text({1, 2, 0x5F}, "centred");
  const VariableRef left_of = screens.begin_screen({0, false, 0x3F, 3, 12});
  screens.text({2, 2, 0x3F}, "left of");

  screen::last_area_set(runtime, 3, 5, 1, 10);  // room below and right: row 4, column 15
  screen::screen_open(runtime, below);
  EXPECT_EQ(engine().current()->top, 4);
  EXPECT_EQ(engine().current()->left, 15);
  // Three rows from row 24 would run to row 26 of 25, so the window takes rows 20 to 22. Its
  // columns still fit: 55 + 10 = 65, ending at 76.
  screen::last_area_set(runtime, 23, 55, 1, 10);  // no room below: ends on row 22
  screen::screen_open(runtime, above);
  EXPECT_EQ(engine().current()->top, 20);
  EXPECT_EQ(engine().current()->left, 65);
  // 23 rows fit neither under nor above row 5, and 12 columns from 75 would end at 86. Centring
  // gives (25 - 23) / 2 + 1 = 2 and (80 - 12) / 2 + 1 = 35.
  screen::last_area_set(runtime, 5, 5, 1, 70);  // fits neither way: centred both ways
  screen::screen_open(runtime, centred);
  EXPECT_EQ(engine().current()->top, 2);
  EXPECT_EQ(engine().current()->left, 35);
  // Column 75 + 6 = 81 is off the screen, so the 12 columns end at 75 and start at 64. The row is
  // unaffected: 10 + 1 = 11.
  screen::last_area_set(runtime, 10, 75, 1, 6);  // no room to the right: ends at column 75
  screen::screen_open(runtime, left_of);
  EXPECT_EQ(engine().current()->top, 11);
  EXPECT_EQ(engine().current()->left, 64);
  expect_golden("window_placement");
}

// With both variables given, the last area at row 3, column 5 plays no part. With the row variable
// alone, the column still comes from that area.
TEST_F(PaintingTest, PositionVariablesGiveTheWantedTopRowAndLeftColumn) {
  const VariableRef top = local.byte_variable();
  const VariableRef left = local.byte_variable();
  const VariableRef placed = screens.begin_screen({0, false, 0x2F, 4, 20, top, left});
  const VariableRef only_row = screens.begin_screen({0, false, 0x2F, 4, 20, top});
  assign_number(top, 10);
  assign_number(left, 20);
  screen::last_area_set(runtime, 3, 5, 1, 30);
  screen::screen_open(runtime, placed);
  EXPECT_EQ(engine().current()->top, 10);
  EXPECT_EQ(engine().current()->left, 20);
  // Four rows from 24 would end at 27, so they take rows 20 to 23, stopping above the wanted row.
  // Twenty columns from 70 would end at 89, so they take 51 to 70, with the wanted column as the
  // last one.
  assign_number(top, 24);
  assign_number(left, 70);
  screen::screen_open(runtime, placed);
  EXPECT_EQ(engine().current()->top, 20) << "no room at row 24: ends above it";
  EXPECT_EQ(engine().current()->left, 51) << "no room at column 70: ends there";
  assign_number(top, 1);
  screen::last_area_set(runtime, 3, 5, 1, 30);
  screen::screen_open(runtime, only_row);
  EXPECT_EQ(engine().current()->top, 1);
  EXPECT_EQ(engine().current()->left, 5) << "the last area's column, its width counted as 0";
}

// Short variables are needed here because -5 and 300 do not fit in a byte.
TEST_F(PaintingTest, PositionVariablesOffTheScreenAreClampedToIt) {
  const VariableRef top = local.short_variable();
  const VariableRef left = local.short_variable();
  const VariableRef placed = screens.begin_screen({0, false, 0x2F, 4, 20, top, left});
  const struct {
    std::int32_t row, column;
    // Clamping comes first and the usual fitting follows. Row 40 becomes 25, where 4 rows have no
    // room, so the window ends above it and starts at 21; column 200 becomes 80 and 20 columns
    // ending there start at 61.
    int top, left;
  } cases[] = {{-5, -7, 1, 1}, {0, 0, 1, 1}, {40, 200, 21, 61}, {300, 30, 21, 30}};
  for (const auto& c : cases) {
    assign_number(top, c.row);
    assign_number(left, c.column);
    screen::screen_open(runtime, placed);
    EXPECT_EQ(engine().current()->top, c.top) << c.row;
    EXPECT_EQ(engine().current()->left, c.left) << c.column;
    // Closing inside the loop makes each case open with no window of the previous case left on the
    // screen.
    screen::screen_close(runtime);
  }
}

TEST_F(PaintingTest, TextsRunLengthAndTransparent) {
  const VariableRef full = screens.begin_screen({0, false, 0x17});
  screens.area({2, 1, 0x4E}, 3, 40);
  // 0xFF introduces a run in stored text, so five real 0xFF characters test that the builder
  // encodes them as a run. They follow 30 stars and a dash, hence the check at columns 32 to 36.
  screens.text({1, 1, 0x1E}, std::string(30, '*') + "-" + std::string(5, '\xFF') + "-");
  // A run is 0xFF, the character, then the count: this is a bracket, 20 transparent cells, a
  // bracket and 5 equal signs, 27 cells in all. The last 0xFF has neither character nor count
  // after it.
  const std::uint8_t raw[] = {'[', 0xFF, 0x00, 20, ']', 0xFF, '=', 5, 0xFF};
  screens.stored_text({3, 1, 0x1F}, raw, true);
  // Stored without run-length encoding, the same 0xFF is an ordinary character and takes one cell.
  const std::uint8_t plain[] = {'<', 0xFF, '>'};
  screens.stored_text({5, 1, 0x1F}, plain, false);
  screen::screen_open(runtime, full);
  EXPECT_EQ(text_at(3, 1, 27), "[" + std::string(20, ' ') + "]=====");
  EXPECT_EQ(attribute_at(3, 5), 0x4E) << "transparent cells keep the area's colour";
  EXPECT_EQ(text_at(1, 32, 5), std::string(5, '\xFF'));
  EXPECT_EQ(text_at(5, 1, 3), "<\xFF>");
  expect_golden("texts_run_length");
}

// The override has to be in force when a screen is opened, so it is set before the first open and
// ended before the second.
TEST_F(PaintingTest, ColourOverrideAndItsEnd) {
  const VariableRef name = local.string_variable(10, "Override");
  const VariableRef first = screens.begin_screen({0, false, 0x17});
  screens.text({1, 1, 0x1E}, "Every item in the forced colour");
  screens.area({3, 1, 0x4F}, 2, 20);
  screens.entry_field({6, 1, 0x1F}, {0x2F, kNoVariable, kNoVariable, kNoVariable, name});
  const VariableRef second = screens.begin_screen({0, false, 0x17, 8, 40});
  screens.text({2, 2, 0x1A}, "Designed colours again");
  const VariableRef fore = local.short_constant(14);
  const VariableRef back = local.short_constant(1);
  // Foreground 14 on background 1 makes 0x1E. The text was designed in that colour anyway; the
  // area, designed as 0x4F, is what shows the override at work.
  screen::op_color(runtime, fore, back, kNoVariable);
  screen::screen_open(runtime, first);
  EXPECT_EQ(attribute_at(1, 1), 0x1E);
  EXPECT_EQ(attribute_at(3, 1), 0x1E);
  // The designed select colour 0x2F gives way too: the forced 0x1E is reversed to 0x61, its colour
  // bits swapped and bright dropped.
  EXPECT_EQ(screen::field_select_colour(engine().current()->field(1).item), 0x61);
  screen::op_color(runtime, kNoVariable, kNoVariable, kNoVariable);
  screen::last_area_set(runtime, 10, 20, 1, 0);
  screen::screen_open(runtime, second);
  expect_golden("colour_override");
}

// The same kind of text is put on the area (rows 5 to 8, columns 10 to 39) and beside it at column
// 45, so the colour found under it differs although the designed 0x07 is the same.
TEST_F(PaintingTest, CurrentColourScreenAndColourUnderItems) {
  const VariableRef red = screens.begin_screen({0, false, 0x4F});
  screens.area({5, 10, 0x2E}, 4, 30);
  screens.text({6, 12, 0x07, screen::kItemColourUnder}, "on green");
  screens.text({6, 45, 0x07, screen::kItemColourUnder}, "on red");
  screens.text({7, 12, 0x07, screen::kItemColourUnder | screen::kItemBright | screen::kItemBlink}, "bright blink");
  // The designed 0x07 is not used, because the window takes the current colour. Reversing 0x4F
  // swaps 4 and 7 and keeps the bright bit on the foreground, which gives 0x7C.
  const VariableRef window = screens.begin_screen({screen::kScreenCurrentColour | screen::kScreenReverse, false,
                                                   0x07, 4, 20});
  screens.text({2, 2, 0x07, screen::kItemColourUnder}, "the colour it found");
  screen::screen_open(runtime, red);
  screen::last_area_set(runtime, 12, 10, 1, 0);
  screen::screen_open(runtime, window);
  EXPECT_EQ(engine().current()->colour, 0x7C) << "the current colour 0x4F reversed, bright kept";
  expect_golden("colour_under");
}

TEST_F(PaintingTest, RepeatGroupsDrawAtEveryIndex) {
  const VariableRef index = local.byte_variable();
  const VariableRef amount = local.string_variable(6, "abc");
  const VariableRef full = screens.begin_screen({0, false, 0x17});
  // Three rows two apart and two columns 30 apart make six positions, and the group covers the
  // three items that follow it. Indexes run down the rows first: index 5 is the second row of the
  // second column, so an item at (3, 18) lands on 3 + 2 = 5 and 18 + 30 = 48.
  const VariableRef group = screens.repeat({3, 5}, RepeatSpec{3, 2, 2, 30, index, 1, 1, 3});
  screens.text({3, 5, 0x1E, 0, 0, group}, "Row:");
  screens.entry_field({3, 10, 0x1F, 0, 0, group},
                      {0x70, kNoVariable, kNoVariable, kNoVariable, amount});
  const VariableRef column = screens.screen_variable({3, 18, 0x1A, 0, 0, group}, 8);
  screen::screen_open(runtime, full);
  // Index 1 is written three times, by 0, 1 and 7, and the last write stays. The index is still 7
  // after the loop, which is why fn_row then answers 3, the row of index 1.
  for (int n = 0; n <= 7; ++n) {
    assign_number(index, n);
    assign(column, "item " + std::to_string(n));
  }
  EXPECT_EQ(text_at(3, 18, 6), "item 7") << "index 0 and indexes out of range are taken as 1";
  EXPECT_EQ(text_at(5, 18, 6), "item 2");
  EXPECT_EQ(text_at(7, 48, 6), "item 6");
  EXPECT_EQ(screen::fn_row(runtime, column), 3);
  assign_number(index, 5);
  EXPECT_EQ(screen::fn_row(runtime, column), 5);
  EXPECT_EQ(screen::fn_col(runtime, column), 48);
  expect_golden("repeat_group");
}

// Neither window has an area or box, so the pattern shows through except where the texts stand.
// The second also takes the current-colour flag, which leaves the colours as they were.
TEST_F(PaintingTest, TransparentScreensKeepTheCharacters) {
  fill_pattern();
  const VariableRef recoloured = screens.begin_screen({screen::kScreenTransparent, false, 0x70, 5, 30});
  screens.text({2, 2, 0x4F}, " recoloured ");
  const VariableRef kept = screens.begin_screen(
      {screen::kScreenTransparent | screen::kScreenCurrentColour, true, 0x70, 5, 30});
  screens.text({2, 2, 0x4F}, " colours kept ");
  screen::last_area_set(runtime, 2, 5, 1, 0);
  screen::screen_open(runtime, recoloured);
  screen::last_area_set(runtime, 12, 5, 1, 0);
  screen::screen_open(runtime, kept);
  expect_golden("transparent_screens");
}

// The lower window covers rows 4 to 11 and columns 5 to 44, the upper one rows 7 to 10 and columns
// 20 to 49. The upper therefore hides part of the lower and part of the pattern, and closing must
// bring back both.
TEST_F(PaintingTest, ClosingTheTopWindowGivesBackTheWindowUnderIt) {
  fill_pattern();
  const VariableRef lower = screens.begin_screen({0, true, 0x1F, 8, 40});
  box(screens, 1, 1, 7, 38, 0x1F);
  screens.text({3, 3, 0x1E}, "The lower window stays");
  screens.shadow(1, 1, 7, 38);
  // Declared without capturing, unlike the lower one, yet its close is held to the same exact
  // dump.
  const VariableRef upper = screens.begin_screen({0, false, 0x4F, 4, 30});
  screens.text({2, 2, 0x4F}, "The upper window goes");
  screen::last_area_set(runtime, 3, 5, 1, 0);
  screen::screen_open(runtime, lower);
  const std::string with_lower = platform::screen_dump(cells());
  screen::last_area_set(runtime, 6, 20, 1, 0);
  screen::screen_open(runtime, upper);
  EXPECT_EQ(text_at(8, 21, 21), "The upper window goes");
  screen::screen_close(runtime);
  EXPECT_EQ(platform::screen_dump(cells()), with_lower);
  EXPECT_EQ(engine().current_colour, 0x1F);
  expect_golden("closing_restores");
}

// The full screen is transparent, keeps the colours and has no items, so it paints nothing of its
// own. Whatever the two windows failed to give back would still be visible in the final dump.
TEST_F(PaintingTest, AFullScreenGivesBackTheWindowsOfItsProcedureBeforeItPaints) {
  fill_pattern();
  const std::string before = platform::screen_dump(cells());
  const VariableRef window = screens.begin_screen({0, false, 0x4F, 5, 30});
  screens.text({2, 2, 0x4F}, "a window");
  const VariableRef see_through = screens.begin_screen({screen::kScreenTransparent | screen::kScreenCurrentColour,
                                                        false, 0x07});
  screen::screen_open(runtime, window);
  // Opening the same window twice stacks two of them, so the full screen has more than one to take
  // away before it is the single entry left.
  screen::screen_open(runtime, window);
  screen::screen_open(runtime, see_through);
  EXPECT_EQ(engine().stack.size(), 1u);
  EXPECT_EQ(engine().current()->saved, kNoVmHandle) << "no caller's screen to cover";
  EXPECT_EQ(platform::screen_dump(cells()), before);
}

// Unlike a window, the full screen does not bring the pattern back: blanks in its colour 0x1F
// remain, checked across row 1 and in the last cell of the screen.
TEST_F(PaintingTest, ClosingTheLastFullScreenClearsToTheCurrentColour) {
  fill_pattern();
  const VariableRef full = screens.begin_screen({0, false, 0x1F});
  screens.text({1, 1, 0x1E}, "gone when closed");
  screen::screen_open(runtime, full);
  screen::screen_close(runtime);
  EXPECT_EQ(text_at(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(attribute_at(25, 80), 0x1F);
}

}  // namespace
}  // namespace qvx::testing

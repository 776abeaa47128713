// BLANK, SHOW, SCROLL, COLOR, SETCURSOR, ROW, COL, ROWS, COLS, FOREGROUND and BACKGROUND: absolute
// positions, defaults, clamping, colours kept unless COLOR is in force, and the last area.
#include "screen/screen_statements.h"

#include "core/values/conversion.h"
#include "picture/picture_builder.h"
#include "screen/screen_open.h"
#include "screen_test_support.h"

namespace qvx::testing {
namespace {

// Each statement under test leaves the rectangle it used as the last area, which later statements
// take as their default. The checks therefore look at that area as well as at the cells.
class ScreenStatementsTest : public ScreenTest {
 protected:
  VariableRef number(std::int16_t value) { return local.short_constant(value); }
  // Positions count from 1, and the sizes are those left after clamping.
  void expect_last_area(int row, int column, int height, int width) {
    const screen::Area& area = engine().last_area;
    EXPECT_EQ(area.row, row);
    EXPECT_EQ(area.column, column);
    EXPECT_EQ(area.height, height);
    EXPECT_EQ(area.width, width);
  }
};

TEST_F(ScreenStatementsTest, BlankDefaultsClampsAndKeepsColours) {
  fill_pattern();
  // Without a height and width the area runs to the screen's corner: rows 24 and 25, columns 78 to
  // 80.
  screen::op_blank(runtime, number(24), number(78), kNoVariable, kNoVariable);
  EXPECT_EQ(text_at(24, 77, 4), "v   ");
  EXPECT_EQ(text_at(25, 78, 3), "   ");
  EXPECT_EQ(attribute_at(25, 80), 0x06) << "colours stay";
  expect_last_area(24, 78, 2, 3);
  // Row and column are raised to 1 and the height to 1, but the width only to 0, so the area is
  // recorded although no cell changes.
  screen::op_blank(runtime, number(0), number(-3), number(-5), number(-1));
  expect_last_area(1, 1, 1, 0);
  EXPECT_EQ(text_at(1, 1, 1), "a") << "a negative width blanks nothing";
  screen::op_blank(runtime, number(3), number(5), number(40), number(200));
  // The sizes are cut to what is left from the start: 25 - 3 + 1 = 23 rows and 80 - 5 + 1 = 76
  // columns.
  expect_last_area(3, 5, 23, 76);
  // Foreground 15 on background 4 gives 0x4F. From here on BLANK colours the cells it clears,
  // where before it left their colours alone.
  screen::op_color(runtime, number(15), number(4), kNoVariable);
  screen::op_blank(runtime, number(1), number(1), number(1), number(2));
  EXPECT_EQ(attribute_at(1, 1), 0x4F) << "the COLOR colour in force";
  EXPECT_EQ(attribute_at(1, 3), 0x02);
  screen::op_blank(runtime, kNoVariable, kNoVariable, kNoVariable, kNoVariable);
  expect_last_area(1, 1, 25, 80);
}

TEST_F(ScreenStatementsTest, ShowWritesThroughPicturesAtTheLastAreaByDefault) {
  NumberPictureOptions price;
  price.integer_digits = 4;
  price.places = 2;
  price.blank_left = true;
  const VariableRef price_picture = local.picture(number_picture(price));
  const VariableRef short_string = local.picture(string_picture(4));
  const VariableRef long_string = local.picture(string_picture(8));
  const VariableRef amount = local.real_constant(12.5);
  const VariableRef text = local.string_constant("Radio");
  fill_pattern();
  screen::op_show(runtime, number(10), number(20), amount, price_picture);
  EXPECT_EQ(text_at(10, 20, 7), "  12.50");
  EXPECT_EQ(attribute_at(10, 20), 0x06) << "colours stay";
  expect_last_area(10, 20, 1, 7);
  // Position defaults to the start of the last area, so this writes over the amount. Four cells
  // are replaced and ".50" remains from the earlier text.
  screen::op_show(runtime, kNoVariable, kNoVariable, text, short_string);
  EXPECT_EQ(text_at(10, 20, 7), "Radi.50");
  // Only the column comes from the last area. The picture pads the text to eight cells, and the
  // "l" after them is the fill pattern.
  screen::op_show(runtime, number(11), kNoVariable, text, long_string);
  EXPECT_EQ(text_at(11, 20, 9), "Radio   l");
  screen::op_show(runtime, number(12), number(78), text, kNoVariable);
  EXPECT_EQ(text_at(12, 78, 3), "Rad") << "cut at the edge";
  expect_last_area(12, 78, 1, 3);
  // A foreground of 16 or more sets the blink bit: 16 + 14 on background 1 gives 0x80 + 0x10 +
  // 0x0E = 0x9E.
  screen::op_color(runtime, number(16 + 14), number(1), kNoVariable);
  screen::op_show(runtime, number(13), number(1), text, kNoVariable);
  EXPECT_EQ(attribute_at(13, 1), 0x9E);
}

TEST_F(ScreenStatementsTest, ScrollUpAndDownBlankingTheFreedLines) {
  fill_pattern();
  engine().current_colour = 0x1F;
  // Without a count the area moves up one line. The sixth column lies outside it, so the last
  // letter of each text stays in place.
  screen::op_scroll(runtime, number(2), number(1), number(3), number(5), kNoVariable);
  EXPECT_EQ(text_at(2, 1, 6), "cdefgg");
  EXPECT_EQ(text_at(3, 1, 6), "defghh");
  EXPECT_EQ(text_at(4, 1, 6), "     i");
  EXPECT_EQ(attribute_at(4, 1), 0x1F);
  EXPECT_EQ(attribute_at(2, 1), 0x04) << "moved cells keep their colours";
  fill_pattern();
  // A negative count moves down: rows 2 and 3 are freed and the old row 2 arrives in row 4.
  screen::op_scroll(runtime, number(2), number(1), number(3), number(5), number(-2));
  EXPECT_EQ(text_at(2, 1, 5), "     ");
  EXPECT_EQ(text_at(3, 1, 5), "     ");
  EXPECT_EQ(text_at(4, 1, 5), "bcdef");
  // Zero and counts beyond the screen's 25 rows fall back to one line up, and this holds for -26
  // too, despite its sign.
  for (std::int16_t count : {0, 30, -26}) {
    fill_pattern();
    screen::op_scroll(runtime, number(1), number(1), number(2), number(3), number(count));
    EXPECT_EQ(text_at(1, 1, 3), "bcd") << count << " scrolls by one line";
    EXPECT_EQ(text_at(2, 1, 3), "   ");
  }
}

TEST_F(ScreenStatementsTest, ColorOverrideBorderAndItsEnd) {
  // A missing background is taken from the current colour, here 0, which gives 0x0E.
  screen::op_color(runtime, number(14), kNoVariable, kNoVariable);
  EXPECT_TRUE(engine().override.active);
  EXPECT_EQ(engine().override.colour, 0x0E) << "the background of the current colour";
  // Giving only the border leaves the colour in force unchanged.
  screen::op_color(runtime, kNoVariable, kNoVariable, number(5));
  EXPECT_EQ(cells().border_colour, 5);
  EXPECT_EQ(engine().override.colour, 0x0E);
  // The screen asks for border 2 and colour 0x17. Both must give way to what COLOR has set.
  const VariableRef window = screens.begin_screen({0, false, 0x17, 3, 10, kNoVariable, kNoVariable, kNoVariable, 2});
  screen::screen_open(runtime, window);
  EXPECT_EQ(cells().border_colour, 5) << "a COLOR border wins over the screen's";
  EXPECT_EQ(engine().current()->colour, 0x0E);
  // Leaving out all three ends the override. A border of -1 means that none is in force.
  screen::op_color(runtime, kNoVariable, kNoVariable, kNoVariable);
  EXPECT_FALSE(engine().override.active);
  EXPECT_EQ(engine().override.border, -1);
}

TEST_F(ScreenStatementsTest, SetCursorPlacesOrHides) {
  // Column 90 is clamped to 80. The cells count from 0, so the cursor is stored at row 4, column
  // 79.
  screen::op_setcursor(runtime, number(5), number(90));
  EXPECT_EQ(cells().cursor_row, 4);
  EXPECT_EQ(cells().cursor_column, 79);
  EXPECT_EQ(cells().cursor_shape, platform::kCursorNormal);
  // Leaving out one coordinate is enough to hide the cursor. The next call with both shows it
  // again.
  screen::op_setcursor(runtime, number(5), kNoVariable);
  EXPECT_EQ(cells().cursor_shape, platform::kCursorHidden);
  screen::op_setcursor(runtime, number(1), number(1));
  EXPECT_EQ(cells().cursor_shape, platform::kCursorNormal);
}

TEST_F(ScreenStatementsTest, ForegroundAndBackgroundOfACell) {
  // In 0x9E the top bit is blink and is reported with the foreground: 14 + 16 = 30. The background
  // is the three bits below it, 1.
  cells().at(4, 9).attribute = 0x9E;
  EXPECT_EQ(screen::fn_foreground(runtime, number(5), number(10)), 30);
  EXPECT_EQ(screen::fn_background(runtime, number(5), number(10)), 1);
  // Each function also pushes its answer on the runtime's stack, so the later one, the background,
  // comes off first.
  EXPECT_EQ(runtime.stacks.pop_long(), 1);
  EXPECT_EQ(runtime.stacks.pop_long(), 30);
}

TEST_F(ScreenStatementsTest, RowColRowsColsOfFieldsVariablesScreensAndTheLastArea) {
  const VariableRef picture = local.picture(string_picture(12));
  const VariableRef name = local.string_variable(8);
  const VariableRef window = screens.begin_screen({0, false, 0x17, 10, 40});
  screens.entry_field({2, 3}, {0x70, kNoVariable, picture, kNoVariable, name});
  screens.entry_field({4, 3}, {});
  screens.text_field({5, 3}, {}, 3, 30);
  const VariableRef label = screens.screen_variable({9, 5}, 11);
  const VariableRef full = screens.begin_screen({0, false, 0x17});
  // Row 2 plus height 1 places the window at row 3, column 10. A field at (2, 3) in it then
  // answers row 3 + 2 - 1 = 4 and column 10 + 3 - 1 = 12.
  screen::last_area_set(runtime, 2, 10, 1, 0);
  screen::screen_open(runtime, window);
  EXPECT_EQ(screen::fn_row(runtime, window), 3);
  EXPECT_EQ(screen::fn_col(runtime, window), 10);
  EXPECT_EQ(screen::fn_rows(runtime, window), 10);
  EXPECT_EQ(screen::fn_cols(runtime, window), 40);
  EXPECT_EQ(screen::fn_row(runtime, number(1)), 4) << "absolute positions";
  EXPECT_EQ(screen::fn_col(runtime, number(1)), 12);
  EXPECT_EQ(screen::fn_rows(runtime, number(1)), 1);
  // The picture is 12 wide but the variable holds 8, and the smaller one counts.
  EXPECT_EQ(screen::fn_cols(runtime, number(1)), 8) << "a string picture at most the variable's length";
  EXPECT_EQ(screen::fn_rows(runtime, number(2)), 0) << "a control point";
  EXPECT_EQ(screen::fn_rows(runtime, number(3)), 3);
  EXPECT_EQ(screen::fn_cols(runtime, number(3)), 30);
  // Makes field 2 the current one. The relative number +1 then means field 3, at row 3 + 5 - 1 =
  // 7, and 0 means field 2 itself, at row 6.
  engine().current()->field_number = 2;
  EXPECT_EQ(screen::fn_row(runtime, number(-16384 + 1)), 7) << "0xC000 + 1: the field after FIELD()";
  EXPECT_EQ(screen::fn_row(runtime, number(0)), 6);
  EXPECT_EQ(screen::fn_row(runtime, label), 11);
  EXPECT_EQ(screen::fn_cols(runtime, label), 11);
  EXPECT_EQ(screen::fn_rows(runtime, label), 1);
  // Without an argument the functions answer the last area, even though a screen is open.
  screen::last_area_set(runtime, 7, 8, 2, 9);
  EXPECT_EQ(screen::fn_row(runtime), 7);
  EXPECT_EQ(screen::fn_col(runtime), 8);
  EXPECT_EQ(screen::fn_rows(runtime), 2);
  EXPECT_EQ(screen::fn_cols(runtime), 9);
  EXPECT_EQ(screen::fn_row(runtime, number(9)), 0) << "no such field";
  EXPECT_EQ(screen::fn_rows(runtime, full), 25) << "a header that is not open answers its own size";
  EXPECT_EQ(screen::fn_cols(runtime, full), 80);
  // Drops the answers that the calls above pushed and nobody popped.
  runtime.stacks.clear();
}

}  // namespace
}  // namespace qvx::testing

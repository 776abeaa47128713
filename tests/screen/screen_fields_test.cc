// The field list OPEN builds and the range statements over it: FieldEntry per field item with its
// screen value at every repeat index, choices of menu fields, DISPLAY, UPDATE and ERASE, and the
// screen values reached through the conversions.
#include "core/errors/fatal_error.h"
#include "core/values/conversion.h"
#include "picture/picture_builder.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"
#include "screen_test_support.h"

namespace qvx::testing {
namespace {

using screen::FieldEntry;
using screen::FieldSpec;
using screen::RepeatSpec;

// Holds the variables and pictures that form() ties to fields. Setting a variable does not change
// the display: the tests use OPEN or DISPLAY to carry values to the screen, and UPDATE to carry
// them back.
class ScreenFieldsTest : public ScreenTest {
 protected:
  ScreenFieldsTest() {
    NumberPictureOptions price;
    // Four integer digits, the point and two places make a field seven cells wide, so 12.5 shows
    // as "  12.50".
    price.integer_digits = 4;
    price.places = 2;
    price.blank_left = true;
    price_picture = local.picture(number_picture(price));
    name_picture = local.picture(string_picture(10));
    name = local.string_variable(10, "Meridian");
    cost = local.real_variable();
    index = local.byte_variable();
    status = local.string_variable(4, "Out");
    // Only the first 12 characters fit the variable. The text field of two rows by six shows them
    // as "first " and "line  ".
    memo = local.string_variable(12, "first line  second");
    shown = local.string_variable(6, "pause");
  }
  // Goes through the conversions, as a program's assignment would, and leaves any field showing
  // the variable as it was.
  void set_real(VariableRef ref, double value) {
    ValueDescriptor source = real_temp(value);
    ValueDescriptor target = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, source, target);
  }
  // The conversion returns the length, which bounds the string, so padding blanks stay in the
  // result and the tests can compare them.
  std::string text_of(VariableRef ref) {
    char buffer[kValueTextBuffer];
    return std::string(buffer, value_as_text(runtime, ref, buffer));
  }
  VariableRef number(std::int16_t value) { return local.short_constant(value); }

  // A form: name (string picture), cost (price picture), a control point, a pause field, a menu of
  // three choices, a text field, and a 3-row point field over a repeat group with a cost column.
  VariableRef form() {
    const VariableRef screen = screens.begin_screen({0, false, 0x17});
    screens.entry_field({2, 10, 0x1F}, {0x70, kNoVariable, name_picture, kNoVariable, name});
    screens.entry_field({3, 10, 0x1F}, {0x70, kNoVariable, price_picture, kNoVariable, cost});
    screens.entry_field({4, 10}, {});
    screens.pause_field({5, 10, 0x1F}, {0x70, kNoVariable, kNoVariable, kNoVariable, shown});
    // The choices that follow belong to this field until the next field begins. The plain text
    // placed among them is drawn but gets no choice number.
    screens.menu_field({6, 10, 0x1F}, {0x70, kNoVariable, kNoVariable, kNoVariable, status}, 3);
    screens.choice({6, 20, 0x17}, {0x71}, "In");
    screens.text({7, 1, 0x17}, "not a choice");
    screens.choice({6, 25, 0x17}, {0x71}, "Out");
    screens.choice({6, 31, 0x17}, {0x71}, "Down");
    screens.text_field({8, 10, 0x1E}, {0x70, kNoVariable, kNoVariable, kNoVariable, memo}, 2, 6);
    // Both items given this group repeat three times, on rows 12 to 14. They count as one field
    // each in the list, with a screen value for every repeat index.
    const VariableRef group = screens.repeat({12, 10}, RepeatSpec{3, 1, 1, 0, index, 7, 7, 2});
    screens.point_field({12, 10, 0x17, 0x41, 0, group}, {0x70, kNoVariable, kNoVariable, kNoVariable, index}, 1, 20);
    // The cost is a single variable, not an array, so all three rows show the same value.
    screens.entry_field({12, 40, 0x1F, 0, 0, group}, {0x70, kNoVariable, price_picture, kNoVariable, cost});
    return screen;
  }

  VariableRef price_picture = kNoVariable;
  VariableRef name_picture = kNoVariable;
  VariableRef name = kNoVariable;
  VariableRef cost = kNoVariable;
  VariableRef index = kNoVariable;
  VariableRef status = kNoVariable;
  VariableRef memo = kNoVariable;
  VariableRef shown = kNoVariable;
};

// Checks the list built at OPEN. Field numbers start at 1 and follow the order of declaration,
// while the choices inside a menu field are counted from 0.
TEST_F(ScreenFieldsTest, OpenListsTheFieldsWithTheirScreenValues) {
  // Must come before the OPEN, which reads the variables to fill the screen values.
  set_real(cost, 12.5);
  screen::screen_open(runtime, form());
  screen::ScreenContext& screen = *engine().current();
  ASSERT_EQ(screen.field_count(), 8);
  const std::uint8_t kinds[] = {DK_ENTRY_FIELD, DK_ENTRY_FIELD, DK_ENTRY_FIELD, DK_PAUSE_FIELD,
                                DK_MENU_FIELD,  DK_TEXT_FIELD,  DK_POINT_FIELD, DK_ENTRY_FIELD};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(screen.field(n).kind(), kinds[n - 1]) << n;
    EXPECT_FALSE(screen.field(n).visited);
    EXPECT_EQ(screen::field_number_of(screen, screen.field(n)), n);
  }
  EXPECT_EQ(screen.next_field, 1);
  EXPECT_EQ(engine().keycode, 0);
  const FieldEntry& first = screen.field(1);
  EXPECT_EQ(first.screen_value.kind, VK_SCREEN_TEXT);
  EXPECT_EQ(first.screen_value.length, 10);
  EXPECT_EQ(first.screen_value.row, 2);
  EXPECT_EQ(first.screen_value.column, 10);
  EXPECT_EQ(first.value(1), "Meridian  ");
  EXPECT_EQ(text_at(2, 10, 10), "Meridian  ");
  EXPECT_EQ(attribute_at(2, 10), 0x1F);
  EXPECT_EQ(screen.field(2).screen_value.kind, VK_SCREEN_PICTURE);
  EXPECT_EQ(screen.field(2).value(1), "  12.50");
  EXPECT_EQ(screen.field(5).choices.size(), 3u) << "only choices count";
  // Index 1 is the second choice, "Out", at column 25. Index 2 is "Down", whose width is the
  // length of its text.
  EXPECT_EQ(screen.field(5).choices[1].column, 25);
  EXPECT_EQ(screen.field(5).choices[2].width, 4);
  EXPECT_EQ(text_at(8, 10, 6), "first ");
  EXPECT_EQ(text_at(9, 10, 6), "line  ");
  // Row 9, column 15 is the last cell of the rectangle that starts at (8, 10) with two rows of
  // six, so the colour reaches its far corner.
  EXPECT_EQ(attribute_at(9, 15), 0x1E) << "a text field's rectangle recoloured";
  ASSERT_EQ(screen.field(8).index_count(), 3);
  for (int row = 12; row <= 14; ++row) EXPECT_EQ(text_at(row, 40, 7), "  12.50") << row;
  // A number past the eight fields answers null instead of failing.
  EXPECT_EQ(screen::field_entry_at(runtime, 9), nullptr);
  EXPECT_EQ(screen::field_entry_at(runtime, 8), &screen.field(8));
}

TEST_F(ScreenFieldsTest, DisplayUpdateAndEraseOverARange) {
  screen::screen_open(runtime, form());
  screen::ScreenContext& screen = *engine().current();
  // The form was opened with a cost of 0, so a field showing 7.00 must have been displayed after
  // this line.
  set_real(cost, 7);
  // With the second bound left out, only field 2 is displayed. Field 8 shows the same variable but
  // keeps the old value.
  screen::op_display(runtime, number(2), kNoVariable);
  EXPECT_EQ(text_at(3, 10, 7), "   7.00");
  EXPECT_EQ(text_at(12, 40, 7), "   0.00") << "outside the range";
  screen::op_display(runtime, number(8), number(2));
  EXPECT_EQ(text_at(14, 40, 7), "   7.00") << "either order, every repeat index";
  // Counted from 0, so 1 is "Out", the text held by the status variable.
  EXPECT_EQ(screen.field(5).current_choice, 1) << "the choice equal to the value";

  // field_show changes what the field shows and not its variable, which stands in for typing. The
  // UPDATE below is what stores the text.
  screen::field_show(runtime, screen, screen.field(1), 1, "Kestrel");
  screen::field_show(runtime, screen, screen.field(7), 2, "bar text");
  screen::op_update(runtime, kNoVariable, kNoVariable);
  EXPECT_EQ(text_of(name), "Kestrel   ");
  EXPECT_EQ(text_of(index), "0") << "a list point field keeps its variable";

  screen::op_erase(runtime, number(1), number(2));
  EXPECT_EQ(text_of(name), "          ");
  EXPECT_EQ(text_of(cost), "0");
  // ERASE clears the variable and displays it again: the number becomes 0 and goes through the
  // picture as "0.00".
  EXPECT_EQ(text_at(3, 10, 7), "   0.00") << "the blank value shown again";
  EXPECT_EQ(text_of(shown), "pause ");
  // Field 4 was outside the range of the first ERASE. Naming it directly shows that it is skipped
  // for its kind.
  screen::op_erase(runtime, number(4), kNoVariable);
  EXPECT_EQ(text_of(shown), "pause ") << "pause fields are skipped";
}

TEST_F(ScreenFieldsTest, UpdateLeavesAVariableItsFieldStillShows) {
  // 12,345.00 does not fit the price picture (stars); UPDATE of the field as it was shown keeps the
  // value, and a field the user changed is stored as ever.
  screen::screen_open(runtime, form());
  screen::ScreenContext& screen = *engine().current();
  // Five integer digits do not fit the picture's four, so the field can show only stars, and
  // converting those back would lose the amount.
  set_real(cost, 12345);
  screen::op_display(runtime, number(2), kNoVariable);
  EXPECT_EQ(text_at(3, 10, 7), "*******");
  screen::op_update(runtime, number(1), number(2));
  EXPECT_EQ(text_of(cost), "12345");
  // The text now differs from what the variable would show, so the UPDATE converts it and stores
  // 99.5.
  screen::field_show(runtime, screen, screen.field(2), 1, "  99.50");
  screen::op_update(runtime, number(2), kNoVariable);
  EXPECT_EQ(text_of(cost), "99.5");
}

TEST_F(ScreenFieldsTest, ScreenValuesThroughTheConversions) {
  screen::screen_open(runtime, form());
  screen::ScreenContext& screen = *engine().current();
  FieldEntry& entry = screen.field(8);
  // The area is that of repeat index 2, one row below the first: row 13. A conversion into this
  // descriptor changes both the stored screen value and the cells.
  ValueDescriptor at_two = screen::field_screen_descriptor(entry, screen::item_area(runtime, screen, entry.item, 2));
  ValueDescriptor value = real_temp(33.25);
  convert_value(runtime, value, at_two);
  EXPECT_EQ(entry.value(2), "  33.25");
  EXPECT_EQ(text_at(13, 40, 7), "  33.25");
  // A new descriptor is made for the way back, which reads the field's text and turns it into a
  // number.
  ValueDescriptor back = screen::field_screen_descriptor(entry, screen::item_area(runtime, screen, entry.item, 2));
  ValueDescriptor target = describe_variable(runtime, cost, Access::kWrite);
  convert_value(runtime, back, target);
  EXPECT_EQ(text_of(cost), "33.25");
}

TEST_F(ScreenFieldsTest, ScreenVariablesAreReadFromTheCellsOfTheCurrentScreenOnly) {
  const VariableRef full = screens.begin_screen({0, false, 0x17});
  // Declared before the window begins, so the variable belongs to the full screen.
  const VariableRef label = screens.screen_variable({4, 6, 0x1A}, 8);
  const VariableRef window = screens.begin_screen({0, false, 0x4F, 3, 10});
  screen::screen_open(runtime, full);
  // Ten characters go into a variable of eight cells. The text is cut to "on scree" and the ninth
  // cell stays blank.
  ValueDescriptor value = string_temp("on screen!");
  ValueDescriptor target = describe_variable(runtime, label, Access::kWrite);
  convert_value(runtime, value, target);
  EXPECT_EQ(text_at(4, 6, 9), "on scree ");
  EXPECT_EQ(attribute_at(4, 6), 0x1A);
  EXPECT_EQ(text_of(label), "on scree");
  // Puts the window at row 21, well away from row 4. The variable's cells remain visible, so the
  // empty text comes from the full screen no longer being current and not from the cells being
  // covered.
  screen::last_area_set(runtime, 20, 1, 1, 0);
  screen::screen_open(runtime, window);
  EXPECT_EQ(text_of(label), "") << "not on the current screen";
  ValueDescriptor other = string_temp("hidden");
  ValueDescriptor covered = describe_variable(runtime, label, Access::kWrite);
  // The write is dropped without an error, just as the read gave an empty string.
  convert_value(runtime, other, covered);
  EXPECT_EQ(text_at(4, 6, 8), "on scree") << "nothing is written";
}

// Null bounds with no screen open must neither fail nor touch a variable.
TEST_F(ScreenFieldsTest, WithoutAScreenTheRangeStatementsDoNothing) {
  screen::op_display(runtime, kNoVariable, kNoVariable);
  screen::op_update(runtime, kNoVariable, kNoVariable);
  screen::op_erase(runtime, kNoVariable, kNoVariable);
  EXPECT_EQ(screen::field_entry_at(runtime, 1), nullptr);
  EXPECT_EQ(text_of(name), "Meridian  ");
}

TEST_F(ScreenFieldsTest, MonochromeMappingAtOpen) {
  // Set before the OPEN, because the colours are mapped as the screen is drawn.
  engine().display.monochrome_mapping = true;
  const VariableRef screen = screens.begin_screen({0, false, 0x17});
  screens.text({1, 1, 0x4E}, "bright on red");
  screens.text({2, 1, 0x70}, "black on white");
  screens.entry_field({3, 1, 0x1F}, {0x70, kNoVariable, name_picture, kNoVariable, name});
  screen::screen_open(runtime, screen);
  EXPECT_EQ(engine().current()->colour, 0x07);
  // The background of 0x4E is dropped and the foreground becomes white, but its intensity bit is
  // kept: 0x0F. The dim 0x17 of the screen becomes 0x07, while black on white stays reversed at
  // 0x70.
  EXPECT_EQ(attribute_at(1, 1), 0x0F);
  EXPECT_EQ(attribute_at(2, 1), 0x70);
  EXPECT_EQ(attribute_at(3, 1), 0x0F);
  EXPECT_EQ(screen::field_select_colour(engine().current()->field(1).item), 0x70);
}

TEST_F(ScreenFieldsTest, AStructureThatRunsPastItsBlockIsRefused) {
  const VariableRef screen = screens.begin_screen({0, false, 0x17});
  screens.text({1, 1}, "one");
  // Overwrites a 16-bit value in the finished record, so that OPEN meets a structure reaching
  // beyond the block that holds it.
  write_u16(local.record(screen) + 14, 40);
  try {
    screen::screen_open(runtime, screen);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kUndefinedVariable);
  }
  // The error comes before the screen is put on the stack, so no half-opened screen remains.
  EXPECT_TRUE(engine().stack.empty());
}

}  // namespace
}  // namespace qvx::testing

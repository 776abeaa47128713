/*
 * Exercises the text functions, which take their arguments from variables, constants or the stacks
 * and push their result. Declared lengths matter, since a string variable brings its padding along
 * while a constant has just its own characters. Stacked arguments must be pushed in the order of
 * the parameters.
 */
#include "core/operations/text_operations.h"

#include <gtest/gtest.h>

#include "core/values/date_value.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class TextOperations : public testing::ValueTest {
 protected:
  // Copies the popped text into a string of its own, so later pushes cannot affect the compared
  // value.
  std::string popped() { return std::string(runtime.stacks.pop_string()); }
};

TEST_F(TextOperations, SubTakesItsArgumentsFromVariables) {
  const VariableRef text = local.string_variable(10, "LOCATOR");
  fn_sub(runtime, text, local.long_constant(2), local.long_constant(3));
  EXPECT_EQ(popped(), "OCA");
  fn_sub(runtime, text, local.short_constant(1));
  // An omitted length means one character.
  EXPECT_EQ(popped(), "L");
  fn_sub(runtime, text, local.long_constant(-3), local.long_constant(2));
  // A negative start counts from the end. The variable is padded to ten characters, so its third
  // from last is a blank; the seven-character constant below yields "TO".
  EXPECT_EQ(popped(), "  ");
  fn_sub(runtime, local.string_constant("LOCATOR"), local.long_constant(-3), local.long_constant(2));
  EXPECT_EQ(popped(), "TO");
  fn_sub(runtime, text, local.long_constant(1), local.long_constant(0));
  EXPECT_EQ(popped(), "");
}

TEST_F(TextOperations, StackedArgumentsArePoppedLastFirst) {
  runtime.stacks.push_string("ABCDEF");
  runtime.stacks.push_long(2);
  // The length is on top and is popped first, then the start. Taken the other way round, 3 and 2
  // would give "CD" instead of "BCD".
  runtime.stacks.push_long(3);
  fn_sub(runtime, kStringStack, kLongStack, kLongStack);
  EXPECT_EQ(popped(), "BCD");
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
}

TEST_F(TextOperations, ClipCenterChr) {
  fn_clip(runtime, local.string_variable(10, "AB"));
  EXPECT_EQ(popped(), "AB");
  fn_center(runtime, local.string_variable(8, "AB"));
  // Padding is ignored when centering: two characters in a width of 8 leave three blanks on either
  // side. In a width of 5, the odd blank goes to the left.
  EXPECT_EQ(popped(), "   AB   ");
  fn_center(runtime, local.string_constant("AB"), local.short_constant(5));
  EXPECT_EQ(popped(), "  AB ");
  fn_chr(runtime, local.short_constant(65));
  EXPECT_EQ(popped(), "A");
  // Only the low byte selects the character: 0x142 is reduced to 0x42, which is 'B'.
  runtime.stacks.push_long(0x142);
  fn_chr(runtime, kLongStack);
  EXPECT_EQ(popped(), "B");
}

TEST_F(TextOperations, TodayPushesTheClockDate) {
  host.clock.date_time.year = 2026;
  host.clock.date_time.month = 12;
  host.clock.date_time.day = 24;
  fn_today(runtime);
  // The expected day number comes from the same date conversion, so this checks the use of the
  // clock and not the calendar arithmetic.
  EXPECT_EQ(runtime.stacks.pop_long(), date_from_civil({2026, 12, 24}));
}

}  // namespace
}  // namespace qvx

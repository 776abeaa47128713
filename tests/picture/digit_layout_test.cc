/*
 * Checks digit entry over a compiled picture: digit_layout picks out which text positions take
 * digits, and shift_in_digit moves typed digits through them from the right. The text is changed
 * in place, so each step starts from what the last one left. Finished texts go back through
 * picture_parse, and editing_picture is compared with the picture it is made from.
 */
#include "picture/digit_layout.h"

#include <gtest/gtest.h>

#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::Picture;

TEST(DigitLayout, NumberPositions) {
  const DigitLayout price = digit_layout(testing::price_picture());
  EXPECT_EQ(price.integers, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(price.decimals, (std::vector<int>{5, 6}));
  EXPECT_EQ(price.point, 4);
  EXPECT_FALSE(price.accepts_minus);
  // The currency sign at 0, the comma at 2 and the point at 6 take no digit, which leaves 1, 3, 4
  // and 5 for the integers.
  const DigitLayout money = digit_layout(testing::money_picture());
  EXPECT_EQ(money.integers, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(money.decimals, (std::vector<int>{7, 8}));
  NumberPictureOptions signed_options;
  signed_options.integer_digits = 3;
  signed_options.leading_sign = '-';
  EXPECT_TRUE(digit_layout(number_picture(signed_options)).accepts_minus);
}

TEST(DigitLayout, DatesEnterOverEveryDigit) {
  const DigitLayout date = digit_layout(date_picture(1));
  EXPECT_EQ(date.integers, (std::vector<int>{0, 1, 3, 4, 6, 7}));
  EXPECT_TRUE(date.decimals.empty());
  EXPECT_FALSE(date.accepts_minus);
  EXPECT_TRUE(digit_layout(string_picture(10)).digits.empty());
}

TEST(DigitLayout, TypingIntoAFullIntegerPartGoesOnInTheDecimals) {
  const Picture picture = testing::price_picture();
  const DigitLayout layout = digit_layout(picture);
  std::string text = "    .  ";
  const struct {
    char digit;
    ShiftResult result;
    std::string text;
  } steps[] = {
      {'1', ShiftResult::kShifted, "   1.  "},      {'2', ShiftResult::kShifted, "  12.  "},
      {'3', ShiftResult::kShifted, " 123.  "},      {'4', ShiftResult::kShifted, "1234.  "},
      {'5', ShiftResult::kIntoDecimals, "1234.5 "},
  };
  for (const auto& step : steps) {
    // The call must come before the text check because it edits text. With 1234 in place, the 5
    // cannot shift further and lands in the first decimal.
    EXPECT_EQ(shift_in_digit(layout, text, step.digit), step.result) << step.digit;
    EXPECT_EQ(text, step.text);
  }
  text[static_cast<size_t>(layout.decimals[1])] = '6';  // overwrite mode at the next decimal place
  EXPECT_EQ(picture_parse(picture, text), "1234.56");
}

TEST(DigitLayout, AFullFieldWithoutDecimalsRefusesTheDigit) {
  const DigitLayout layout = digit_layout(testing::channel_picture());
  std::string text = "123";
  EXPECT_EQ(shift_in_digit(layout, text, '4'), ShiftResult::kRefused);
  EXPECT_EQ(text, "123");
  // A zero already in the field is an ordinary digit that shifts left, and parsing then drops it.
  text = "  0";
  EXPECT_EQ(shift_in_digit(layout, text, '7'), ShiftResult::kShifted);
  EXPECT_EQ(text, " 07");
  EXPECT_EQ(picture_parse(testing::channel_picture(), text), "7");
}

TEST(DigitLayout, DateDigitsShiftAcrossTheSeparators) {
  const Picture picture = date_picture(1);
  const DigitLayout layout = digit_layout(picture);
  std::string text = "  /  /  ";
  // After three digits the text is "  / 1/22": the 1 has stepped over a slash, which keeps its
  // place.
  for (char digit : std::string("122226")) shift_in_digit(layout, text, digit);
  EXPECT_EQ(text, "12/22/26");
}

TEST(DigitLayout, EditingPictureShowsZeroAndFixesSignAndCurrency) {
  NumberPictureOptions options;
  options.integer_digits = 4;
  options.places = 2;
  options.currency = "$";
  options.leading_sign = '-';
  options.blank_left = true;
  options.blank_when_zero = true;
  const Picture picture = number_picture(options);
  EXPECT_EQ(picture_format(picture, 0), "         ");
  EXPECT_EQ(picture_format(picture, -12.5), "  $-12.50");
  // Currency and minus hold positions 0 and 1 here whatever the value, and zero is shown though
  // the source picture blanks it.
  const Picture editing = editing_picture(picture);
  EXPECT_EQ(picture_format(editing, 0), "$    0.00");
  EXPECT_EQ(picture_format(editing, -12.5), "$-  12.50");
  EXPECT_EQ(picture_format(editing_picture(date_picture(1, '/', true)), 0), "  /  /  ");
}

}  // namespace
}  // namespace qvx

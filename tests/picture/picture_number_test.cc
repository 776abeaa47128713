/*
 * Checks how plain number pictures show values and read them back. expect_shows runs a table of
 * values through one picture, and four_two supplies base options that tests extend with signs,
 * currency, fill or blanking. The cases settle how these share the free cells left of the digits,
 * and when nothing fits and the field turns to stars. The closing tests read text back and compare
 * formatted values with their rounded originals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "picture/picture_builder.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::format;
using testing::parse;
using testing::Picture;

struct NumberCase {
  double value;
  std::string shown;
};

void expect_shows(const Picture& picture, std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) EXPECT_EQ(format(picture, c.value), c.shown) << c.value;
}

// Four digits, a point and two places make 7 characters; a sign or currency text adds its own
// positions. Each caller gets its own copy to change.
NumberPictureOptions four_two() {
  NumberPictureOptions options;
  options.integer_digits = 4;
  options.places = 2;
  return options;
}

// Rounding follows the decimal digits: 2.675 is stored slightly below that value yet shows 2.68.
// Overflow depends on the rounded value, as 9999.995 becomes 10000.00 and needs a fifth integer
// digit.
TEST(PictureNumber, PricePicture) {
  expect_shows(testing::price_picture(), {{12.5, "  12.50"},
                                          {0, "   0.00"},
                                          {0.05, "   0.05"},
                                          {0.5, "   0.50"},
                                          {9999.99, "9999.99"},
                                          {99999.99, "*******"},
                                          {9999.995, "*******"},
                                          {2.675, "   2.68"},
                                          {1234.565, "1234.57"},
                                          {0.004, "   0.00"},
                                          {0.005, "   0.01"},
                                          {7, "   7.00"}});
}

// A tie goes up, 6.5 to 7, where rounding half to even would give 6.
TEST(PictureNumber, ChannelPicture) {
  expect_shows(testing::channel_picture(), {{7, "  7"}, {0, "  0"}, {100, "100"}, {999, "999"}, {12345, "***"},
                                            {6.5, "  7"}, {6.49, "  6"}});
}

// At 12.5 the comma has no digit to its left and turns blank, and the dollar sign moves right up
// to the 1.
TEST(PictureNumber, MoneyPictureFloatsTheCurrencyAndBlanksTheComma) {
  expect_shows(testing::money_picture(), {{1234.56, "$1,234.56"},
                                          {12.5, "   $12.50"},
                                          {0, "    $0.00"},
                                          {999.99, "  $999.99"},
                                          {9999.99, "$9,999.99"},
                                          {10000, "*********"}});
}

// The minus needs a free cell: -1234.5 fills all four integer digits and overflows, and so does
// -12.5 once leading zeros are shown. The sign depends on the rounded value, so -0.001 appears as
// plain zero.
TEST(PictureNumber, NegativeValueWithoutSignPositionShowsMinusLeftOfTheNumber) {
  expect_shows(testing::price_picture(), {{-12.5, " -12.50"}, {-0.05, "  -0.05"}, {-1234.5, "*******"},
                                          {-0.001, "   0.00"}});
  expect_shows(testing::money_picture(), {{-12.5, "  $-12.50"}, {-1234.56, "*********"}});
  expect_shows(testing::channel_picture(), {{-7, " -7"}, {-99, "-99"}, {-100, "***"}});
  NumberPictureOptions shown_zeros = four_two();
  shown_zeros.blank_left = false;
  shown_zeros.blank_leading_zeros = false;
  expect_shows(number_picture(shown_zeros), {{12.5, "0012.50"}, {-12.5, "*******"}});
}

TEST(PictureNumber, DigitPositionsThatMayHoldTheSignTakeTheFloatingMinus) {
  Picture picture = testing::channel_picture();
  // The second byte of a position's entry is its code; this replaces the code of the first
  // position and keeps zero blanking.
  picture[picture_field::kPositions + 1] = kRoleDigitOrSign | kCodeBlankZero;
  EXPECT_EQ(format(picture, -7), " -7");
  EXPECT_EQ(parse(picture, " -7"), "-7");
  EXPECT_EQ(format(picture, -99), "-99");
}

// Zero is judged on the rounded value: 0.001 becomes 0.00 and blanks the field, 0.01 does not.
TEST(PictureNumber, BlankWhenZero) {
  NumberPictureOptions options = four_two();
  options.blank_when_zero = true;
  expect_shows(number_picture(options), {{0, "       "}, {0.001, "       "}, {0.01, "   0.01"}});
}

// A sign position of its own lets -1234.5 fit. Without blank_left the minus stays at the left
// edge; with it, the minus moves next to the first digit.
TEST(PictureNumber, LeadingSign) {
  NumberPictureOptions fixed = four_two();
  fixed.leading_sign = '-';
  expect_shows(number_picture(fixed), {{-12.5, "-  12.50"}, {12.5, "   12.50"}, {-1234.5, "-1234.50"}});
  NumberPictureOptions floating = fixed;
  floating.blank_left = true;
  expect_shows(number_picture(floating), {{-12.5, "  -12.50"}, {12.5, "   12.50"}, {-1234.5, "-1234.50"}});
}

// Only the opening parenthesis floats. The closing one keeps the last cell, which stays blank for
// positive values so that the points line up.
TEST(PictureNumber, ParenthesesAsLeadingAndTrailingSign) {
  NumberPictureOptions options = four_two();
  options.leading_sign = '(';
  options.trailing_sign = ')';
  expect_shows(number_picture(options), {{-12.5, "(  12.50)"}, {12.5, "   12.50 "}});
  options.blank_left = true;
  expect_shows(number_picture(options), {{-12.5, "  (12.50)"}, {12.5, "   12.50 "}});
}

TEST(PictureNumber, TrailingSign) {
  NumberPictureOptions options = four_two();
  options.trailing_sign = '-';
  options.blank_left = true;
  expect_shows(number_picture(options), {{-12.5, "  12.50-"}, {12.5, "  12.50 "}});
}

// The minus replaces a fill star, as in *-12.50, so -1234 finds none to replace and overflows.
// Currency stays at the left edge, ahead of the fill.
TEST(PictureNumber, Fill) {
  NumberPictureOptions options = four_two();
  options.fill = '*';
  expect_shows(number_picture(options), {{12.5, "**12.50"}, {0.5, "***0.50"}, {1234, "1234.00"},
                                         {-12.5, "*-12.50"}, {-1234, "*******"}});
  options.currency = "$";
  expect_shows(number_picture(options), {{12.5, "$**12.50"}});
}

// fixed_places wins over blank_left: currency and sign keep their cells, and the sign cell is
// blank for 12.5.
TEST(PictureNumber, CurrencyAtFixedPlaces) {
  NumberPictureOptions options = four_two();
  options.currency = "$";
  options.blank_left = true;
  options.fixed_places = true;
  expect_shows(number_picture(options), {{12.5, "$  12.50"}, {1234.5, "$1234.50"}});
  options.leading_sign = '-';
  expect_shows(number_picture(options), {{-12.5, "$-  12.50"}, {12.5, "$   12.50"}});
  NumberPictureOptions floating = options;
  floating.fixed_places = false;
  expect_shows(number_picture(floating), {{-12.5, "  $-12.50"}, {-1234.5, "$-1234.50"}});
}

// The currency text floats as one piece, its trailing blank included.
TEST(PictureNumber, LongerCurrencyText) {
  NumberPictureOptions options = four_two();
  options.currency = "DM ";
  options.blank_left = true;
  expect_shows(number_picture(options), {{12.5, "  DM 12.50"}, {1234.5, "DM 1234.50"}});
}

// Without blank_left an unused comma stays in its cell, so 1234 still shows the one for the
// millions.
TEST(PictureNumber, GroupSeparatorStaysWithoutBlankingLeft) {
  NumberPictureOptions options;
  options.integer_digits = 7;
  options.group_separator = ',';
  expect_shows(number_picture(options), {{1234567, "1,234,567"}, {1234, " ,  1,234"}});
  options.blank_left = true;
  expect_shows(number_picture(options), {{1234, "    1,234"}, {0, "        0"}});
}

// With no integer cell, 0.999 rounds to 1.00 and overflows.
TEST(PictureNumber, DecimalsOnly) {
  NumberPictureOptions options;
  options.integer_digits = 0;
  options.places = 2;
  expect_shows(number_picture(options), {{0.5, ".50"}, {0.999, "***"}, {1.5, "***"}, {0, ".00"}});
}

TEST(PictureNumber, NotFiniteValuesOverflow) {
  expect_shows(testing::price_picture(), {{std::numeric_limits<double>::infinity(), "*******"},
                                          {std::numeric_limits<double>::quiet_NaN(), "*******"}});
}

TEST(PictureNumber, ValueInTextForm) {
  EXPECT_EQ(picture_format_text(testing::price_picture(), " 12.5 "), "  12.50");
  EXPECT_EQ(picture_format_text(testing::price_picture(), "-3"), "  -3.00");
  EXPECT_EQ(picture_format_text(testing::price_picture(), ""), "   0.00");
}

// Values come back in a plain form: currency, commas and outer zeros go, but a picture with places
// keeps at least one decimal, so 12 reads as 12.0. A zero drops its minus.
TEST(PictureNumber, ReadsBack) {
  const struct {
    Picture picture;
    std::string_view text;
    std::string value;
  } cases[] = {
      {testing::price_picture(), "  12.50", "12.5"},
      {testing::price_picture(), "   0.05", "0.05"},
      {testing::price_picture(), "   0.00", "0.0"},
      {testing::price_picture(), "1234.56", "1234.56"},
      {testing::price_picture(), " -12.50", "-12.5"},
      {testing::price_picture(), "  -0.00", "0.0"},
      {testing::price_picture(), "0010.10", "10.1"},
      {testing::price_picture(), "  12", "12.0"},
      {testing::channel_picture(), "  7", "7"},
      {testing::channel_picture(), "  0", "0"},
      {testing::channel_picture(), "   ", "0"},
      {testing::channel_picture(), " -7", "-7"},
      {testing::money_picture(), "$1,234.56", "1234.56"},
      {testing::money_picture(), "   $12.50", "12.5"},
      {testing::money_picture(), "  $-12.50", "-12.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.picture, c.text), c.value) << c.text;
}

TEST(PictureNumber, SignPositionsReadBackNegative) {
  NumberPictureOptions options = four_two();
  options.leading_sign = '(';
  options.trailing_sign = ')';
  const Picture parentheses = number_picture(options);
  EXPECT_EQ(parse(parentheses, "(  12.50)"), "-12.5");
  EXPECT_EQ(parse(parentheses, "   12.50 "), "12.5");
  // A NUL character means no sign here, so the rebuilt picture has only the trailing position.
  options.leading_sign = '\0';
  options.trailing_sign = '-';
  EXPECT_EQ(parse(number_picture(options), "  12.50-"), "-12.5");
}

TEST(PictureNumber, FormattedValuesReadBackRounded) {
  const Picture pictures[] = {testing::price_picture(), testing::money_picture(), testing::channel_picture()};
  const double values[] = {0, 0.01, 0.05, 0.1, 0.5, 1, 7, 12.5, 99.99, 100, 999.5, 1234.56, 9999.99,
                           -0.05, -12.5, -99.99};
  for (const Picture& picture : pictures) {
    const PictureView view(picture);
    const double scale = std::pow(10.0, view.places());
    for (double value : values) {
      const std::string shown = format(picture, value);
      // These pictures have no fill character, so a star can only mean overflow, as for 999.5 in
      // the channel picture, which rounds to 1000.
      if (shown.find('*') != std::string::npos) continue;
      EXPECT_DOUBLE_EQ(std::strtod(parse(picture, shown).c_str(), nullptr), std::round(value * scale) / scale)
          << value << " shown as " << shown;
    }
  }
}

}  // namespace
}  // namespace qvx

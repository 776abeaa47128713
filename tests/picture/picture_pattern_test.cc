/*
 * Checks number pictures built from a pattern, and string pictures, in both directions. Formatting
 * turns a double into text of the picture's width, and parsing turns text into the decimal
 * spelling of a number, not into a double, so leading zeros and trailing decimals can be compared
 * exactly. The string pictures share their parsing with the empty picture, which picks a number
 * out of free text.
 */
#include <gtest/gtest.h>

#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::format;
using testing::parse;
using testing::Picture;

TEST(PicturePattern, PlacesDigitsRightAligned) {
  // A # position without a digit of its own shows a blank and a 0 position shows a zero, while the
  // literals stay.
  const Picture phone = pattern_picture("(###) ###-####");
  // The digits are filled from the right, so 42 gives 000-42. 41.5 is rounded to 42, the sign of
  // -42 has no position and is dropped, and 123456 has six digits for five positions, which turns
  // the whole width into asterisks.
  const Picture zeros = pattern_picture("000-00");
  const struct {
    const Picture* picture;
    double value;
    std::string shown;
  } cases[] = {
      {&phone, 5551234567, "(555) 123-4567"}, {&phone, 1234567, "(   ) 123-4567"}, {&phone, 0, "(   )    -    "},
      {&phone, 12345678901, "**************"}, {&zeros, 42, "000-42"},          {&zeros, 12345, "123-45"},
      {&zeros, 123456, "******"},             {&zeros, -42, "000-42"},          {&zeros, 41.5, "000-42"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(*c.picture, c.value), c.shown) << c.value;
  // With the second argument set, a value of zero blanks the literals too: all six characters, the
  // hyphen included.
  EXPECT_EQ(format(pattern_picture("###-##", true), 0), "      ");
}

TEST(PicturePattern, ReadsBack) {
  const Picture phone = pattern_picture("(###) ###-####");
  EXPECT_EQ(parse(phone, "(555) 123-4567"), "5551234567");
  EXPECT_EQ(parse(phone, "(   ) 123-4567"), "1234567");
  EXPECT_EQ(parse(phone, "(   )    -    "), "0");
  // A character that is no digit counts as 0 in its position, so 5x5 reads as 505. In the next
  // case the text ends early and the seven missing positions are read as zeros.
  EXPECT_EQ(parse(phone, "(5x5) 123-4567"), "5051234567");
  EXPECT_EQ(parse(phone, "(555)"), "5550000000");
  // Leading zeros survive from 0 positions, whereas the blanks in # positions above left no digits
  // behind.
  EXPECT_EQ(parse(pattern_picture("000-00"), "000-42"), "00042");
}

TEST(PictureString, ShowsTheTextCutOrPadded) {
  const Picture ten = string_picture(10);
  EXPECT_EQ(picture_format_text(ten, "RADIO"), "RADIO     ");
  EXPECT_EQ(picture_format_text(ten, "A LONGER TEXT"), "A LONGER T");
  EXPECT_EQ(format(ten, 12.5), "12.5      ");
}

TEST(PictureString, PicksTheNumberOutOfTheText) {
  const struct {
    std::string_view text;
    std::string value;
  } cases[] = {
      {"12.50", "12.50"}, {"0.05", "0.05"},   {"007", "7"},      {"abc-12.5x", "-12.5"}, {"1e5", "1E5"},
      {"x", "0"},         {"", "0"},          {"--5", "-5"},     {"1.2.3", "1.23"},     {"-.5", "-0.5"},
      {"e5", "5"},        {"2E-3", "2E-3"},   {"5-", "5"},       {"$1,234.56", "1234.56"}, {"000.010", "0.010"},
  };
  const Picture ten = string_picture(10);
  // Both pictures must pick the same number. A second point is skipped (1.2.3 gives 1.23),
  // repeated signs count once, and an exponent needs digits before it, so e5 is just 5.
  for (const auto& c : cases) {
    EXPECT_EQ(picture_parse({}, c.text), c.value) << c.text;
    EXPECT_EQ(picture_parse(ten, c.text), c.value) << c.text;
  }
}

TEST(PictureString, ReadsAtMostThreeHundredCharacters) {
  std::string text(299, '1');
  // The 300th character is the 2, so 3456 lies beyond the limit and is ignored without an error.
  text += "23456";
  EXPECT_EQ(picture_parse({}, text), std::string(299, '1') + "2");
}

}  // namespace
}  // namespace qvx

/*
 * Checks the text functions for taking a part, clipping, centring and making a character, and the
 * function that gives today's date. Most of the cases are about limits: positions outside the
 * text, negative lengths, and the width of 255. today() gets its clock as an argument, so a clock
 * with set fields makes the result predictable.
 */
#include "core/values/text_functions.h"

#include <gtest/gtest.h>

#include "core/values/date_value.h"
#include "platform/headless.h"

namespace qvx {
namespace {

TEST(TextFunctions, Sub) {
  // Positions count from 1, and negative ones from the end, so -3 in "ABCDEF" is "D". A part that
  // reaches past the text is filled with blanks to the requested length, a start of 0 or outside
  // the text gives blanks only, and a negative length gives an empty text.
  const struct {
    std::string_view text;
    long start, length;
    std::string expected;
  } cases[] = {
      {"ABCDEF", 1, 1, "A"},        {"ABCDEF", 2, 3, "BCD"},      {"ABCDEF", -1, 1, "F"},
      {"ABCDEF", -3, 2, "DE"},      {"ABCDEF", 0, 3, "   "},      {"ABCDEF", 5, 4, "EF  "},
      {"ABCDEF", 9, 2, "  "},       {"ABCDEF", 2, -4, ""},        {"ABCDEF", -9, 2, "  "},
      {"", 1, 3, "   "},            {"ABC", 1, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_sub(c.text, c.start, c.length), c.expected) << c.text << " " << c.start << " " << c.length;
  }
  EXPECT_EQ(text_sub("ABC", 2), "B");
}

TEST(TextFunctions, SubPadsOnlyBelow256) {
  EXPECT_EQ(text_sub("ABC", 1, 255).size(), 255u);
  // From 256 on the result is not filled up, so just the 3 existing characters come back.
  EXPECT_EQ(text_sub("ABC", 1, 256), "ABC");
  EXPECT_EQ(text_sub(std::string(300, 'x'), 1, 300).size(), 300u);
}

TEST(TextFunctions, Clip) {
  EXPECT_EQ(text_clip("AB  "), "AB");
  EXPECT_EQ(text_clip("  AB"), "  AB");
  EXPECT_EQ(text_clip("    "), "");
  EXPECT_EQ(text_clip(""), "");
}

TEST(TextFunctions, Center) {
  // Blanks at both ends are dropped before centring. An odd blank goes to the left: "AB" in 5 gets
  // two before and one after. Text wider than the field loses its end.
  const struct {
    std::string_view text;
    long width;
    std::string expected;
  } cases[] = {
      {"AB", 6, "  AB  "},       {"AB", 5, "  AB "},       {"  AB    ", 8, "   AB   "},
      {"ABC", 6, "  ABC "},      {"ABCDEFGH", 4, "ABCD"},  {"", 3, "   "},
      {"AB", -2, ""},            {"   ", 4, "    "},
  };
  for (const auto& c : cases) EXPECT_EQ(text_center(c.text, c.width), c.expected) << c.text << " " << c.width;
  // Without a width the length of the argument counts, its blanks included: 17 characters, with 3
  // blanks before and 2 after the 12 letters.
  EXPECT_EQ(text_center("Record saved     "), "   Record saved  ");
  EXPECT_EQ(text_center("X", 1000).size(), 255u);
}

TEST(TextFunctions, Chr) {
  EXPECT_EQ(text_chr(65), "A");
  // Only the low 8 bits count, so 0x141 becomes 0x41.
  EXPECT_EQ(text_chr(0x141), "A");
  EXPECT_EQ(text_chr(255), std::string(1, '\xFF'));
  EXPECT_EQ(text_chr(0).size(), 1u);
}

TEST(TextFunctions, TodayReadsThePlatformClock) {
  platform::FixedClock clock;
  clock.date_time.year = 1988;
  clock.date_time.month = 1;
  clock.date_time.day = 1;
  EXPECT_EQ(today(clock), 68304);
  clock.date_time.year = 2026;
  clock.date_time.month = 12;
  clock.date_time.day = 22;
  EXPECT_EQ(today(clock), date_from_civil({2026, 12, 22}));
}

}  // namespace
}  // namespace qvx

/*
 * Checks the four time formats by formatting clock values, reading text back and running whole
 * days through both directions. A time value is one more than the hundredths of a second since
 * midnight, which leaves 0 free to mean no time. Values outside 1 to 8640000 show no digits, and
 * text that is no valid time reads as 0.
 */
#include <gtest/gtest.h>

#include "core/values/time_value.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::format;
using testing::parse;
using testing::Picture;

// Builds a time value from a clock reading: at(0, 5) is 5 * 60 * 100 + 1 = 30001.
double at(int hours, int minutes, int seconds = 0) {
  return static_cast<double>(time_from_clock({hours, minutes, seconds, 0}));
}

TEST(PictureTime, EachFormatShowsItsClock) {
  // Midnight, the value 1, is shown as hour 24 except in format 3, which has 12:00 AM. Adding 99
  // hundredths to 23:59:59 still shows 23:59, so the smaller units are cut off and not rounded up.
  const struct {
    int format;
    double value;
    std::string shown;
  } cases[] = {
      {1, 1, "24:00"},          {1, at(0, 5), " 0:05"},     {1, at(9, 7), " 9:07"},     {1, at(13, 45), "13:45"},
      {1, at(23, 59, 59) + 99, "23:59"},
      {2, 1, "24:00"},          {2, at(0, 5), "00:05"},     {2, at(9, 7), "09:07"},     {2, at(13, 45), "13:45"},
      {3, 1, "12:00 AM"},       {3, at(0, 5), "12:05 AM"},  {3, at(9, 7), " 9:07 AM"},  {3, at(12, 0), "12:00 PM"},
      {3, at(13, 45), " 1:45 PM"}, {3, at(23, 59), "11:59 PM"},
      {4, 1, "24:00:00"},       {4, at(0, 0, 30), " 0:00:30"}, {4, at(0, 5), " 0:05:00"}, {4, at(13, 45, 10), "13:45:10"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(time_picture(c.format), c.value), c.shown) << c.format << " " << c.value;
}

TEST(PictureTime, OutsideTheRangeShowsTheLiteralsAlone) {
  EXPECT_EQ(format(time_picture(1), 0), "  :  ");
  EXPECT_EQ(format(time_picture(1), 8640001), "  :  ");
  EXPECT_EQ(format(time_picture(1), -3), "  :  ");
  EXPECT_EQ(format(time_picture(4), 0), "  :  :  ");
  // The AM or PM mark is blanked along with the digits; the colon is the one literal that remains.
  EXPECT_EQ(format(time_picture(3), 0), "  :     ");
  // The third argument blanks the separator as well, but for the value 0 alone: the next case, one
  // past the last valid value, keeps its colon.
  EXPECT_EQ(format(time_picture(1, ':', true), 0), "     ");
  EXPECT_EQ(format(time_picture(1, ':', true), 8640001), "  :  ");
  EXPECT_EQ(format(time_picture(1, '.'), at(9, 7)), " 9.07");
}

TEST(PictureTime, ReadsBack) {
  // Midnight has to be written as 24:00 in formats 1 and 2, because 0:00 reads as no time. Format
  // 3 recognises the afternoon by a capital PM: " 1:45 pm" comes back as 1:45 in the morning.
  const struct {
    int format;
    std::string_view text;
    double value;
  } cases[] = {
      {1, "24:00", 1},          {1, " 0:05", at(0, 5)},   {1, "0:00", 0},          {1, "13:45", at(13, 45)},
      {1, "25:00", 0},          {1, "12:60", 0},          {1, "  9:7", at(9, 7)},   {1, "", 0},
      {2, "00:05", at(0, 5)},   {2, "24:00", 1},          {2, "00:00", 0},         {2, "13:45", at(13, 45)},
      {2, "09:30", at(9, 30)},   {2, "99:99", 0},
      {3, "12:00 AM", 1},       {3, "12:00 PM", at(12, 0)}, {3, " 1:45 PM", at(13, 45)}, {3, " 9:07 AM", at(9, 7)},
      {3, "12:30 am", at(0, 30)}, {3, "11:59 PM", at(23, 59)}, {3, " 1:45 pm", at(1, 45)},
      {4, "24:00:00", 1},       {4, " 0:00:30", at(0, 0, 30)}, {4, "13:45:10", at(13, 45, 10)}, {4, "13:45:60", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(time_picture(c.format), c.text), std::to_string(static_cast<long>(c.value)))
        << c.format << " '" << c.text << "'";
  }
  // Text far longer than the picture has to end in 0 as well, not in an overflowing number.
  EXPECT_EQ(parse(time_picture(1), std::string(500, '7')), "0");
}

TEST(PictureTime, EveryMinuteReadsBackInEveryFormat) {
  for (int format = 1; format <= 4; ++format) {
    const Picture picture = time_picture(format);
    for (int minute = 0; minute < 24 * 60; ++minute) {
      const double value = at(minute / 60, minute % 60);
      // The loop variable hides the format function of the using declaration, hence the qualified
      // call.
      const std::string shown = testing::format(picture, value);
      ASSERT_EQ(parse(picture, shown), std::to_string(static_cast<long>(value))) << format << " " << shown;
    }
  }
}

// Format 4 is the one that shows seconds, so it alone can return these values unchanged.
// Hundredths are not shown, which is why the values tried are whole seconds plus one, from 1 to
// 8639901.
TEST(PictureTime, EverySecondReadsBackWithSeconds) {
  const Picture picture = time_picture(4);
  for (long second = 0; second < 24 * 3600; ++second) {
    const double value = static_cast<double>(second * 100 + 1);
    ASSERT_EQ(parse(picture, format(picture, value)), std::to_string(second * 100 + 1));
  }
}

}  // namespace
}  // namespace qvx

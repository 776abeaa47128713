/*
 * Checks that day counts turn into text in twelve date formats and back again. Fixed tables cover
 * the shown text, the limits of the range, replaced month names, the two-digit year window and
 * texts that are no date. A parameterised test then takes each day in the range through the
 * formatter, with std::chrono as an independent calendar. Parsing answers with the count as text,
 * and "0" stands for no date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "core/values/date_value.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::format;
using testing::parse;
using testing::Picture;

long day_of(int year, int month, int day) { return date_from_civil({year, month, day}); }

std::string count_text(int year, int month, int day) { return std::to_string(day_of(year, month, day)); }

// Format 4 is padded to 18 characters, the length of "September 24, 2026", so shorter month names
// leave blanks at the end.
TEST(PictureDate, EachFormatShowsItsDigitsAndNames) {
  const struct {
    int format;
    std::string new_year_1988, christmas_eve_2026;
  } cases[] = {
      {1, " 1/01/88", "12/24/26"},
      {2, " 1/01/1988", "12/24/2026"},
      {3, "JAN  1,1988", "DEC 24,2026"},
      {4, "January 1, 1988   ", "December 24, 2026 "},
      {5, " 1/01/88", "24/12/26"},
      {6, " 1/01/1988", "24/12/2026"},
      {7, " 1/JAN/88", "24/DEC/26"},
      {8, " 1/JAN/1988", "24/DEC/2026"},
      {9, "88/01/01", "26/12/24"},
      {10, "1988/01/01", "2026/12/24"},
      {11, "880101", "261224"},
      {12, "19880101", "20261224"},
  };
  for (const auto& c : cases) {
    const Picture picture = date_picture(c.format);
    EXPECT_EQ(format(picture, 68304), c.new_year_1988) << c.format;
    EXPECT_EQ(format(picture, static_cast<double>(day_of(2026, 12, 24))), c.christmas_eve_2026) << c.format;
  }
}

TEST(PictureDate, TheFileDatePicture) {
  const Picture picture = date_picture(1);
  EXPECT_EQ(PictureView(picture).width(), 8);
  EXPECT_EQ(format(picture, 68304), " 1/01/88");
  EXPECT_EQ(format(picture, static_cast<double>(day_of(2005, 5, 5))), " 5/05/05");
  EXPECT_EQ(format(date_picture(7, ' '), 68304), " 1 JAN 88");
  EXPECT_EQ(format(date_picture(9), static_cast<double>(day_of(2005, 5, 5))), "05/05/05");
  EXPECT_EQ(format(date_picture(4), static_cast<double>(day_of(2026, 5, 22))), "May 22, 2026      ");
}

TEST(PictureDate, OutsideTheRangeShowsTheLiteralsAlone) {
  const Picture picture = date_picture(1);
  // Counts 3 and 109212 lie just outside the range, whose ends are checked below; 68304.5 is
  // inside it but is not a whole day.
  for (double count : {0.0, 3.0, -1.0, 109212.0, 1e12, 68304.5}) EXPECT_EQ(format(picture, count), "  /  /  ") << count;
  EXPECT_EQ(format(date_picture(3), 0), "      ,    ");
  EXPECT_EQ(format(date_picture(12), 0), "        ");
  EXPECT_EQ(format(date_picture(1, '/', true), 0), "        ");
  // Blanking when zero covers only the count 0, so another count out of range still shows the
  // slashes.
  EXPECT_EQ(format(date_picture(1, '/', true), 3), "  /  /  ");
  EXPECT_EQ(format(picture, 4), " 1/01/01");
  EXPECT_EQ(format(picture, 109211), "12/31/99");
}

TEST(PictureDate, MonthNamesComeFromTheGivenTable) {
  MonthNames names = kEnglishMonthNames;
  names.short_names[0] = "JAV";
  names.full_names[0] = "Janvier";
  EXPECT_EQ(picture_format(date_picture(3), 68304, names), "JAV  1,1988");
  EXPECT_EQ(picture_format(date_picture(4), 68304, names), "Janvier 1, 1988   ");
  EXPECT_EQ(picture_parse(date_picture(3), "JAV  1,1988", names), "68304");
  // The given table replaces the English names in reading too, so JAN is no longer a month.
  EXPECT_EQ(picture_parse(date_picture(3), "JAN  1,1988", names), "0");
}

// The window runs from 1969 to 2068: 68 reads as 2068 and 69 as 1969. In format 2 the number of
// digits typed matters, not their value: "88" goes through the window, while "0088" is the year
// 88, which is out of range and gives "0".
TEST(PictureDate, TwoDigitYearsReadThroughTheWindow) {
  const Picture picture = date_picture(1);
  EXPECT_EQ(parse(picture, "12/22/26"), count_text(2026, 12, 22));
  EXPECT_EQ(parse(picture, " 2/29/00"), count_text(2000, 2, 29));
  EXPECT_EQ(parse(picture, " 1/01/88"), "68304");
  EXPECT_EQ(parse(picture, "12/31/68"), count_text(2068, 12, 31));
  EXPECT_EQ(parse(picture, " 1/01/69"), count_text(1969, 1, 1));
  EXPECT_LT(std::stol(parse(picture, "12/20/99")), std::stol(parse(picture, " 1/05/01")));
  // Four-digit years stand as typed.
  EXPECT_EQ(parse(date_picture(2), "12/22/1926"), count_text(1926, 12, 22));
  EXPECT_EQ(parse(date_picture(2), " 1/01/0088"), "0");
  EXPECT_EQ(parse(date_picture(2), " 1/01/88"), "68304");
  EXPECT_EQ(parse(date_picture(12), "19260101"), count_text(1926, 1, 1));
  EXPECT_EQ(parse(date_picture(11), "000229"), count_text(2000, 2, 29));
}

// Separators in the text need not match the picture's: points, dashes, blanks or nothing between
// month name and day are accepted.
TEST(PictureDate, ReadsEveryFormat) {
  const struct {
    int format;
    std::string_view text;
  } cases[] = {
      {1, "12/24/26"},        {2, "12/24/2026"},       {3, "DEC 24,2026"},  {4, "December 24, 2026"},
      {5, "24/12/26"},        {6, "24.12.2026"},       {7, "24 DEC 26"},    {8, "24-DEC-2026"},
      {9, "26/12/24"},        {10, "2026-12-24"},      {11, "261224"},      {12, "20261224"},
      {1, "12 24 26"},      {4, "  December24 2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_parse(date_picture(c.format), c.text), count_text(2026, 12, 24)) << c.format << " " << c.text;
  }
}

// Besides impossible days these include a short month name in the wrong case, a cut full name,
// missing parts and the days just outside the range. The 20-digit runs exceed a 64-bit integer and
// must still end in "0".
TEST(PictureDate, ImpossibleOrDamagedTextsReadAsNoDate) {
  const struct {
    int format;
    std::string_view text;
  } cases[] = {
      {1, "13/01/88"},  {1, " 2/30/88"},  {1, " 2/29/23"},  {1, " 0/10/88"},  {1, "  /  /  "},
      {1, "abcdefgh"},  {1, ""},          {2, "12/31/1800"}, {2, " 1/01/2100"}, {3, "Dec 24,2026"},
      {3, "XYZ 24,2026"}, {4, "Decem 24, 2026"}, {7, "24 XYZ 26"}, {7, "24"},  {11, "991332"},
      {12, "99999999"}, {1, "99999999999999999999/1/1"}, {1, "12/24"}, {1, "12/24/"}, {11, ""}, {2, "1/1/99999999999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_parse(date_picture(c.format), c.text), "0") << c.format << " " << c.text;
  EXPECT_EQ(picture_parse(date_picture(1), std::string(1000, '9')), "0");
}

// Formats with a two-digit year hold only the years of the reading window.
bool two_digit_year(int format) { return format == 1 || format == 5 || format == 7 || format == 9 || format == 11; }

class PictureDateRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(PictureDateRoundTrip, EveryDayReadsBackAsItself) {
  namespace chr = std::chrono;
  const int format = GetParam();
  const Picture picture = date_picture(format);
  const chr::sys_days first = chr::sys_days(chr::year(1801) / chr::January / 1);
  for (long day = kFirstDate; day <= kLastDate; ++day) {
    const chr::year_month_day expected(first + chr::days(day - kFirstDate));
    const int year = static_cast<int>(expected.year());
    if (format == 12) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04d%02u%02u", year, static_cast<unsigned>(expected.month()),
                    static_cast<unsigned>(expected.day()));
      // Only format 12 is compared with the calendar here; the others are tested by reading their
      // own text back. ASSERT ends the walk at the first wrong day instead of reporting thousands.
      ASSERT_EQ(picture_format(picture, static_cast<double>(day)), digits) << day;
    }
    // A year such as 1926 shows as 26 and reads back as 2026, so days outside the window cannot
    // make the round trip.
    if (two_digit_year(format) && (year < 1969 || year > 2068)) continue;
    const std::string shown = picture_format(picture, static_cast<double>(day));
    ASSERT_EQ(picture_parse(picture, shown), std::to_string(day)) << format << " " << shown;
  }
}

// Range leaves out its end, so this runs formats 1 to 12.
INSTANTIATE_TEST_SUITE_P(AllFormats, PictureDateRoundTrip, ::testing::Range(1, 13));

}  // namespace
}  // namespace qvx

/*
 * Checks pictures with a mantissa and an exponent, in which a value is normalised, rounded to the
 * decimal places and, if that carries, normalised again. Cases cover mantissas with one, two and
 * no integer digits, values shown as blanks, and reading back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::format;
using testing::parse;
using testing::Picture;

// 9.996 rounds to 10.00 and so becomes 1.00E+01. The same carry takes 9.999e99 to an exponent of
// 100, too long for two digits, so stars fill the field.
TEST(PictureExponent, NormalisesRoundsAndCarries) {
  const Picture one = exponent_picture(1, 2, 2);
  const Picture two = exponent_picture(2, 1, 3);
  const struct {
    const Picture* picture;
    double value;
    std::string shown;
  } cases[] = {
      {&one, 12345, " 1.23E+04"},   {&one, 12355, " 1.24E+04"},  {&one, 1, " 1.00E+00"},
      {&one, 9.996, " 1.00E+01"},   {&one, 9.994, " 9.99E+00"},  {&one, 999.5, " 1.00E+03"},
      {&one, -0.000123, "-1.23E-04"}, {&one, 0.5, " 5.00E-01"}, {&one, 0, " 0.00E+00"},
      {&one, 1e99, " 1.00E+99"},    {&one, 1e100, "*********"},  {&one, 9.999e99, "*********"},
      {&two, 12345, " 12.3E+003"},  {&two, 99.96, " 10.0E+001"}, {&two, -1.5e-7, "-15.0E-008"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(*c.picture, c.value), c.shown) << c.value;
}

TEST(PictureExponent, MantissaWithoutIntegerDigitsTakesTheSignLeftOfThePoint) {
  const Picture fraction = exponent_picture(0, 3, 2);
  EXPECT_EQ(format(fraction, 12345), " .123E+05");
  EXPECT_EQ(format(fraction, -0.5), "-.500E+00");
  EXPECT_EQ(format(fraction, 0.99951), " .100E+01");
  EXPECT_EQ(format(fraction, 0), " .000E+00");
  // Reading adds the zero before the point and drops trailing zeros and the padding of the
  // exponent.
  EXPECT_EQ(parse(fraction, "-.500E+00"), "-0.5E+0");
}

TEST(PictureExponent, BlanksForZeroAndForTextsThatAreNoNumber) {
  EXPECT_EQ(format(exponent_picture(1, 2, 2, true), 0), "         ");
  // Infinity gives blanks here, unlike in a number picture, where it gives stars.
  EXPECT_EQ(format(exponent_picture(1, 2, 2), std::numeric_limits<double>::infinity()), "         ");
  EXPECT_EQ(picture_format_text(exponent_picture(1, 2, 2), "12x"), "         ");
  EXPECT_EQ(picture_format_text(exponent_picture(1, 2, 2), " 1.5e3 "), " 1.50E+03");
}

TEST(PictureExponent, ReadsBack) {
  const Picture one = exponent_picture(1, 2, 2);
  EXPECT_EQ(parse(one, " 1.23E+04"), "1.23E+4");
  EXPECT_EQ(parse(one, "-1.23E-04"), "-1.23E-4");
  EXPECT_EQ(parse(one, " 1.00E+01"), "1.0E+1");
  EXPECT_EQ(parse(one, " 0.00E+00"), "0.0E+0");
  const double values[] = {12345, -0.000123, 0.5, 1, 6.02e23, -9.99e-99};
  for (double value : values) {
    const std::string shown = format(one, value);
    const double read = std::strtod(parse(one, shown).c_str(), nullptr);
    // Two decimals are off by at most 0.005 on a mantissa of at least 1, hence the relative bound:
    // 12345 reads back as 12300, 45 away with about 61.7 allowed.
    EXPECT_NEAR(read, value, std::fabs(value) * 0.005) << shown;
  }
}

}  // namespace
}  // namespace qvx

/*
 * Pins down the byte layout of compiled pictures: a 24-byte header followed, except in string
 * pictures, by a character and a code for each position. Builder results are checked field by
 * field, either straight from the bytes or through PictureView, and positions_of turns the entries
 * after the header into pairs that compare as one list. The last tests find a picture inside a
 * longer record and feed damaged bytes to the formatter and parser.
 */
#include "picture/picture_builder.h"

#include <gtest/gtest.h>

#include <random>

#include "picture/picture.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::Picture;

// The position entries of a compiled picture as "character code" pairs.
std::vector<std::pair<char, int>> positions_of(const Picture& picture) {
  std::vector<std::pair<char, int>> positions;
  // Writing the bound as i + 1 < size keeps both bytes of a pair in range, and a picture without
  // entries gives an empty list.
  for (size_t i = picture_field::kPositions; i + 1 < picture.size(); i += 2) {
    positions.emplace_back(static_cast<char>(picture[i]), picture[i + 1]);
  }
  return positions;
}

TEST(PictureBuilder, FileDatePictureLayout) {
  const Picture picture = date_picture(1);
  ASSERT_EQ(picture.size(), 24u + 2 * 8);
  EXPECT_EQ(picture[picture_field::kWidth], 8);
  EXPECT_EQ(picture[picture_field::kClass], 0x12);
  EXPECT_EQ(picture[picture_field::kFirstDigitIndex], 0);
  EXPECT_EQ(picture[picture_field::kLastIndex], 7);
  EXPECT_EQ(picture[picture_field::kDigitCount], 6);
  // These two bytes change meaning with the kind: a number picture keeps its integer digits and
  // decimal places in them, such as 4 and 2 for the price.
  EXPECT_EQ(picture[picture_field::kIntegerDigits], 1);  // the format number
  EXPECT_EQ(picture[picture_field::kPlaces], '/');       // the separator
  // Only the first digit position has the extra 0x20, and it is the one left blank in " 1/01/88";
  // the day keeps its zero.
  const std::vector<std::pair<char, int>> expected = {{' ', 0x27}, {' ', 0x07}, {'/', 0x02}, {' ', 0x07},
                                                      {' ', 0x07}, {'/', 0x02}, {' ', 0x07}, {' ', 0x07}};
  EXPECT_EQ(positions_of(picture), expected);
}

TEST(PictureBuilder, PricePictureLayout) {
  const Picture picture = testing::price_picture();
  ASSERT_EQ(picture.size(), 24u + 2 * 7);
  EXPECT_EQ(picture[picture_field::kClass], 0x10);
  EXPECT_EQ(picture[picture_field::kLastIntegerIndex], 3);
  EXPECT_EQ(picture[picture_field::kDigitCount], 6);
  EXPECT_EQ(picture[picture_field::kIntegerDigits], 4);
  EXPECT_EQ(picture[picture_field::kPlaces], 2);
  EXPECT_EQ(picture[picture_field::kPointIndex], 4);
  EXPECT_EQ(picture[picture_field::kPointChar], '.');
  EXPECT_EQ(picture[picture_field::kFlags], kFlagBlankLeft);
  // The last integer position has 0x17 where those before it have 0x27, and it still shows a zero
  // in "   0.05".
  const std::vector<std::pair<char, int>> expected = {{' ', 0x27}, {' ', 0x27}, {' ', 0x27}, {' ', 0x17},
                                                      {'.', 0x06}, {' ', 0x07}, {' ', 0x07}};
  EXPECT_EQ(positions_of(picture), expected);
}

TEST(PictureBuilder, MoneyPictureLayout) {
  const Picture picture = testing::money_picture();
  EXPECT_EQ(picture[picture_field::kWidth], 9);
  EXPECT_EQ(picture[picture_field::kFlags], kFlagBlankLeft | kFlagCurrency | 1);
  EXPECT_EQ(picture[picture_field::kCurrency], '$');
  EXPECT_EQ(picture[picture_field::kLastIntegerIndex], 5);
  const std::vector<std::pair<char, int>> positions = positions_of(picture);
  EXPECT_EQ(positions[0], (std::pair<char, int>{'$', 0x02}));
  EXPECT_EQ(positions[2], (std::pair<char, int>{',', 0x02}));
  EXPECT_EQ(positions[6], (std::pair<char, int>{'.', 0x06}));
}

TEST(PictureBuilder, SignPositionsAndFixedPlaces) {
  NumberPictureOptions options;
  options.integer_digits = 3;
  options.places = 1;
  options.leading_sign = '(';
  options.trailing_sign = ')';
  options.fill = '*';
  options.fixed_places = true;
  const Picture picture = number_picture(options);
  EXPECT_EQ(picture[picture_field::kLeadingSign], '(');
  EXPECT_EQ(picture[picture_field::kLeadingSignIndex], 0);
  EXPECT_EQ(picture[picture_field::kTrailingSign], ')');
  // One parenthesis, three digits, a point and one decimal fill 0 to 5, which puts the closing one
  // at 6.
  EXPECT_EQ(picture[picture_field::kTrailingSignIndex], 6);
  EXPECT_EQ(picture[picture_field::kFill], '*');
  EXPECT_EQ(picture[picture_field::kFlags], kFlagFill | kFlagLeadingSign | kFlagTrailingSign);
  EXPECT_EQ(picture[picture_field::kFixedPlaces], 1);
  EXPECT_TRUE(PictureView(picture).has_sign_position());
  EXPECT_FALSE(PictureView(testing::price_picture()).has_sign_position());
}

TEST(PictureBuilder, OtherKinds) {
  const Picture exponent = exponent_picture(1, 2, 2);
  EXPECT_EQ(PictureView(exponent).kind(), PictureKind::kExponent);
  EXPECT_EQ(exponent[picture_field::kLeadingSign], 5);  // the first position after the mantissa
  EXPECT_EQ(PictureView(exponent).role(5), kRoleExponentMark);
  EXPECT_EQ(PictureView(exponent).role(6), kRoleExponentSign);
  EXPECT_EQ(PictureView(time_picture(3)).width(), 8);
  EXPECT_EQ(PictureView(time_picture(4)).width(), 8);
  EXPECT_EQ(time_picture(2)[picture_field::kPositions + 1], kRoleDigit);
  const Picture pattern = pattern_picture("(###) ###-0000");
  EXPECT_EQ(PictureView(pattern).kind(), PictureKind::kPattern);
  // Both # and 0 count as digits: 3 + 3 + 4.
  EXPECT_EQ(pattern[picture_field::kDigitCount], 10);
  const Picture string = string_picture(20);
  EXPECT_EQ(string.size(), 24u);
  EXPECT_EQ(string[picture_field::kWidth], 20);
  EXPECT_EQ(string[picture_field::kClass], 0x15);
  for (int format = 1; format <= 12; ++format) {
    const Picture date = date_picture(format);
    EXPECT_TRUE(picture_is_well_formed(date)) << format;
    EXPECT_EQ(PictureView(date).format_number(), format);
  }
}

TEST(PictureBuilder, CompiledPictureOfADeclarationRecord) {
  for (const Picture& compiled : {date_picture(1), string_picture(10)}) {
    // Braces make this a single byte of value 19, so the picture starts at offset 1. The lookup
    // gets a bare pointer and has to work out the length from the picture's own bytes; the span it
    // returns points into record, not at a copy.
    Picture record{19};
    record.insert(record.end(), compiled.begin(), compiled.end());
    const std::span<const std::uint8_t> found = compiled_picture(record.data());
    EXPECT_EQ(found.data(), record.data() + 1);
    EXPECT_EQ(found.size(), compiled.size());
  }
}

TEST(PictureBuilder, MalformedPicturesNeverCrash) {
  EXPECT_FALSE(picture_is_well_formed({}));
  Picture short_one = date_picture(1);
  // Thirty bytes leave room for three of the eight positions. Formatting then falls back to the
  // plain number padded to the width of 8, and parsing to the bare digits.
  short_one.resize(30);
  EXPECT_FALSE(picture_is_well_formed(short_one));
  EXPECT_EQ(picture_format(short_one, 68304), "68304   ");
  EXPECT_EQ(picture_parse(short_one, " 1/01/88"), "10188");
  // Header indices and codes of any value stay within the picture.
  std::mt19937 random(7);
  // The fixed seed repeats the same pictures on each run. Width is set to 12 to match the 12
  // entries, which fixes the expected text length.
  for (int round = 0; round < 2000; ++round) {
    Picture picture(24 + 2 * 12);
    for (auto& byte : picture) byte = static_cast<std::uint8_t>(random());
    picture[picture_field::kWidth] = 12;
    picture[picture_field::kClass] = static_cast<std::uint8_t>(random() % 5);
    for (double value : {0.0, -1.5, 12345.678, 68304.0, 1e300}) {
      EXPECT_EQ(picture_format(picture, value).size(), 12u);
    }
    picture_parse(picture, "12/31/99 -1.5E+3");
  }
}

}  // namespace
}  // namespace qvx

// Conversion edge cases: narrowing, text reading, decimal packing, string lengths, number texts and
// screen fields that are not on the current screen.
#include "core/values/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/calls/value_stacks.h"
#include "core/values/conversion_rules.h"
#include "core/values/little_endian.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

using testing::padded;

// Runs conversions against variables declared in the fixture's local block. A test declares a
// variable through `local`, fills it with assign() and then looks at the stored bytes through
// storage(), so a wrong layout shows even where reading the value back would hide it.
class ConversionTest : public testing::ValueTest {
 protected:
  // Converts `source` into the variable `destination` of the local block.
  void assign(ValueDescriptor source, VariableRef destination) {
    // convert_value() takes a descriptor, not a reference, so the destination is described first.
    // With kWrite a constant fails at this point, before a byte is changed.
    ValueDescriptor d = describe_variable(runtime, destination, Access::kWrite);
    convert_value(runtime, source, d);
  }
  // Gives the raw address of the variable's bytes, which read_i32() and its relatives then decode
  // as little-endian numbers.
  std::uint8_t* storage(VariableRef ref) { return local.data(local.data_offset_of(ref)); }
};

// A real is cut toward zero and loses its high bits, then the top bit that is left takes the sign
// of the real. As a short, 40000.0 = 0x9C40 becomes 0x1C40 = 7232, and -40000.0 has the low bits
// 0x63C0, which become 0xE3C0 = -7232.
TEST(Narrowing, RealsToLongsShortsAndBytes) {
  struct Case {
    double real;
    std::int32_t as_long;
    std::int16_t as_short;
    std::uint8_t as_byte;
  };
  // Infinity and NaN have no integer part to cut and must give 0. 1e300 is a multiple of 2 to the
  // 32nd, so its low bits are 0 as well.
  const Case cases[] = {
      {2.7, 2, 2, 2},
      {-2.7, -2, -2, 254},
      {40000.0, 40000, 7232, 0x40},
      {-40000.0, -40000, -7232, 0xC0},
      {65536.0, 65536, 0, 0},           // low 16 bits 0: the short is 0
      {-65536.0, -65536, 0, 0},
      {300.9, 300, 300, 44},
      {3e9, 852516352, 0x5E00, 0x00},   // bit 31 of 0xB2D05E00 replaced by the (clear) sign
      {2147483648.0, 0, 0, 0},          // only bit 31 set: replaced by the sign, leaving 0
      {-2147483649.0, -1, -1, 0xFF},    // 0x7FFFFFFF with the sign bit set
      {0.0, 0, 0, 0},
      {-0.9, 0, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
      {1e300, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real);
    EXPECT_EQ(conversion::long_from_real(c.real), c.as_long);
    EXPECT_EQ(conversion::short_from_real(c.real), c.as_short);
    // A byte gets no sign of its own: it is the low 8 bits of the 32-bit result, so -2 gives 254
    // and 300 = 0x12C gives 0x2C = 44.
    EXPECT_EQ(static_cast<std::uint8_t>(conversion::truncate_to_32_bits(c.real)), c.as_byte);
  }
}

// Keeps the low 15 bits and puts the sign of the long into bit 15: 70000 = 0x11170 gives 0x1170 =
// 4464, and 32768 = 0x8000 gives 0. The long -65536 leaves just the sign bit, 0x8000 = -32768,
// whereas the real -65536.0 above gives 0.
TEST(Narrowing, LongsToShorts) {
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {70000, 4464}, {-70000, -4464}, {-1, -1}, {32767, 32767}, {32768, 0}, {-65536, -32768}, {0, 0},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(conversion::short_from_long(value), expected) << value;
}

// The two readers stop at different places. parse_real() accepts a fraction and an exponent, while
// parse_long() ends at the first character after the digits, so "1e3" is 1000 as a real and 1 as a
// long. Text that does not begin with a number gives 0.
TEST(TextReading, NumericDestinationsReadAtMost32CleanedCharacters) {
  struct Case {
    std::string text;
    double real;
    std::int32_t as_long;
  };
  // The cut to 32 characters comes before blanks are dropped, so 30 blanks and "5678" leave "56".
  // The 40-digit text likewise loses its last 8 digits before it is read.
  const Case cases[] = {
      {"  12.9  ", 12.9, 12},
      {"abc", 0, 0},
      {"", 0, 0},
      {"   ", 0, 0},
      {"-7.9xyz", -7.9, -7},
      {"+15", 15, 15},
      {"1e3", 1000, 1},
      {"12 34", 12, 12},
      {"4294967297", 4294967297.0, 1},  // wraps to 32 bits, never an overflow
      {"1234567890123456789012345678901234567890", 12345678901234567890123456789012.0, -1868547564},
      {std::string(30, ' ') + "5678", 56, 56},  // only the first 32 characters count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(conversion::parse_real(c.text), c.real);
    EXPECT_EQ(conversion::parse_long(c.text), c.as_long);
  }
}

TEST(NumberTexts, FourteenSignificantDigitsAndDecimalIntegers) {
  conversion::TextRoom room;
  EXPECT_EQ(conversion::real_text(1.0 / 3.0, room), "0.33333333333333");
  EXPECT_EQ(conversion::real_text(2.0 / 3.0, room), "0.66666666666667");
  EXPECT_EQ(conversion::real_text(2.5, room), "2.5");
  EXPECT_EQ(conversion::real_text(100.0, room), "100");
  EXPECT_EQ(conversion::real_text(1e20, room), "1e+20");
  EXPECT_EQ(conversion::real_text(-0.0001, room), "-0.0001");
  // Written as a difference because 2147483648 does not fit a 32-bit int before the minus sign
  // applies. The value has no positive counterpart in 32 bits either, so its text cannot be made
  // by negating it as a long.
  EXPECT_EQ(conversion::integer_text(-2147483647 - 1, room), "-2147483648");
}

// Sends the same rules through convert_value(), where the two descriptors decide which conversion
// runs. Variables are used again, so an assignment must fully replace what the one before it left.
TEST_F(ConversionTest, AssignmentsOfThePartsEdgeCases) {
  VariableRef as_long = local.long_variable();
  VariableRef as_short = local.short_variable();
  VariableRef as_real = local.real_variable();
  VariableRef decimal_3_2 = local.decimal_variable(3, 2);
  VariableRef decimal_5_2 = local.decimal_variable(5, 2);
  VariableRef five = local.string_variable(5);

  assign(real_temp(2.7), as_long);
  EXPECT_EQ(read_i32(storage(as_long)), 2);
  assign(real_temp(-2.7), as_long);
  EXPECT_EQ(read_i32(storage(as_long)), -2);
  assign(real_temp(40000.0), as_short);
  EXPECT_EQ(read_i16(storage(as_short)), 7232);
  assign(real_temp(-40000.0), as_short);
  EXPECT_EQ(read_i16(storage(as_short)), -7232);
  assign(long_temp(70000), as_short);
  EXPECT_EQ(read_i16(storage(as_short)), 4464);

  assign(string_temp("  12.9  "), as_long);
  EXPECT_EQ(read_i32(storage(as_long)), 12);
  assign(string_temp("  12.9  "), as_real);
  EXPECT_EQ(read_double(storage(as_real)), 12.9);
  assign(string_temp("abc"), as_real);
  EXPECT_EQ(read_double(storage(as_real)), 0.0);

  // 1234.5 into 3 digits and 2 places keeps the leading digits 1 2 3, then 5 0.
  assign(real_temp(1234.5), decimal_3_2);
  // One sign nibble, 3 digits and 2 places make 6 nibbles, which fill exactly 3 bytes.
  const std::uint8_t* packed = storage(decimal_3_2);
  EXPECT_EQ(packed[0], 0x01);
  EXPECT_EQ(packed[1], 0x23);
  EXPECT_EQ(packed[2], 0x50);
  // 5 digits and 2 places take 4 bytes; -12.5 is 8 0 0 0 1 2 5 0.
  assign(real_temp(-12.5), decimal_5_2);
  EXPECT_EQ(describe_variable(runtime, decimal_5_2, Access::kRead).length, 4);
  // The bytes in storage are 80 00 12 50. Read as a little-endian number the first byte is the
  // lowest, hence 0x50120080.
  EXPECT_EQ(read_u32(storage(decimal_5_2)), 0x50120080u);

  // A string variable has a fixed width: 7 characters are cut to 5, and 2 are filled up with
  // blanks so that nothing of "ABCDE" stays behind.
  assign(string_temp("ABCDEFG"), five);
  EXPECT_EQ(text_of(five), "ABCDE");
  assign(string_temp("AB"), five);
  EXPECT_EQ(text_of(five), "AB   ");

  // A string temporary has no declared width. The conversion gives it the length of the text, here
  // "0." and 14 digits, 16 characters.
  ValueDescriptor third = string_temp({});
  ValueDescriptor real = real_temp(1.0 / 3.0);
  convert_value(runtime, real, third);
  EXPECT_EQ(third.text(), "0.33333333333333");
  EXPECT_EQ(third.length, 16);
}

// Equal digits and places allow a plain copy of the bytes, so the unusual sign nibble survives.
// Another shape goes through the value and is packed anew, which writes the normal negative sign
// 8.
TEST_F(ConversionTest, DecimalToDecimalCopiesOnlyWhenTheShapesMatch) {
  VariableRef a = local.decimal_variable(5, 2);
  VariableRef b = local.decimal_variable(5, 2);
  VariableRef c = local.decimal_variable(2, 3);
  // A sign nibble of 9: only bit 7 counts on reading, the bytes themselves are copied as they are.
  const std::uint8_t odd_sign[] = {0x90, 0x00, 0x12, 0x50};
  std::memcpy(storage(a), odd_sign, 4);
  assign(describe_variable(runtime, a, Access::kRead), b);
  EXPECT_EQ(std::memcmp(storage(b), odd_sign, 4), 0);
  assign(describe_variable(runtime, a, Access::kRead), c);
  const std::uint8_t through_real[] = {0x81, 0x25, 0x00};  // -12.500 in 2 digits and 3 places
  EXPECT_EQ(std::memcmp(storage(c), through_real, 3), 0);
}

// 255 is the limit for string temporaries and for entries of the string stack, not for the storage
// of a group. The same 300 bytes are therefore cut in a temporary and copied whole into another
// group.
TEST_F(ConversionTest, StringLengthsAt255) {
  VariableRef group = local.group(300);
  std::memset(storage(group), 'x', 300);
  ValueDescriptor temp = string_temp({});
  ValueDescriptor source = describe_variable(runtime, group, Access::kRead);
  convert_value(runtime, source, temp);
  EXPECT_EQ(temp.length, 255);

  // Concatenating onto a string of 250 characters keeps only 5 more.
  std::string joined = std::string(250, 'a') + "0123456789";
  runtime.stacks.push_string(joined);
  EXPECT_EQ(runtime.stacks.pop_string(), joined.substr(0, 255));

  // A group longer than 255 receives a longer group whole.
  VariableRef other = local.group(300);
  assign(describe_variable(runtime, group, Access::kRead), other);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage(other)), 300), std::string(300, 'x'));
}

// A field that is not on the current screen reads as empty text, which converts to 0 or to blanks,
// and ignores assignments. The destinations start with 99, 9.0 and "previous", so a conversion
// that left them alone would be noticed.
TEST_F(ConversionTest, FieldsNotOnTheCurrentScreen) {
  VariableRef picture = local.picture(testing::number_picture(8));
  VariableRef text_field = screen_field(DK_SCREEN_TEXT, 6, false, "  42  ");
  VariableRef picture_field = screen_field(DK_SCREEN_PICTURE, 8, false, "<5>", picture);
  VariableRef as_long = local.long_variable();
  VariableRef as_real = local.real_variable();
  VariableRef string = local.string_variable(8, "previous");

  write_u32(storage(as_long), 99);
  assign(describe_variable(runtime, text_field, Access::kRead), as_long);
  EXPECT_EQ(read_i32(storage(as_long)), 0);
  write_double(storage(as_real), 9.0);
  assign(describe_variable(runtime, picture_field, Access::kRead), as_real);
  EXPECT_EQ(read_double(storage(as_real)), 0.0);
  assign(describe_variable(runtime, text_field, Access::kRead), string);
  EXPECT_EQ(text_of(string), padded("", 8));

  assign(string_temp("new"), text_field);
  assign(real_temp(7), picture_field);
  EXPECT_EQ(shown(text_field), "  42  ");
  EXPECT_EQ(shown(picture_field), padded("<5>", 8));
}

TEST_F(ConversionTest, FieldsOnTheCurrentScreenAreReadBackAndShown) {
  VariableRef picture = local.picture(testing::number_picture(8));
  VariableRef text_field = screen_field(DK_SCREEN_TEXT, 6, true, "  42  ");
  VariableRef picture_field = screen_field(DK_SCREEN_PICTURE, 8, true, "<5.5>", picture);
  EXPECT_EQ(value_as_long(runtime, text_field), 42);
  EXPECT_EQ(value_as_real(runtime, picture_field), 5.5);
  assign(string_temp("abcdefghij"), text_field);
  EXPECT_EQ(shown(text_field), "abcdef");
  // The picture formats the number as "<-1.5>", 6 characters, and two blanks fill the field's
  // width of 8.
  assign(real_temp(-1.5), picture_field);
  EXPECT_EQ(shown(picture_field), "<-1.5>  ");
  // A plain string goes into a picture field without formatting.
  assign(string_temp("raw"), picture_field);
  EXPECT_EQ(shown(picture_field), "raw     ");
}

TEST_F(ConversionTest, DamagedNumbersInABufferConvertWithoutTrapping) {
  // A record buffer read from a damaged file: an undefined real and a decimal with a nibble above 9.
  VariableRef real = local.real_variable();
  VariableRef decimal = local.decimal_variable(3, 0);
  // All exponent bits are set and the fraction is not zero, which makes this a NaN. Casting a NaN
  // straight to an integer is undefined in C++, so the conversion has to catch it and give 0.
  write_u64(storage(real), 0x7FF8000000000001ull);
  // The nibbles are sign 0, then the digits 1, 15 and 3.
  const std::uint8_t bad_digits[] = {0x01, 0xF3};
  std::memcpy(storage(decimal), bad_digits, 2);
  EXPECT_EQ(value_as_long(runtime, real), 0);
  EXPECT_EQ(value_as_short(runtime, real), 0);
  VariableRef packed = local.decimal_variable(3, 1);
  assign(describe_variable(runtime, real, Access::kRead), packed);
  EXPECT_EQ(read_u24(storage(packed)), 0u);  // "+nan": no digit packs as anything but 0
  EXPECT_EQ(value_as_real(runtime, decimal), 1.0);  // "01?3": the reading stops at the damaged digit
}

TEST_F(ConversionTest, ValueFetchRoutines) {
  VariableRef real = local.real_constant(-2.7);
  VariableRef text = local.string_constant("  12.9  ");
  EXPECT_EQ(value_as_real(runtime, real), -2.7);
  EXPECT_EQ(value_as_long(runtime, real), -2);
  EXPECT_EQ(value_as_short(runtime, local.long_constant(70000)), 4464);
  EXPECT_EQ(value_as_long(runtime, text), 12);
  char buffer[kValueTextBuffer];
  // With the buffer full of '#', the comparison succeeds only if value_as_text() writes the
  // closing zero itself. The returned count leaves that zero out.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(value_as_text(runtime, real, buffer), 4u);
  EXPECT_STREQ(buffer, "-2.7");
  runtime.stacks.push_long(5);
  // Fetching from kLongStack takes the entry off the stack, so a stacked value can be fetched
  // once.
  EXPECT_EQ(value_as_text(runtime, kLongStack, buffer), 1u);
  EXPECT_STREQ(buffer, "5");
  EXPECT_TRUE(runtime.stacks.longs.empty());
}

}  // namespace
}  // namespace qvx

// Every cell of the conversion matrix, run on one sample per source kind and checked against the
// source's reading rule (the sample's expected readings) and the destination's writing rule.
#include "core/values/conversion.h"

#include <gtest/gtest.h>

#include "core/values/little_endian.h"
#include "core/values/packed_decimal.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

using testing::padded;

// One sample value of a source kind with the reading each destination should get from it. Numeric
// text is read past its surrounding blanks and up to the first character that does not fit, so
// "-7.9xyz" reads as -7.9 and "abc" as 0.
struct SourceRow {
  ValueKind kind;
  // Nibbles of the value stored into a decimal of 5 digits and 2 places, and of 3 digits and 1 place.
  const char* decimal_5_2;
  // A sign nibble (8 for negative) comes first, then the integer digits, the decimals and a zero
  // nibble to fill the last byte. Decimals are rounded: -3.26 becomes 8 003 3 0. An integer part
  // that is too long keeps its leading digits, so 40000.7 becomes 0 400 7 0, which is 400.7, and
  // 1234 becomes 123.
  const char* decimal_3_1;
  double real;
  // The fraction is dropped toward zero: -12.5 gives -12 and 99.5 gives 99.
  std::int32_t as_long;
  // Keeps the sign and the low 15 bits of the long, which is not what a plain cast does: 40000
  // gives 40000 - 32768 = 7232, where a cast would give -25536. -65536 has its low 15 bits clear,
  // so only the sign bit is left and the result is -32768.
  std::int16_t as_short;
  // The low eight bits of the short reading, taken as unsigned: -12 gives 256 - 12 = 244, and 4464
  // = 17 * 256 + 112 gives 112.
  std::uint8_t as_byte;
  // What the text destinations 12-15 receive, and what the picture destinations 16-17 are given
  // before their picture's width applies.
  std::string text;
  // Numbers go through the picture codec and gain the brackets, while plain text such as "  12.9
  // " is passed on without them.
  std::string picture_text;
};

// Rows are found by their kind field and not by position, so their order is free, but the test
// requires exactly kValueKindCount of them. Several samples are too large for a short, a byte or
// three integer digits, to exercise the narrowing rules.
const std::vector<SourceRow> kRows = {
    {VK_DECIMAL_TEMP, "80001250", "801250", -12.5, -12, -12, 244, "-12.5", "<-12.5>"},
    {VK_DECIMAL_VAR, "04000070", "040070", 40000.7, 40000, 7232, 64, "40000.7", "<40000.7>"},
    {VK_REAL_TEMP, "00000270", "000270", 2.7, 2, 2, 2, "2.7", "<2.7>"},
    {VK_REAL_STACK, "84000000", "840000", -40000.0, -40000, -7232, 192, "-40000", "<-40000>"},
    {VK_REAL_VAR, "00000033", "000030", 1.0 / 3.0, 0, 0, 0, "0.33333333333333", "<0.33333333333333>"},
    {VK_LONG_TEMP, "07000000", "070000", 70000, 70000, 4464, 112, "70000", "<70000>"},
    {VK_LONG_STACK, "80000100", "800100", -1, -1, -1, 255, "-1", "<-1>"},
    {VK_LONG_VAR, "86553600", "865500", -65536, -65536, -32768, 0, "-65536", "<-65536>"},
    {VK_SHORT_TEMP, "80000500", "800500", -5, -5, -5, 251, "-5", "<-5>"},
    {VK_SHORT_VAR, "00123400", "012300", 1234, 1234, 1234, 210, "1234", "<1234>"},
    {VK_BYTE_TEMP, "00020000", "020000", 200, 200, 200, 200, "200", "<200>"},
    {VK_BYTE_VAR, "00000700", "000700", 7, 7, 7, 7, "7", "<7>"},
    {VK_STRING_TEMP, "00001290", "001290", 12.9, 12, 12, 12, "  12.9  ", "  12.9  "},
    {VK_STRING_STACK, "80000790", "800790", -7.9, -7, -7, 249, "-7.9xyz", "-7.9xyz"},
    {VK_SCREEN_TEXT, "00004200", "004200", 42, 42, 42, 42, "  42  ", "  42  "},
    {VK_STRING_VAR, "00000000", "000000", 0, 0, 0, 0, "abc     ", "abc     "},
    {VK_SCREEN_PICTURE, "80000326", "800330", -3.26, -3, -3, 253, "<-3.26> ", "<-3.26>"},
    {VK_PICTURE_VAR, "00009950", "009950", 99.5, 99, 99, 99, "<99.5>  ", "<99.5>"},
};

// `count` is in nibbles, not bytes, and the high half of each byte comes first: the bytes 0x80
// 0x12 with a count of 4 give "8012".
std::string nibbles(const std::uint8_t* bytes, std::size_t count) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += kHex[(i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F)];
  return text;
}

// Keeps separate source and destination variables for the same kind, so a cell such as long
// variable to long variable cannot pass by leaving its storage alone, and the samples survive all
// the columns of their row.
class ConversionMatrixTest : public testing::ValueTest {
 protected:
  ConversionMatrixTest() {
    VariableRef picture8 = local.picture(testing::number_picture(8));
    VariableRef picture10 = local.picture(testing::number_picture(10));
    decimal_source = local.decimal_variable(5, 2);
    real_source = local.real_variable();
    long_source = local.long_variable();
    short_source = local.short_variable();
    byte_source = local.byte_variable();
    screen_text_source = screen_field(DK_SCREEN_TEXT, 6, true, "  42  ");
    string_source = local.string_variable(8, "abc");
    screen_picture_source = screen_field(DK_SCREEN_PICTURE, 8, true, "<-3.26>", picture8);
    picture_source = local.picture_string_variable(picture8);
    // Narrower than the decimal source (5 digits, 2 places), so rounding and loss of digits show
    // up. The text destinations are 10 wide against sources of 6 or 8, so padding shows up too.
    decimal_destination = local.decimal_variable(3, 1);
    real_destination = local.real_variable();
    long_destination = local.long_variable();
    short_destination = local.short_variable();
    byte_destination = local.byte_variable();
    screen_text_destination = screen_field(DK_SCREEN_TEXT, 10, true, "");
    string_destination = local.string_variable(10);
    screen_picture_destination = screen_field(DK_SCREEN_PICTURE, 10, true, "", picture10);
    picture_destination = local.picture_string_variable(picture10);
    // Storage of the source variables.
    pack_decimal(40000.7, 5, 2, local.data(local.data_offset_of(decimal_source)));
    write_double(local.data(local.data_offset_of(real_source)), 1.0 / 3.0);
    // The bit pattern is 0xFFFF0000: nothing but the sign survives in a short, and nothing at all
    // in a byte.
    write_u32(local.data(local.data_offset_of(long_source)), static_cast<std::uint32_t>(-65536));
    write_u16(local.data(local.data_offset_of(short_source)), 1234);
    *local.data(local.data_offset_of(byte_source)) = 7;
    std::memcpy(local.data(local.data_offset_of(picture_source)), "<99.5>  ", 8);
  }

  ValueDescriptor read(VariableRef ref) { return describe_variable(runtime, ref, Access::kRead); }
  ValueDescriptor write(VariableRef ref) { return describe_variable(runtime, ref, Access::kWrite); }

  // Called anew for each cell, because the stack kinds push their sample here and the conversion
  // uses it up.
  ValueDescriptor source(ValueKind kind) {
    switch (kind) {
      case VK_DECIMAL_TEMP: {
        ValueDescriptor d = decimal_temp(5, 2);
        // The packed digits live in the descriptor's own temp bytes, so returning the descriptor
        // carries the value with it.
        pack_decimal(-12.5, 5, 2, d.temp);
        return d;
      }
      case VK_DECIMAL_VAR: return read(decimal_source);
      case VK_REAL_TEMP: return real_temp(2.7);
      case VK_REAL_STACK: runtime.stacks.push_real(-40000.0); return read(kRealStack);
      case VK_REAL_VAR: return read(real_source);
      case VK_LONG_TEMP: return long_temp(70000);
      case VK_LONG_STACK: runtime.stacks.push_long(-1); return read(kLongStack);
      case VK_LONG_VAR: return read(long_source);
      case VK_SHORT_TEMP: return short_temp(-5);
      case VK_SHORT_VAR: return read(short_source);
      case VK_BYTE_TEMP: return byte_temp(200);
      case VK_BYTE_VAR: return read(byte_source);
      case VK_STRING_TEMP: return string_temp("  12.9  ");
      case VK_STRING_STACK: runtime.stacks.push_string("-7.9xyz"); return read(kStringStack);
      case VK_SCREEN_TEXT: return read(screen_text_source);
      case VK_STRING_VAR: return read(string_source);
      case VK_SCREEN_PICTURE: return read(screen_picture_source);
      case VK_PICTURE_VAR: return read(picture_source);
    }
    return {};
  }

  ValueDescriptor destination(ValueKind kind) {
    // Both screen destinations are blanked first, so text shown by an earlier cell cannot satisfy
    // the check of a cell that writes nothing.
    hooks->fields[record_offset(screen_text_destination)].shown = padded("", 10);
    hooks->fields[record_offset(screen_picture_destination)].shown = padded("", 10);
    switch (kind) {
      case VK_DECIMAL_TEMP: return decimal_temp(5, 2);
      case VK_DECIMAL_VAR: return write(decimal_destination);
      case VK_REAL_STACK: return write(kRealStack);
      case VK_REAL_VAR: return write(real_destination);
      case VK_LONG_STACK: return write(kLongStack);
      case VK_LONG_VAR: return write(long_destination);
      case VK_SHORT_VAR: return write(short_destination);
      case VK_BYTE_VAR: return write(byte_destination);
      case VK_STRING_STACK: return write(kStringStack);
      case VK_SCREEN_TEXT: return write(screen_text_destination);
      case VK_STRING_VAR: return write(string_destination);
      case VK_SCREEN_PICTURE: return write(screen_picture_destination);
      case VK_PICTURE_VAR: return write(picture_destination);
      // The remaining temporaries need no more than their kind, unlike the decimal one above,
      // which also needs its digits and places.
      default: return temp_of_kind(kind);
    }
  }

  // Checks what the cell stored against the row's expected reading under the column's writing rule.
  void check(const SourceRow& row, ValueDescriptor& d) {
    // Stack destinations are checked by popping, which also removes the result, so the stacks are
    // empty again for the next cell.
    switch (d.kind) {
      case VK_DECIMAL_TEMP:
        // One sign nibble and 5 + 2 digits make 8 nibbles, or 4 bytes.
        EXPECT_EQ(d.length, 4);
        EXPECT_EQ(nibbles(d.temp, 8), row.decimal_5_2);
        break;
      case VK_DECIMAL_VAR: EXPECT_EQ(nibbles(d.address, 6), row.decimal_3_1); break;
      // Exact equality is intended: a sample read from packed digits or text must give the same
      // double as the literal in its row.
      case VK_REAL_TEMP: EXPECT_EQ(temp_real(d), row.real); break;
      case VK_REAL_STACK: EXPECT_EQ(runtime.stacks.pop_real(), row.real); break;
      case VK_REAL_VAR: EXPECT_EQ(read_double(d.address), row.real); break;
      case VK_LONG_TEMP: EXPECT_EQ(temp_long(d), row.as_long); break;
      case VK_LONG_STACK: EXPECT_EQ(runtime.stacks.pop_long(), row.as_long); break;
      case VK_LONG_VAR: EXPECT_EQ(read_i32(d.address), row.as_long); break;
      case VK_SHORT_TEMP: EXPECT_EQ(temp_short(d), row.as_short); break;
      case VK_SHORT_VAR: EXPECT_EQ(read_i16(d.address), row.as_short); break;
      case VK_BYTE_TEMP: EXPECT_EQ(temp_byte(d), row.as_byte); break;
      case VK_BYTE_VAR: EXPECT_EQ(*d.address, row.as_byte); break;
      case VK_STRING_TEMP: EXPECT_EQ(d.text(), row.text); break;
      case VK_STRING_STACK: EXPECT_EQ(runtime.stacks.pop_string(), row.text); break;
      case VK_SCREEN_TEXT: EXPECT_EQ(shown(screen_text_destination), padded(row.text, 10)); break;
      // Variables have a fixed width, so the reading is padded or cut to 10: "-5" gains eight
      // blanks and "0.33333333333333" is stored as "0.33333333".
      case VK_STRING_VAR: EXPECT_EQ(text_of(string_destination), padded(row.text, 10)); break;
      case VK_SCREEN_PICTURE:
        EXPECT_EQ(shown(screen_picture_destination), padded(row.picture_text, 10));
        break;
      case VK_PICTURE_VAR: EXPECT_EQ(text_of(picture_destination), padded(row.picture_text, 10)); break;
    }
  }

  VariableRef decimal_source, real_source, long_source, short_source, byte_source, screen_text_source, string_source,
      screen_picture_source, picture_source;
  VariableRef decimal_destination, real_destination, long_destination, short_destination, byte_destination,
      screen_text_destination, string_destination, screen_picture_destination, picture_destination;
};

TEST_F(ConversionMatrixTest, EveryCellFollowsItsReadingAndWritingRules) {
  ASSERT_EQ(kRows.size(), static_cast<std::size_t>(kValueKindCount));
  int cells = 0;
  for (const SourceRow& row : kRows) {
    for (int column = 0; column < kValueKindCount; ++column) {
      SCOPED_TRACE(::testing::Message() << "cell [" << int{row.kind} << "][" << column << "]");
      ValueDescriptor d = destination(static_cast<ValueKind>(column));
      // check picks its rule by the descriptor's kind, so a destination of another kind would be
      // tested under the wrong column's rule.
      ASSERT_EQ(d.kind, column);
      ValueDescriptor s = source(row.kind);
      ASSERT_EQ(s.kind, row.kind);
      // The first index is the source kind and the second the destination kind.
      conversion_matrix[row.kind][column](runtime, s, d);
      check(row, d);
      // Stacked sources were consumed (or, stack to same stack, left in place and popped by check).
      EXPECT_TRUE(runtime.stacks.longs.empty());
      EXPECT_TRUE(runtime.stacks.reals.empty());
      EXPECT_TRUE(runtime.stacks.strings.empty());
      ++cells;
    }
  }
  // 18 source kinds times 18 destination kinds; a kind added to the matrix changes this number and
  // needs a row, a source and a destination case or temporary.
  EXPECT_EQ(cells, 324);
}

// Goes through convert_value instead of indexing the matrix directly. The two pairs differ in both
// source and destination kind, and 2.7 must arrive as 2 while the blank-padded text must arrive as
// 12.9.
TEST_F(ConversionMatrixTest, ConvertValueIndexesTheMatrixByKinds) {
  ValueDescriptor s = real_temp(2.7);
  ValueDescriptor d = write(long_destination);
  convert_value(runtime, s, d);
  EXPECT_EQ(read_i32(d.address), 2);
  ValueDescriptor text = string_temp("  12.9  ");
  ValueDescriptor real = write(real_destination);
  convert_value(runtime, text, real);
  EXPECT_EQ(read_double(real.address), 12.9);
}

}  // namespace
}  // namespace qvx

/*
 * Checks that clearing a variable writes the lowest, blank or highest value of its kind, and that
 * compound declarations pass the clear on to what they contain. Tests build declarations in a
 * local block, dirty the storage where leftovers could hide a missed write, clear by mode, then
 * read back through conversions or as raw bytes. Arrays, groups and report sections are checked
 * byte by byte, because the extent of the walk matters as much as the values. The last tests cover
 * the mode argument's source, stack slots without a declaration record, and constants, which end
 * in a fatal error.
 */
#include "core/operations/clear.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/error_table.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "core/values/packed_decimal.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class ClearTest : public testing::ValueTest {
 protected:
  // Clearing works on a declaration record, so the reference is resolved first; stack values have
  // no such record and go through clear_value instead.
  void clear(VariableRef ref, ClearMode mode) { clear_declaration(runtime, locate_record(runtime, ref), mode); }

  // The bytes of a variable's storage.
  std::vector<std::uint8_t> bytes_of(VariableRef ref, std::size_t count) {
    // The data offset comes from the declaration, and the bytes are copied out, so a result taken
    // before a clear would not show it.
    const std::uint8_t* at = local_data.at(local.data_offset_of(ref));
    return {at, at + count};
  }

  // Sets the member count a group or a report section carries at `at`.
  void set_member_count(VariableRef owner, std::size_t at, std::uint16_t count) {
    // The position differs by kind: the group tests use offset 6, while the report section below
    // holds its count at offset 7.
    write_u16(local.record(owner) + at, count);
  }

  // Fills `count` data bytes from the variable's storage with `fill`, so that a clear can be seen.
  void scribble(VariableRef ref, std::size_t count, std::uint8_t fill = 'x') {
    // The default fill is a letter that no mode writes, so a surviving 'x' marks a byte the clear
    // did not touch.
    std::memset(local_data.at(local.data_offset_of(ref)), fill, count);
  }
};

struct ModeCase {
  ClearMode mode;
  std::int32_t long_value;
  std::int16_t short_value;
  std::uint8_t byte_value;
  // Compared as a bit pattern, because a tolerant floating-point comparison would also accept
  // neighbouring values.
  std::uint64_t real_bits;
  std::array<std::uint8_t, 4> decimal_bytes;  // 5 integer digits, 2 places
  double decimal_value;
  char text_fill;
};

TEST_F(ClearTest, EveryNumberKindTakesTheValueOfTheMode) {
  // The lowest long and short are the negated maximums, so -2147483648 and -32768 are not used. A
  // decimal of 5 and 2 digits takes four bytes: a leading half-byte, 8 for negative and 0 for
  // positive, then seven nines. Blank is zero for numbers but a space for text.
  const ModeCase cases[] = {
      {CLEAR_LOWEST, -2147483647, -32767, 0, 0xFFEFFFFFFFFFFFB0, {0x89, 0x99, 0x99, 0x99}, -99999.99, '\x00'},
      {CLEAR_BLANK, 0, 0, 0, 0, {0, 0, 0, 0}, 0.0, ' '},
      {CLEAR_HIGHEST, 2147483647, 32767, 255, 0x7FEFFFFFFFFFFFB0, {0x09, 0x99, 0x99, 0x99}, 99999.99, '\xFF'},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const VariableRef number = local.long_variable();
    const VariableRef small = local.short_variable();
    const VariableRef tiny = local.byte_variable();
    const VariableRef real = local.real_variable();
    const VariableRef amount = local.decimal_variable(5, 2);
    const VariableRef text = local.string_variable(6, "abcdef");
    // One dirty byte per number is enough to make the blank case meaningful, since its expected
    // result is zero; the text already starts with letters.
    for (VariableRef ref : {number, small, tiny, real, amount}) scribble(ref, 1, 0x55);
    for (VariableRef ref : {number, small, tiny, real, amount, text}) clear(ref, c.mode);
    EXPECT_EQ(value_as_long(runtime, number), c.long_value);
    EXPECT_EQ(value_as_long(runtime, small), c.short_value);
    EXPECT_EQ(value_as_long(runtime, tiny), c.byte_value);
    EXPECT_EQ(read_u64(bytes_of(real, 8).data()), c.real_bits);
    EXPECT_EQ(bytes_of(amount, 4), std::vector<std::uint8_t>(c.decimal_bytes.begin(), c.decimal_bytes.end()));
    EXPECT_DOUBLE_EQ(value_as_real(runtime, amount), c.decimal_value);
    EXPECT_EQ(text_of(text), std::string(6, c.text_fill));
  }
}

TEST_F(ClearTest, TheExtremeRealsAreTheTextsOfTheirValues) {
  // These patterns end in B0, 79 steps below the largest finite double, so they equal the 14-digit
  // decimal text exactly and not the maximum itself.
  EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0x7FEFFFFFFFFFFFB0}), 1.7976931348623e+308);
  EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0xFFEFFFFFFFFFFFB0}), -1.7976931348623e+308);
}

TEST_F(ClearTest, DecimalsOfEveryShapeHoldTheirLargestMagnitude) {
  struct Case {
    std::uint8_t digits, places;
    ClearMode mode;
    double value;
  };
  // The largest magnitude is 10^digits minus 10^-places: for 5 and 2 that is 100000 - 0.01 =
  // 99999.99. The shape without integer digits gives 1 - 0.001 = 0.999.
  const Case cases[] = {
      {5, 2, CLEAR_HIGHEST, 99999.99}, {5, 2, CLEAR_LOWEST, -99999.99}, {4, 2, CLEAR_HIGHEST, 9999.99},
      {4, 2, CLEAR_LOWEST, -9999.99},  {7, 0, CLEAR_HIGHEST, 9999999},  {0, 3, CLEAR_LOWEST, -0.999},
      {1, 0, CLEAR_BLANK, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.digits) + "," + std::to_string(c.places));
    const VariableRef amount = local.decimal_variable(c.digits, c.places);
    clear(amount, c.mode);
    EXPECT_DOUBLE_EQ(value_as_real(runtime, amount), c.value);
  }
}

TEST_F(ClearTest, ModeArgumentOmittedIsBlankAndOtherwiseGoesBySign) {
  EXPECT_EQ(clear_mode(runtime, kNoVariable), CLEAR_BLANK);
  // Only the sign counts, not the size. 40000 would be -25536 in 16 bits, so its highest mode
  // shows that the argument is judged as a full long.
  const std::pair<std::int32_t, ClearMode> cases[] = {
      {-7, CLEAR_LOWEST}, {-1, CLEAR_LOWEST}, {0, CLEAR_BLANK}, {1, CLEAR_HIGHEST}, {40000, CLEAR_HIGHEST}};
  for (const auto& [value, mode] : cases) {
    EXPECT_EQ(clear_mode(runtime, local.long_constant(value)), mode) << value;
  }
  // A mode taken from the long stack is consumed, which keeps the stack balanced for the caller.
  runtime.stacks.push_long(-3);
  EXPECT_EQ(clear_mode(runtime, kLongStack), CLEAR_LOWEST);
  EXPECT_TRUE(runtime.stacks.longs.empty());
}

TEST_F(ClearTest, TextKindsGoThroughTheConversionOfTheTarget) {
  const VariableRef picture = local.picture(testing::number_picture(6));
  const VariableRef shown = local.picture_string_variable(picture);
  const VariableRef on_screen = screen_field(DK_SCREEN_TEXT, 4, true, "abcd");
  const VariableRef off_screen = screen_field(DK_SCREEN_TEXT, 4, false, "wxyz");
  const VariableRef pictured = screen_field(DK_SCREEN_PICTURE, 6, true, "abcdef", picture);
  clear(shown, CLEAR_BLANK);
  // The cleared text is formatted by the picture, so the first position becomes '<' and only the
  // other five hold the fill.
  EXPECT_EQ(text_of(shown), "<     ");
  clear(pictured, CLEAR_HIGHEST);
  // The local variable named shown hides the fixture's method, hence the explicit this.
  EXPECT_EQ(this->shown(pictured), "<" + std::string(5, '\xFF'));
  clear(on_screen, CLEAR_HIGHEST);
  EXPECT_EQ(this->shown(on_screen), std::string(4, '\xFF'));
  // A field that is not on the screen keeps its characters even though the clear is requested.
  clear(off_screen, CLEAR_LOWEST);
  EXPECT_EQ(this->shown(off_screen), "wxyz");
}

TEST_F(ClearTest, DimensionedVariablesClearEveryElement) {
  const std::array<std::uint16_t, 2> bounds{3, 2};
  const VariableRef numbers = local.dimensioned_number(DK_DIM_LONG, bounds);
  const VariableRef texts = local.dimensioned_string(3, bounds);
  const VariableRef amounts = local.dimensioned_decimal(3, 1, bounds);
  // The lowest text is zero bytes, so the storage is filled first to prove that all 18 bytes are
  // written.
  scribble(texts, 18);
  clear(numbers, CLEAR_HIGHEST);
  clear(texts, CLEAR_LOWEST);
  clear(amounts, CLEAR_LOWEST);
  // Bounds of 3 and 2 make six elements: 6 * 4 = 24 bytes of longs, and 6 * 3 = 18 bytes each for
  // the strings and the packed decimals.
  const std::vector<std::uint8_t> longs = bytes_of(numbers, 24);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(read_i32(longs.data() + 4 * i), 2147483647) << i;
  EXPECT_EQ(bytes_of(texts, 18), std::vector<std::uint8_t>(18, 0));
  const std::vector<std::uint8_t> packed = bytes_of(amounts, 18);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(packed[3 * i], 0x89) << i;
    EXPECT_DOUBLE_EQ(unpack_decimal(packed.data() + 3 * i, 3, 1), -999.9) << i;
  }
}

TEST_F(ClearTest, GroupsClearTheirMembersAndPassOverNestedGroups) {
  // A 16-byte group: a string of 4, a long, a nested group of 6 with a string of 3 inside, and two
  // bytes that no member covers.
  const VariableRef record = local.group(16);
  const std::uint32_t at = local.data_offset_of(record);
  const VariableRef name = local.string_variable(4, at);
  const VariableRef count = local.long_variable(at + 4);
  const VariableRef inner = local.group(6, at + 8);
  const VariableRef code = local.string_variable(3, at + 8);
  // The count covers the records that follow the group, including the nested group and its own
  // member: name, count, inner and code make 4. Counting inner as a single unit would leave code
  // out of the walk.
  set_member_count(record, 6, 4);
  set_member_count(inner, 6, 1);
  scribble(record, 16);
  clear(record, CLEAR_HIGHEST);
  EXPECT_EQ(text_of(name), std::string(4, '\xFF'));
  EXPECT_EQ(value_as_long(runtime, count), 2147483647);
  EXPECT_EQ(text_of(code), std::string(3, '\xFF'));
  // The nested group spans bytes 8 to 13, but only its member at 8 to 10 is written; bytes 11 to
  // 13 keep the fill.
  EXPECT_EQ(text_of(inner), std::string(3, '\xFF') + "xxx") << "the nested group itself is passed over";
  EXPECT_EQ(text_of(record).substr(14), "xx") << "bytes outside every member stay";
}

TEST_F(ClearTest, MembersBeyondTheBlockEndTheWalk) {
  const VariableRef record = local.group(4);
  const VariableRef name = local.string_variable(4, local.data_offset_of(record));
  // The count claims nine members but only one record follows, so the walk must stop at the end of
  // the block and still clear that one.
  set_member_count(record, 6, 9);
  scribble(record, 4);
  clear(record, CLEAR_BLANK);
  EXPECT_EQ(text_of(name), "    ");
}

TEST_F(ClearTest, ReportSectionsClearTextMembersAndFields) {
  const std::uint32_t text = local.append_text("PAGE ....  ");
  std::array<std::uint8_t, 11> section{};
  write_data_offset(section.data(), text);
  write_u16(section.data() + 3, 0xFFFF);
  // Two members follow, the heading string and the report field, and they must be appended after
  // the section for the walk to reach them.
  write_u16(section.data() + 7, 2);
  write_u16(section.data() + 9, 11);
  const VariableRef ref = local.append_record(DK_REPORT_SECTION, section);
  const VariableRef heading = local.string_variable(4, text);
  std::array<std::uint8_t, 6> field{};
  // The field covers four characters from position 5, the dots in the text; its length sits in
  // byte 5 of the record.
  write_data_offset(field.data(), text + 5);
  write_u16(field.data() + 3, 0xFFFF);
  field[5] = 4;
  local.append_record(DK_REPORT_FIELD, field);
  clear(ref, CLEAR_LOWEST);
  // Only the two members' ranges turn to zero; the blank between them and the two trailing ones
  // belong to neither and stay.
  const std::string expected = std::string(4, '\0') + " " + std::string(4, '\0') + "  ";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(local_data.at(text)), 11), expected);
  EXPECT_EQ(text_of(heading), std::string(4, '\0'));
}

TEST_F(ClearTest, ValuesOnTheStacksAreClearedThroughTheirDescriptors) {
  // Nothing is pushed beforehand: describing the stack for writing provides the slot that the
  // clear fills and the pop then takes.
  ValueDescriptor top = describe_variable(runtime, kLongStack, Access::kWrite);
  clear_value(runtime, top, CLEAR_LOWEST);
  EXPECT_EQ(runtime.stacks.pop_long(), -2147483647);
  ValueDescriptor text = describe_variable(runtime, kStringStack, Access::kWrite);
  clear_value(runtime, text, CLEAR_HIGHEST);
  // A stack string is filled to 255 characters, as it has no declared length to limit it.
  EXPECT_EQ(runtime.stacks.pop_string(), std::string(255, '\xFF'));
}

TEST_F(ClearTest, AConstantCannotBeCleared) {
  const VariableRef constant = local.long_constant(5);
  // The refusal is a fatal error with its own code, not a clear that is silently ignored.
  EXPECT_EQ(fatal_code([&] { clear(constant, CLEAR_BLANK); }), kInternalUnwritableKind);
}

}  // namespace
}  // namespace qvx

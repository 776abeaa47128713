/*
 * Builds declaration records with a DeclarationBuilder and reads them back byte by byte, so that
 * the stored layout itself is held fixed and not just the builder's accessors. Records go into one
 * block and their values into another, tied together by a three-byte data offset inside the
 * record. The number that a local builder returns equals the record's byte offset in its block,
 * while a global builder also sets bit 15.
 */
#include "core/calls/declaration_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "core/calls/parameter_slot.h"
#include "core/values/little_endian.h"

namespace qvx {
namespace {

class DeclarationBuilderTest : public ::testing::Test {
 protected:
  DeclarationBlock declarations;
  DataBlock data;
  // Must stay below the two blocks, as members are constructed in the order of their declaration
  // and the builder is given both.
  DeclarationBuilder local{declarations, data, false};
};

// Walks a block by the record length rule and returns the offsets of its records.
std::vector<std::size_t> walk(const DeclarationBlock& block) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < block.bytes.size(); at = next_record_offset(block, at)) {
    offsets.push_back(at);
    // An offset of 0 would send the walk back to the first record and loop forever.
    if (next_record_offset(block, at) == 0) break;
  }
  return offsets;
}

TEST_F(DeclarationBuilderTest, RecordsFollowTheirLayoutsAndTheWalkFindsEachOne) {
  std::array<std::uint8_t, 24> string_picture{};
  string_picture[0] = 6;
  string_picture[1] = 0x15;
  std::vector<VariableRef> refs = {
      local.byte_constant(7),
      local.short_constant(-2),
      local.long_constant(70000),
      local.real_constant(2.5),
      local.decimal_constant(-1.25),
      local.string_constant("RADIO.DAT"),
      local.picture(string_picture),
      local.parameter(27),
      local.group(40),
      local.byte_variable(),
      local.short_variable(),
      local.long_variable(),
      local.real_variable(),
      local.decimal_variable(5, 2),
      local.string_variable(10, "ABC"),
  };
  VariableRef picture = refs[6];
  refs.push_back(local.picture_string_variable(picture));
  std::array<std::uint16_t, 2> bounds{3, 4};
  refs.push_back(local.dimensioned_number(DK_DIM_LONG, bounds));
  refs.push_back(local.dimensioned_decimal(3, 1, bounds));
  refs.push_back(local.dimensioned_string(5, bounds));
  refs.push_back(local.dimensioned_picture_string(picture, bounds));
  refs.push_back(local.dimensioned_group(12, bounds));

  std::vector<std::size_t> offsets = walk(declarations);
  ASSERT_EQ(offsets.size(), refs.size());
  for (std::size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(offsets[i], static_cast<std::size_t>(refs[i]));

  EXPECT_EQ(local.record(refs[0])[1], 7);
  EXPECT_EQ(read_i16(local.record(refs[1]) + 1), -2);
  EXPECT_EQ(read_i32(local.record(refs[2]) + 1), 70000);
  EXPECT_EQ(read_double(local.record(refs[3]) + 1), 2.5);
  EXPECT_EQ(read_double(local.record(refs[4]) + 1), -1.25);
  EXPECT_EQ(local.record(refs[5])[1], 9);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(local.record(refs[5]) + 2), 9), "RADIO.DAT");

  std::uint8_t* parameter = local.record(refs[7]);
  EXPECT_EQ(parameter[1], 27);
  ParameterSlot slot = read_parameter_slot(local.data(read_data_offset(parameter + 2)));
  EXPECT_EQ(slot.holder, kNoVariable);

  EXPECT_EQ(read_u16(local.record(refs[8]) + 4), 40);
  EXPECT_EQ(local.record(refs[13])[4], 5);
  EXPECT_EQ(local.record(refs[13])[5], 2);
  std::uint8_t* text = local.data(local.data_offset_of(refs[14]));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(text), 10), "ABC       ");
  EXPECT_EQ(read_i16(local.record(refs[15]) + 4), picture);

  // The dimension table: dimension 1 varies fastest.
  std::uint8_t* table = local.data(local.data_offset_of(refs[16], 4));
  // Bounds {3, 4} give a count of 2, then a bound and a step in bytes per dimension: 3 with step
  // 4, the size of a long, and 4 with step 3 * 4 = 12. Element (2, 3) thus lies 1 * 4 + 2 * 12 =
  // 28 bytes in.
  EXPECT_EQ(table[0], 2);
  EXPECT_EQ(read_u16(table + 1), 3);
  EXPECT_EQ(read_u16(table + 3), 4);
  EXPECT_EQ(read_u16(table + 5), 4);
  EXPECT_EQ(read_u16(table + 7), 12);
  // The table's own offset takes bytes 4 to 6, so details found from byte 4 on in a plain record
  // begin at byte 7 here.
  EXPECT_EQ(local.record(refs[17])[7], 3);
  EXPECT_EQ(local.record(refs[17])[8], 1);
  EXPECT_EQ(local.record(refs[18])[7], 5);
  EXPECT_EQ(read_i16(local.record(refs[19]) + 7), picture);
  EXPECT_EQ(read_u16(local.record(refs[20]) + 7), 12);
}

TEST_F(DeclarationBuilderTest, DataOffsetIsHighByteThenLowWord) {
  // Pushes the next data offset past 16 bits: 0x12345 splits into the high byte 0x01 and the word
  // 0x2345, stored low byte first as 0x45, 0x23.
  local.reserve_data(0x12345);
  VariableRef ref = local.long_variable();
  std::uint8_t* record = local.record(ref);
  EXPECT_EQ(record[1], 0x01);
  EXPECT_EQ(record[2], 0x45);
  EXPECT_EQ(record[3], 0x23);
  EXPECT_EQ(local.data_offset_of(ref), 0x12345u);
}

TEST_F(DeclarationBuilderTest, PlacedVariablesShareTheirGroupsData) {
  VariableRef buffer = local.group(30);
  std::uint32_t start = local.data_offset_of(buffer);
  VariableRef field = local.string_variable(10, start + 5);
  EXPECT_EQ(local.data_offset_of(field), start + 5);
  EXPECT_EQ(data.bytes.size(), start + 30u);
  // 25 + 10 = 35 runs past the 30 bytes of the group, while the field at 5 ended at 15 and added
  // no data of its own.
  EXPECT_THROW(local.string_variable(10, start + 25), std::logic_error);
}

TEST_F(DeclarationBuilderTest, RawRecordsWithDataAndTheLengthGuard) {
  // A memo record: 18 bytes, data offset at [1-3], length at [4-5].
  std::array<std::uint8_t, 17> memo{};
  // The body leaves out the kind byte, so index 3 here is byte 4 of the record.
  write_u16(memo.data() + 3, 200);
  VariableRef ref = local.append_record_with_data(DK_MEMO, memo, 200, ' ');
  EXPECT_EQ(data.bytes.size(), 200u);
  EXPECT_EQ(local.data_offset_of(ref), 0u);
  EXPECT_EQ(local.data(0)[199], ' ');
  std::array<std::uint8_t, 5> too_short{};
  EXPECT_THROW(local.append_record(DK_MEMO, too_short), std::logic_error);
}

TEST_F(DeclarationBuilderTest, ScreenTextsAreStoredRunLengthEncoded) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> stored;
  };
  // A run of four or more becomes 0xFF, the byte and a count; for three equal bytes that would
  // save nothing. The count is a single byte, so 300 spaces split into 255 and 45. A 0xFF in the
  // text is coded even when alone, as it would otherwise read as the start of a run.
  const Case cases[] = {
      {"MENU", {'M', 'E', 'N', 'U'}},
      {"AAAB", {'A', 'A', 'A', 'B'}},
      {"AAAAB", {0xFF, 'A', 4, 'B'}},
      {std::string("\xC9") + std::string(20, '\xCD') + "\xBB", {0xC9, 0xFF, 0xCD, 20, 0xBB}},
      {std::string("\xBA") + std::string(6, '\0') + "\xBA", {0xBA, 0xFF, 0x00, 6, 0xBA}},
      {std::string(300, ' '), {0xFF, ' ', 255, 0xFF, ' ', 45}},
      {"\xFF", {0xFF, 0xFF, 1}},
      {"", {}},
  };
  for (const Case& c : cases) {
    StoredText stored = local.append_screen_text(c.text);
    ASSERT_EQ(stored.length, c.stored.size());
    const std::uint8_t* bytes = local.data(stored.offset);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + stored.length), c.stored);
  }
}

TEST(DeclarationBuilder, GlobalNumbersCarryBit15) {
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder global(declarations, data, true);
  VariableRef first = global.byte_constant(1);
  VariableRef second = global.byte_constant(2);
  // The numbers are signed 16-bit values, negative once bit 15 is set, hence the casts. A byte
  // constant takes two bytes, which puts the second record at offset 2.
  EXPECT_EQ(static_cast<std::uint16_t>(first), 0x8000);
  EXPECT_EQ(static_cast<std::uint16_t>(second), 0x8002);
  EXPECT_TRUE(is_global_ref(second));
  EXPECT_EQ(global.record(second)[1], 2);
}

}  // namespace
}  // namespace qvx

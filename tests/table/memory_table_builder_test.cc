/*
 * Checks what declare_table writes: a table record followed by its field records in the
 * declaration block, and an entry buffer followed by a control record in the data block. Offsets
 * read from the declarations are used to look into the data block, so the two blocks are checked
 * against each other. Further tests read the whole entry as one value and declare a table through
 * the global builder.
 */
#include "table/table_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calls/declaration_block.h"
#include "core/values/little_endian.h"
#include "table/memory_table_control.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class TableBuilderTest : public testing::ValueTest {};

TEST_F(TableBuilderTest, TheTableRecordItsFieldsAndItsControlRecordAreLaidOutInOrder) {
  const VariableRef picture = local.picture(testing::number_picture(7));
  const screen::TableField fields[] = {screen::table_string(5), screen::table_decimal(5, 2),
                                       screen::table_picture_string(picture), screen::table_long(),
                                       screen::table_short(), screen::table_byte(), screen::table_real()};
  const screen::DeclaredTable declared = screen::declare_table(local, fields);
  const std::uint8_t* record = local.record(declared.table);
  const screen::TableDeclaration declaration(record);
  EXPECT_EQ(record[0], DK_TABLE);
  EXPECT_EQ(declaration_record_length(record), screen::kTableRecordLength);
  // Summed in field order to 31 bytes: the decimal of five integer digits and two places packs
  // into 4 bytes, and the picture string is as long as its picture is wide, 7.
  const std::uint16_t length = 5 + 4 + 7 + 4 + 2 + 1 + 8;
  EXPECT_EQ(declaration.entry_length(), length);
  EXPECT_EQ(declaration.field_count(), 7);
  EXPECT_EQ(declaration.control_offset(), declaration.entry_buffer_offset() + length)
      << "the control record lies right after the entry buffer";

  // The field declarations follow the table record directly, their data one after another.
  const std::uint8_t expected_kinds[] = {DK_STRING, DK_DECIMAL, DK_PICTURE_STRING, DK_LONG, DK_SHORT, DK_BYTE, DK_REAL};
  // Each offset is the sum of the sizes before it, so the long starts at 5 + 4 + 7 = 16, with no
  // padding for alignment.
  const std::uint32_t expected_offsets[] = {0, 5, 9, 16, 20, 22, 23};
  std::size_t offset = record_offset(declared.table);
  ASSERT_EQ(declared.fields.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    // The first step leaves the table record itself, so round 0 must land on the first field.
    // Stepping by record length also proves that no other record lies in between.
    offset = next_record_offset(local_declarations, offset);
    EXPECT_EQ(offset, record_offset(declared.fields[i])) << i;
    EXPECT_EQ(local_declarations.bytes[offset], expected_kinds[i]) << i;
    EXPECT_EQ(local.data_offset_of(declared.fields[i]), declaration.entry_buffer_offset() + expected_offsets[i]) << i;
  }

  // Strings blank, numbers zero.
  const std::uint8_t* entry = local_data.at(declaration.entry_buffer_offset());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry), 5), "     ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry) + 9, 7), "       ");
  // Samples the numeric fields: all four bytes of the decimal at 5 to 8, the first byte of the
  // long, the short and the byte, and both ends of the real, 23 and 30.
  for (std::uint32_t at : {5u, 6u, 7u, 8u, 16u, 20u, 22u, 23u, 30u}) EXPECT_EQ(entry[at], 0) << at;

  // The control record's initial image, with the last field filled in.
  std::vector<std::uint8_t> image(23, 0xFF);
  // All 23 bytes start as 0xFF, and only the two at offset 12 differ: they hold the reference of
  // the last field, low byte first.
  write_u16(image.data() + 12, static_cast<std::uint16_t>(declared.fields.back()));
  const std::uint8_t* control = local_data.at(declaration.control_offset());
  EXPECT_EQ(std::vector<std::uint8_t>(control, control + 23), image);
  // Reads the same two bytes through the accessor, which ties its offset to the one written by
  // hand above.
  EXPECT_EQ(screen::TableControl(local_data.at(declaration.control_offset())).last_field(), declared.fields.back());
}

TEST_F(TableBuilderTest, TheEntryBufferReadsAsAStringOfTheEntryLength) {
  const screen::TableField fields[] = {screen::table_string(3), screen::table_string(4)};
  const screen::DeclaredTable declared = screen::declare_table(local, fields);
  // Describing the table's own reference gives a string over the whole entry, here 3 + 4 = 7
  // bytes.
  ValueDescriptor value = describe_variable(runtime, declared.table, Access::kRead);
  EXPECT_EQ(value.kind, VK_STRING_VAR);
  EXPECT_EQ(value.length, 7);
}

TEST_F(TableBuilderTest, GlobalTablesGetGlobalNumbers) {
  const screen::TableField fields[] = {screen::table_long()};
  const screen::DeclaredTable declared = screen::declare_table(global, fields);
  EXPECT_TRUE(is_global_ref(declared.table));
  EXPECT_TRUE(is_global_ref(declared.fields[0]));
}

}  // namespace
}  // namespace qvx

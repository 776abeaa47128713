/*
 * Runs op_clear on each sort of target: a memory table, a data file with and without a memo, plain
 * variables, parameters passed by reference, and picture strings. The mode argument selects the
 * fill: 1 gives the highest values, -1 the lowest, and 0 or no argument gives blanks and zeros.
 * Targets are filled with other data first, so that a clear which does nothing is noticed, and
 * neighbouring bytes are compared afterwards to show where the clearing stops.
 */
#include "table/clear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/values/little_endian.h"
#include "files/records/file_declaration.h"
#include "picture/picture_builder.h"
#include "screen/screen_engine.h"
#include "table/memory_table.h"
#include "tests/table/memory_table_test_support.h"

namespace qvx {
namespace {

class ClearStatementTest : public testing::MemoryTableTest {
 protected:
  VariableRef mode(std::int32_t value) { return local.long_constant(value); }
  std::string bytes_at(std::uint32_t offset, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(local_data.at(offset)), count);
  }
};

TEST_F(ClearStatementTest, ATableClearsTheFieldsOfItsEntryBufferAndNothingElse) {
  // A stored entry gives the control record live contents, so the later comparison would notice if
  // the clear reset it.
  add("KEEP", 5);
  const std::uint32_t control = local.data_offset_of(table, 8);
  const std::string control_before = bytes_at(control, 23);
  struct Case {
    std::int32_t mode;
    char fill;
    std::int32_t number;
  };
  // The lowest long is expected as -2147483647, one above the smallest 32-bit value, so the two
  // extremes are symmetric.
  for (const Case& c : {Case{1, '\xFF', 2147483647}, Case{-1, '\0', -2147483647}, Case{0, ' ', 0}}) {
    // Refilled in each round, so that no mode can pass on what the round before left in the
    // buffer.
    set_entry("NAME", 9, "NOTE");
    screen::op_clear(runtime, table, mode(c.mode));
    EXPECT_EQ(text_of(name), std::string(6, c.fill)) << c.mode;
    EXPECT_EQ(buffer_number(), c.number) << c.mode;
    EXPECT_EQ(text_of(note), std::string(12, c.fill)) << c.mode;
  }
  EXPECT_EQ(bytes_at(control, 23), control_before);
  EXPECT_EQ(stored_names(), (std::vector<std::string>{"KEEP"}));
}

TEST_F(ClearStatementTest, ADataFileClearsItsMemoAndThenTheFieldsOfItsRecord) {
  const VariableRef record = local.group(12);
  const std::uint32_t at = local.data_offset_of(record);
  const VariableRef make = local.string_variable(6, at);
  // The string takes bytes 0 to 5 and the packed decimal bytes 6 to 9. Bytes 10 and 11 of the
  // 12-byte group belong to no field and serve as the probe for stray writes.
  const VariableRef price = local.decimal_variable(5, 2, at + 6);
  write_u16(local.record(record) + 6, 2);
  const VariableRef file_name = local.string_constant("RADIO.DAT");
  const VariableRef file = files::declare_file(local, record, file_name, kNoVariable, 16);
  const VariableRef memo = files::declare_memo(local, file, 300);
  std::memset(local_data.at(at), 'x', 12);
  std::memset(local_data.at(local.data_offset_of(memo)), 'm', 300);
  screen::op_clear(runtime, file, mode(-1));
  EXPECT_EQ(text_of(make), std::string(6, '\0'));
  // The lowest value that five integer digits and two places can hold.
  EXPECT_EQ(value_as_real(runtime, price), -99999.99);
  EXPECT_EQ(bytes_at(at + 10, 2), "xx") << "record bytes outside every field stay";
  // The low fill reaches only the first 255 bytes of the memo; the other 45 of its 300 are blank.
  EXPECT_EQ(text_of(memo), std::string(255, '\0') + std::string(45, ' '));

  const VariableRef plain_file = files::declare_file(local, record, file_name, kNoVariable, 16);
  // The same record is cleared again through a file without a memo. With the mode omitted the
  // result is that of mode 0, and it replaces the low values left by the first clear.
  screen::op_clear(runtime, plain_file);
  EXPECT_EQ(text_of(make), "      ");
  EXPECT_EQ(value_as_real(runtime, price), 0.0);
}

TEST_F(ClearStatementTest, AVariableWithTheModeOmittedIsBlank) {
  const VariableRef count = local.long_variable();
  const VariableRef text = local.string_variable(3, "abc");
  assign_long(count, 17);
  screen::op_clear(runtime, count);
  screen::op_clear(runtime, text);
  EXPECT_EQ(value_as_long(runtime, count), 0);
  EXPECT_EQ(text_of(text), "   ");
  runtime.stacks.push_long(1);
  // Here kLongStack stands for the mode: the pushed 1 is used and popped, which the check for an
  // empty stack confirms.
  screen::op_clear(runtime, count, kLongStack);
  EXPECT_EQ(value_as_long(runtime, count), 2147483647);
  EXPECT_TRUE(runtime.stacks.longs.empty());
}

TEST_F(ClearStatementTest, AStructurePassedByReferenceIsClearedInTheBlocksItLivesIn) {
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller(caller_declarations, caller_data, false);
  const VariableRef table_parameter = caller.parameter();
  const VariableRef long_parameter = caller.parameter();
  const VariableRef highest = caller.long_constant(1);
  // The caller's blocks become the current ones, while the table lives in the local blocks. The
  // clear must therefore follow the slot to find the fields.
  runtime.contexts.current = {&caller_declarations, &caller_data};

  ParameterSlot slot;
  slot.holder = kSlotDeclaration;
  slot.declaration = local.record(table);
  slot.data = entry_buffer();
  // The slot carries both blocks along with the record and its data, since the table's
  // declarations and data are not in the blocks that are current during the call.
  slot.declaration_block = &local_declarations;
  slot.data_block = &local_data;
  set_parameter_slot(locate_record(runtime, table_parameter), slot);
  screen::op_clear(runtime, table_parameter, highest);
  // Whatever blocks the clear works in, the caller's must be current again when it returns.
  EXPECT_EQ(runtime.contexts.current.declarations, &caller_declarations);

  runtime.stacks.push_long(12);
  ParameterSlot stacked;
  stacked.holder = kLongStack;
  // Entry 0 is right only because the stack was empty before the push of 12.
  stacked.stack_entry = 0;
  set_parameter_slot(locate_record(runtime, long_parameter), stacked);
  screen::op_clear(runtime, long_parameter, highest);
  EXPECT_EQ(runtime.stacks.pop_long(), 2147483647) << "the stacked value is cleared in place";

  // The name and number fields are local references, so the local blocks must be current before
  // they can be read back.
  runtime.contexts.current = {&local_declarations, &local_data};
  EXPECT_EQ(text_of(name), std::string(6, '\xFF'));
  EXPECT_EQ(buffer_number(), 2147483647);
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

class ClearThroughPicturesTest : public testing::MemoryTableTest {
 protected:
  ClearThroughPicturesTest() { screen::install_screen_engine(runtime); }
};

TEST_F(ClearThroughPicturesTest, PictureTargetsShowTheClearTextInTheirOwnForm) {
  NumberPictureOptions options;
  options.integer_digits = 4;
  options.places = 2;
  const VariableRef number_picture = local.picture(qvx::number_picture(options));
  const VariableRef date_picture = local.picture(qvx::date_picture(1));
  const VariableRef amount = local.picture_string_variable(number_picture);
  const VariableRef day = local.picture_string_variable(date_picture);
  for (VariableRef mode : {local.long_constant(-1), local.long_constant(0), local.long_constant(1)}) {
    screen::op_clear(runtime, amount, mode);
    screen::op_clear(runtime, day, mode);
    // Seven characters: four integer digits, the point and two places. The text is the same for
    // all three modes, since neither the high nor the low fill can be read as a number.
    EXPECT_EQ(text_of(amount), "   0.00") << "a clear text reads as no number";
    EXPECT_EQ(text_of(day), "  /  /  ") << "and as no date";
  }
}

}  // namespace
}  // namespace qvx

/*
 * Checks how a variable reference is turned into a descriptor, which holds the kind, length,
 * address and blocks that a conversion works with. References lead to records in the local or
 * global declaration block, to parameters that stand for something of the caller, or to the
 * evaluation stacks. The tests build such records, describe them for reading or writing and
 * compare the result with the storage they laid out. References that cannot be resolved or
 * accessed must end in a particular fatal error code.
 */
#include "core/values/value_descriptor.h"

#include <gtest/gtest.h>

#include "core/calls/module_context.h"
#include "core/operations/subscript.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class DescribeTest : public testing::ValueTest {
 protected:
  ValueDescriptor read(VariableRef ref) { return describe_variable(runtime, ref, Access::kRead); }
  ValueDescriptor write(VariableRef ref) { return describe_variable(runtime, ref, Access::kWrite); }
};

// The kind follows from the declaration and, for picture items, from the picture: a string picture
// makes the item a plain string or screen text, without a picture in the descriptor. Dimensioned
// items are described as one element, so the group of 12 bytes with 4 elements has length 12.
TEST_F(DescribeTest, KindLengthAndStorageFollowTheDeclarationKind) {
  VariableRef number8 = local.picture(testing::number_picture(8));
  VariableRef string6 = local.picture(testing::string_picture(6));
  struct Case {
    const char* what;
    VariableRef ref;
    ValueKind kind;
    std::uint16_t length;
  };
  // These records are laid out by hand. The numbers stored in them, such as 120 at offset 3 of the
  // memo, are the lengths the descriptors are expected to report.
  std::array<std::uint8_t, 17> memo{};
  write_u16(memo.data() + 3, 120);
  std::array<std::uint8_t, 10> table{};
  write_u16(table.data() + 3, 44);
  std::array<std::uint8_t, 11> section{};
  write_u16(section.data() + 9, 66);
  std::array<std::uint8_t, 6> report_field{};
  report_field[5] = 12;
  std::array<std::uint8_t, 7> report_picture_field{};
  // This field stores a reference to its picture at offset 5. The descriptor must follow it to
  // find the kind and the picture.
  write_u16(report_picture_field.data() + 5, static_cast<std::uint16_t>(number8));
  std::array<std::uint16_t, 1> bounds{4};
  const Case cases[] = {
      {"byte constant", local.byte_constant(9), VK_BYTE_VAR, 1},
      {"short constant", local.short_constant(-9), VK_SHORT_VAR, 2},
      {"long constant", local.long_constant(9), VK_LONG_VAR, 4},
      {"real constant", local.real_constant(9.5), VK_REAL_VAR, 8},
      {"decimal constant, held as a real", local.decimal_constant(9.5), VK_REAL_VAR, 8},
      {"string constant", local.string_constant("HELLO"), VK_STRING_VAR, 5},
      {"picture as a value", number8, VK_PICTURE_VAR, 8},
      {"group", local.group(40), VK_STRING_VAR, 40},
      {"byte", local.byte_variable(), VK_BYTE_VAR, 1},
      {"short", local.short_variable(), VK_SHORT_VAR, 2},
      {"long", local.long_variable(), VK_LONG_VAR, 4},
      {"real", local.real_variable(), VK_REAL_VAR, 8},
      {"decimal 5.2", local.decimal_variable(5, 2), VK_DECIMAL_VAR, 4},
      {"decimal 5.1", local.decimal_variable(5, 1), VK_DECIMAL_VAR, 4},
      {"string", local.string_variable(17), VK_STRING_VAR, 17},
      {"picture string", local.picture_string_variable(number8), VK_PICTURE_VAR, 8},
      {"picture string, string picture", local.picture_string_variable(string6), VK_STRING_VAR, 6},
      {"dimensioned group", local.dimensioned_group(12, bounds), VK_STRING_VAR, 12},
      {"dimensioned short", local.dimensioned_number(DK_DIM_SHORT, bounds), VK_SHORT_VAR, 2},
      {"dimensioned decimal", local.dimensioned_decimal(3, 2, bounds), VK_DECIMAL_VAR, 3},
      {"dimensioned string", local.dimensioned_string(9, bounds), VK_STRING_VAR, 9},
      {"dimensioned picture string", local.dimensioned_picture_string(number8, bounds), VK_PICTURE_VAR, 8},
      {"memo", local.append_record_with_data(DK_MEMO, memo, 120, ' '), VK_STRING_VAR, 120},
      {"table entry", local.append_record_with_data(DK_TABLE, table, 44, ' '), VK_STRING_VAR, 44},
      {"report section", local.append_record_with_data(DK_REPORT_SECTION, section, 66, ' '), VK_STRING_VAR, 66},
      {"report field", local.append_record_with_data(DK_REPORT_FIELD, report_field, 12, ' '), VK_STRING_VAR, 12},
      {"report picture field", local.append_record_with_data(DK_REPORT_PICTURE_FIELD, report_picture_field, 8, ' '),
       VK_PICTURE_VAR, 8},
      {"screen text", screen_field(DK_SCREEN_TEXT, 7, true, ""), VK_SCREEN_TEXT, 7},
      {"screen picture", screen_field(DK_SCREEN_PICTURE, 8, true, "", number8), VK_SCREEN_PICTURE, 8},
      {"screen picture, string picture", screen_field(DK_SCREEN_PICTURE, 6, true, "", string6), VK_SCREEN_TEXT, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueDescriptor d = read(c.ref);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.declaration, local.record(c.ref));
    EXPECT_EQ(d.declaration_block, &local_declarations);
    EXPECT_EQ(d.data_block, &local_data);
    // A picture pointer is expected for the two picture kinds and must be null otherwise, so code
    // can tell from the kind whether there is a picture to use.
    EXPECT_EQ(d.picture != nullptr, c.kind == VK_PICTURE_VAR || c.kind == VK_SCREEN_PICTURE);
  }
  ValueDescriptor decimal = read(local.decimal_variable(5, 2));
  EXPECT_EQ(decimal.digits, 5);
  EXPECT_EQ(decimal.places, 2);
  ValueDescriptor screen = read(screen_field(DK_SCREEN_TEXT, 3, true, ""));
  EXPECT_EQ(screen.column, 5);
  EXPECT_EQ(screen.row, 3);
  EXPECT_EQ(screen.colour, 0x1F);
  ValueDescriptor picture = read(local.picture_string_variable(number8));
  EXPECT_EQ(picture.picture, local.record(number8));
}

// A constant has no storage in the data block; its value lies in the record itself. The long
// starts 1 byte into its record and the characters of the string 2 bytes in, so these distances
// must change together with the record layout.
TEST_F(DescribeTest, ConstantsAreReadInsideTheirRecordsVariablesThroughTheirDataOffsets) {
  VariableRef constant = local.long_constant(70000);
  VariableRef text = local.string_constant("ABC");
  local.reserve_data(0x10000);  // the next variable lies more than 64 KB into the block
  VariableRef far = local.long_variable();
  // Offset 0x10000 needs 17 bits. If it were cut to 16 bits, the variable would be looked for at
  // the start of the block and 123456 would not be found.
  write_u32(local.data(0x10000), 123456);
  EXPECT_EQ(read(constant).address, local.record(constant) + 1);
  EXPECT_EQ(read(text).address, local.record(text) + 2);
  EXPECT_EQ(read(far).address, local_data.at(0x10000));
  EXPECT_EQ(value_as_long(runtime, far), 123456);
}

// Constants can be read but not written, and a file record or a record of unknown kind 60 has no
// value to read. fatal_code() gives the code of the error that the call inside it raises.
TEST_F(DescribeTest, AccessRightsAndPseudoVariables) {
  VariableRef constant = local.short_constant(1);
  std::array<std::uint8_t, 11> file{};
  VariableRef data_file = local.append_record(DK_FILE, file);
  VariableRef unknown = local.append_record(60, {});
  EXPECT_EQ(fatal_code([&] { write(constant); }), kNotWritable);
  EXPECT_EQ(fatal_code([&] { read(data_file); }), kNotReadable);
  EXPECT_EQ(fatal_code([&] { write(data_file); }), kNotWritable);
  EXPECT_EQ(fatal_code([&] { read(unknown); }), kNotReadable);
  EXPECT_EQ(fatal_code([&] { read(kNoVariable); }), kUndefinedVariable);
  EXPECT_EQ(fatal_code([&] { read(kInvalidVariable); }), kUndefinedVariable);
  EXPECT_EQ(fatal_code([&] { read(0x7000); }), kUndefinedVariable);  // beyond the block
  EXPECT_EQ(read(kLongStack).kind, VK_LONG_STACK);
  EXPECT_EQ(read(kRealStack).kind, VK_REAL_STACK);
  EXPECT_EQ(write(kStringStack).kind, VK_STRING_STACK);
  // Describing a stack reference neither needs an entry nor adds one; the kind alone is set, and
  // the stack itself is used later, by the conversion.
  EXPECT_TRUE(runtime.stacks.longs.empty());
  // The reference stack differs from the other three: describing it needs an entry at once, and
  // here the stack is empty.
  EXPECT_EQ(fatal_code([&] { read(kReferenceStack); }), 1005);
}

TEST_F(DescribeTest, GlobalNumbersResolveInTheGlobalBlocks) {
  // Puts a record in front, so that `shared` does not stand at the start of the global block.
  global.byte_constant(0);
  VariableRef shared = global.string_variable(4, "GLOB");
  VariableRef date = global.picture(testing::number_picture(8));
  VariableRef dated = global.picture_string_variable(date);
  ValueDescriptor d = read(shared);
  EXPECT_EQ(d.declaration_block, &global_declarations);
  EXPECT_EQ(d.data_block, &global_data);
  EXPECT_EQ(d.text(), "GLOB");
  // The picture reference inside a global record must also be looked up in the global block.
  EXPECT_EQ(read(dated).picture, global.record(date));
  // variable_ref_of() goes the other way, from the address of a record back to its reference.
  EXPECT_EQ(variable_ref_of(runtime, global.record(shared)), shared);
}

TEST_F(DescribeTest, ParametersFollowTheirSlots) {
  // The caller's module: its own blocks with a long variable.
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller(caller_declarations, caller_data, false);
  VariableRef argument = caller.long_variable();
  write_u32(caller.data(caller.data_offset_of(argument)), 41);

  VariableRef by_reference = local.parameter();
  LocatedRecord parameter = locate_record(runtime, by_reference);
  // The parameter is declared but has no slot yet, which is an error of its own and not an
  // undefined variable.
  EXPECT_EQ(fatal_code([&] { read(by_reference); }), kParameterNotPassed);

  // A slot for a passed variable names its record, its data and both blocks of the caller. The
  // blocks are needed because references inside the record count from the caller's declarations,
  // not from those of the current module.
  ParameterSlot slot;
  slot.holder = kSlotDeclaration;
  slot.declaration = caller.record(argument);
  slot.data = caller.data(caller.data_offset_of(argument));
  slot.declaration_block = &caller_declarations;
  slot.data_block = &caller_data;
  set_parameter_slot(parameter, slot);
  ValueDescriptor d = write(by_reference);
  EXPECT_EQ(d.kind, VK_LONG_VAR);
  EXPECT_EQ(d.declaration_block, &caller_declarations);
  EXPECT_EQ(d.data_block, &caller_data);
  ValueDescriptor value = long_temp(42);
  // Writing through the descriptor changes the caller's variable from 41 to 42: the argument is
  // passed by reference.
  convert_value(runtime, value, d);
  EXPECT_EQ(read_i32(caller.data(caller.data_offset_of(argument))), 42);
  // The descriptor was built in the caller's blocks; the current context is back.
  EXPECT_EQ(runtime.contexts.current.declarations, &local_declarations);
  EXPECT_TRUE(runtime.contexts.saved.empty());

  // Stacked arguments: the entry of the long, real or string stack.
  runtime.stacks.push_long(7);
  runtime.stacks.push_real(2.5);
  runtime.stacks.push_string("STACKED");
  // Stacked arguments are named by the stack that holds them and their index, which is 0 for the
  // first entry pushed. The length of a string comes from the entry, 7 for "STACKED".
  for (auto [holder, kind, length] : {std::tuple{kLongStack, VK_LONG_VAR, 4}, std::tuple{kRealStack, VK_REAL_VAR, 8},
                                      std::tuple{kStringStack, VK_STRING_VAR, 7}}) {
    ParameterSlot stacked;
    stacked.holder = holder;
    stacked.stack_entry = 0;
    set_parameter_slot(parameter, stacked);
    ValueDescriptor s = read(by_reference);
    EXPECT_EQ(s.kind, kind);
    EXPECT_EQ(s.length, length);
  }
  EXPECT_EQ(value_as_text(runtime, by_reference, std::array<char, kValueTextBuffer>{}.data()), 7u);
  // Reading through the parameter leaves the entry on its stack, so a procedure can use its
  // argument repeatedly. Fetching through a stack reference such as kLongStack removes the entry
  // instead.
  EXPECT_EQ(runtime.stacks.strings.count(), 1u);

  // A stacked argument whose entry is gone from its stack cannot be found.
  for (VariableRef holder : {kLongStack, kRealStack, kStringStack}) {
    ParameterSlot gone;
    gone.holder = holder;
    // The stacks hold one entry each, at index 0, so index 1 is just past the end.
    gone.stack_entry = 1;
    set_parameter_slot(parameter, gone);
    EXPECT_EQ(fatal_code([&] { read(by_reference); }), kUndefinedVariable) << holder;
  }
}

// A reference to an array element travels on the reference stack. Describing kReferenceStack takes
// it off and yields the descriptor of that one element.
TEST_F(DescribeTest, ReferenceStackDescribesTheElement) {
  std::array<std::uint16_t, 2> bounds{3, 2};
  VariableRef table = local.dimensioned_string(4, bounds);
  // Subscripts count from 1, so {3, 2} is the last of the 3 by 2 elements.
  std::array<std::int32_t, 2> at{3, 2};
  runtime.stacks.push_reference(element_reference(runtime, table, at));
  ValueDescriptor element = write(kReferenceStack);
  EXPECT_TRUE(runtime.stacks.references.empty());
  EXPECT_EQ(element.kind, VK_STRING_VAR);
  EXPECT_EQ(element.length, 4);
  // The first subscript varies fastest: one step in it moves 4 bytes, and one step in the second
  // moves a run of 3 elements, 12 bytes. For {3, 2} that makes 8 + 12 = 20, the last 4 of the
  // table's 24 bytes.
  EXPECT_EQ(element.address, local.data(local.data_offset_of(table)) + 2 * 4 + 1 * 12);
}

}  // namespace
}  // namespace qvx

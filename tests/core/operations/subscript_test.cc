/*
 * Checks how subscripts are turned into the address of an array element. The array's declaration
 * supplies the bounds and element size, and the result is a slot that pairs the element's address
 * with that declaration and its data block. Such a slot can be returned directly or pushed on the
 * reference stack, where the ordinary conversions read and write through it. Arrays received as
 * parameters resolve to the caller's storage.
 */
#include "core/operations/subscript.h"

#include <gtest/gtest.h>

#include "core/calls/module_context.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class SubscriptTest : public testing::ValueTest {
 protected:
  // The grid is 3 by 4 longs, and base points at element (1, 1), from which the tests measure
  // their offsets.
  SubscriptTest() {
    std::array<std::uint16_t, 2> bounds{3, 4};
    grid = local.dimensioned_number(DK_DIM_LONG, bounds);
    base = local.data(local.data_offset_of(grid));
  }
  VariableRef grid;
  std::uint8_t* base;
};

TEST_F(SubscriptTest, ElementAddressIsTheSumOfTheDistances) {
  struct Case {
    std::int32_t first, second;
    std::size_t offset;
  };
  // Subscripts start at 1 and the first one varies fastest, so the offset is ((first - 1) +
  // (second - 1) * 3) * 4. For (2, 3) that is (1 + 6) * 4 = 28, and the last element (3, 4) starts
  // at 44 of 48 bytes.
  const Case cases[] = {{1, 1, 0}, {2, 1, 4}, {3, 1, 8}, {1, 2, 12}, {2, 3, 28}, {3, 4, 44}};
  for (const Case& c : cases) {
    std::array<std::int32_t, 2> at{c.first, c.second};
    ParameterSlot element = element_reference(runtime, grid, at);
    EXPECT_EQ(element.data, base + c.offset);
    // The slot keeps the declaration of the whole array; only the data address is specific to the
    // element.
    EXPECT_EQ(element.declaration, local.record(grid));
    EXPECT_EQ(element.data_block, &local_data);
  }
}

TEST_F(SubscriptTest, CountsAndRangesAreChecked) {
  struct Case {
    std::vector<std::int32_t> at;
    int code;
  };
  // A wrong number of subscripts reports the same code as a value outside its bound. The last row
  // is the highest valid element, and its 0 means that no fatal error occurred.
  const Case cases[] = {
      {{1}, kSubscriptOutOfRange},       {{1, 1, 1}, kSubscriptOutOfRange}, {{0, 1}, kSubscriptOutOfRange},
      {{4, 1}, kSubscriptOutOfRange},    {{1, 5}, kSubscriptOutOfRange},    {{-1, 1}, kSubscriptOutOfRange},
      {{3, 4}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fatal_code([&] { element_reference(runtime, grid, c.at); }), c.code) << c.at.size();
  }
  VariableRef plain = local.long_variable();
  std::array<std::int32_t, 1> one{1};
  // A variable without dimensions has its own code, even with a subscript of 1 that would suit a
  // one-element array.
  EXPECT_EQ(fatal_code([&] { element_reference(runtime, plain, one); }), kNotDimensioned);
}

TEST_F(SubscriptTest, ElementsAreWrittenAndReadThroughTheReferenceStack) {
  VariableRef two = local.short_constant(2);
  VariableRef three = local.long_constant(3);
  std::array<VariableRef, 2> subscripts{two, three};
  push_element_reference(runtime, grid, subscripts);
  // Describing the reference stack turns the pushed slot into a descriptor, so the conversion
  // writes straight into the array, at element (2, 3), 28 bytes from the start.
  ValueDescriptor element = describe_variable(runtime, kReferenceStack, Access::kWrite);
  ValueDescriptor value = long_temp(-5);
  convert_value(runtime, value, element);
  EXPECT_EQ(read_i32(base + 28), -5);

  // Stacked subscripts: dimension 1 was pushed last and is popped first.
  runtime.stacks.push_long(3);  // dimension 2
  runtime.stacks.push_long(2);  // dimension 1
  std::array<VariableRef, 2> stacked{kLongStack, kLongStack};
  push_element_reference(runtime, grid, stacked);
  // Reading back the -5 proves that the stacked subscripts reached the same element; swapped, they
  // would name (3, 2) at offset 20.
  EXPECT_EQ(value_as_long(runtime, kReferenceStack), -5);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.references.empty());
}

TEST_F(SubscriptTest, ArraysPassedByReference) {
  // The caller has its own blocks, so an address computed from the local data block would be
  // wrong.
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller(caller_declarations, caller_data, false);
  std::array<std::uint16_t, 1> bounds{5};
  VariableRef names = caller.dimensioned_string(3, bounds);
  VariableRef parameter = local.parameter();
  ParameterSlot slot;
  slot.holder = kSlotDeclaration;
  slot.declaration = caller.record(names);
  slot.data = caller.data(caller.data_offset_of(names));
  // Both of the caller's blocks travel with the slot, because the declaration's bounds and the
  // data must come from the same owner.
  slot.declaration_block = &caller_declarations;
  slot.data_block = &caller_data;
  set_parameter_slot(locate_record(runtime, parameter), slot);

  std::array<std::int32_t, 1> fourth{4};
  ParameterSlot element = element_reference(runtime, parameter, fourth);
  // The fourth string of three characters starts at (4 - 1) * 3 = 9 in the caller's data.
  EXPECT_EQ(element.data, caller.data(caller.data_offset_of(names)) + 9);
  EXPECT_EQ(element.data_block, &caller_data);
  std::array<std::int32_t, 1> sixth{6};
  // The local parameter was declared without bounds, so the limit of 5 can only come from the
  // caller's declaration.
  EXPECT_EQ(fatal_code([&] { element_reference(runtime, parameter, sixth); }), kSubscriptOutOfRange);
}

}  // namespace
}  // namespace qvx

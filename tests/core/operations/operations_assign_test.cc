/*
 * Covers moving values between variables, constants and the typed stacks. Assignments convert to
 * the destination's kind, pushes convert to the stack's kind, and pops convert back into the
 * variable that receives them. A stack reference can stand in for a variable, and using it
 * consumes the entry.
 */
#include "core/operations/operations_assign.h"

#include <gtest/gtest.h>

#include "core/errors/error_table.h"
#include "core/values/conversion.h"
#include "tests/core/operations_test_support.h"

namespace qvx {
namespace {

class OperationsAssignTest : public testing::OperationsTest {};

TEST_F(OperationsAssignTest, AssignConvertsIntoTheDestination) {
  const VariableRef real = local.real_variable();
  const VariableRef number = local.long_variable();
  const VariableRef text = local.string_variable(5);
  op_assign(runtime, local.real_constant(-2.7), real);
  op_assign(runtime, real, number);
  // Conversion to a long drops the fraction toward zero, so -2.7 becomes -2 and not -3.
  EXPECT_EQ(value_as_long(runtime, number), -2);
  op_assign(runtime, local.string_constant("ABCDEFG"), text);
  // A fixed-length string cuts what does not fit; shorter text, such as the -7 below, is padded
  // with blanks to the full length.
  EXPECT_EQ(text_of(text), "ABCDE");
  op_assign_short(runtime, -7, text);
  EXPECT_EQ(text_of(text), "-7   ");
}

TEST_F(OperationsAssignTest, PushesAndPopsOfEachStack) {
  const VariableRef number = local.long_variable();
  const VariableRef real = local.real_variable();
  const VariableRef text = local.string_variable(4);
  // The short operand goes onto the long stack, which is why a long pop retrieves it.
  op_push_short(runtime, -3);
  op_pop_long(runtime, number);
  EXPECT_EQ(value_as_long(runtime, number), -3);
  op_push_long(runtime, local.real_constant(9.9));
  EXPECT_EQ(pop_long(), 9);
  op_push_real(runtime, local.short_constant(12));
  op_pop_real(runtime, real);
  EXPECT_EQ(value_as_real(runtime, real), 12.0);
  op_push_string(runtime, local.real_constant(0.5));
  // A number pushed as a string brings just its text, without padding; padding appears only when a
  // pop stores into a fixed-length variable, as with "AB" below.
  EXPECT_EQ(pop_string(), "0.5");
  runtime.stacks.push_string("AB");
  op_pop_string(runtime, text);
  EXPECT_EQ(text_of(text), "AB  ");
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.reals.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
}

TEST_F(OperationsAssignTest, DropAndDuplicateTheLongTop) {
  runtime.stacks.push_long(1);
  runtime.stacks.push_long(2);
  op_dup_long(runtime);
  // The stack holds 1, 2, 2: the pop takes one copy, the drop discards the other, and the 1
  // underneath proves that neither went too deep.
  EXPECT_EQ(runtime.stacks.longs.count(), 3u);
  EXPECT_EQ(pop_long(), 2);
  op_drop_long(runtime);
  EXPECT_EQ(pop_long(), 1);
  EXPECT_EQ(fatal_code([&] { op_dup_long(runtime); }), kInternalEmptyLongStack);
  EXPECT_EQ(fatal_code([&] { op_drop_long(runtime); }), kInternalEmptyLongStack);
}

TEST_F(OperationsAssignTest, SubscriptedElementIsReadThroughTheReferenceStack) {
  const std::uint16_t bounds[] = {3};
  const VariableRef array = local.dimensioned_number(DK_DIM_LONG, bounds);
  const VariableRef two = local.short_constant(2);
  const VariableRef subscripts[] = {two};
  op_subscript(runtime, subscripts, array);
  op_assign_short(runtime, 44, kReferenceStack);
  // Writing through the reference stack used up the element reference, so the same element must be
  // subscripted again before it can be read.
  op_subscript(runtime, subscripts, array);
  EXPECT_EQ(value_as_long(runtime, kReferenceStack), 44);
  EXPECT_TRUE(runtime.stacks.references.empty());
}

}  // namespace
}  // namespace qvx

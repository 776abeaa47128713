/*
 * Exercises addition, subtraction, negation and stepping on variables and on the stack tops. For a
 * variable, the destination's kind selects the arithmetic and the source is converted to suit it;
 * the stack forms replace the top value in place. Values are seeded with assignments or pushes and
 * read back by conversion or pops. Overflow wraps for integers, while a floating-point exception
 * gives zero or a fatal error depending on a runtime flag.
 */
#include "core/operations/operations_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/errors/error_table.h"
#include "core/operations/operations_assign.h"
#include "core/values/conversion.h"
#include "tests/core/operations_test_support.h"

namespace qvx {
namespace {

class OperationsArithmeticTest : public testing::OperationsTest {
 protected:
  // Kinds not listed, which here means the string kind, get a 12-character string, so expected
  // string results must be padded to that width.
  VariableRef variable_of(std::uint8_t kind) {
    switch (kind) {
      case DK_LONG: return local.long_variable();
      case DK_SHORT: return local.short_variable();
      case DK_BYTE: return local.byte_variable();
      case DK_REAL: return local.real_variable();
      case DK_DECIMAL: return local.decimal_variable(5, 2);
      default: return local.string_variable(12);
    }
  }
};

TEST_F(OperationsArithmeticTest, TheDestinationKindChoosesTheArithmetic) {
  const struct {
    std::uint8_t kind;
    double start, source;
    const char* text;
  } cases[] = {
      {DK_LONG, 2147483647.0, 1, "-2147483648"},  // 32-bit wrap-around
      {DK_LONG, 10, 2.9, "12"},                   // the source is read as a long
      {DK_SHORT, 32767, 1, "-32768"},             // 16-bit wrap-around
      {DK_SHORT, 10, -2.5, "8"},
      {DK_BYTE, 255, 1, "0"},                     // as a short, stored back into the byte
      {DK_REAL, 0.25, 0.5, "0.75"},
      {DK_DECIMAL, 12.25, 0.5, "12.75"},
      {DK_STRING, 10, 2.5, "12.5        "},        // a string destination adds in reals
  };
  // The start value is assigned from a real constant, so it is converted to the destination's kind
  // before the addition. For the short, -2.5 is cut to -2 and 10 - 2 gives 8; for the byte, 255 +
  // 1 = 256 keeps only its low eight bits, 0.
  for (const auto& c : cases) {
    const VariableRef destination = variable_of(c.kind);
    op_assign(runtime, local.real_constant(c.start), destination);
    op_add(runtime, local.real_constant(c.source), destination);
    char text[kValueTextBuffer];
    const std::size_t length = value_as_text(runtime, destination, text);
    // The string is built from the returned length, which keeps the trailing blanks of the string
    // case in the comparison.
    EXPECT_EQ(std::string(text, length), c.text) << int{c.kind} << " " << c.start;
  }
}

TEST_F(OperationsArithmeticTest, StackForms) {
  const VariableRef two = local.long_constant(2);
  const VariableRef half = local.real_constant(0.5);
  runtime.stacks.push_real(1.0);
  op_add_real_top(runtime, half);
  EXPECT_EQ(pop_real(), 1.5);
  runtime.stacks.push_real(1.0);
  // The stack top is the left operand and the variable is subtracted from it: 1.0 - 0.5, not the
  // reverse.
  op_subtract_real_top(runtime, half);
  EXPECT_EQ(pop_real(), 0.5);
  runtime.stacks.push_long(5);
  op_add_long_top(runtime, two);
  EXPECT_EQ(pop_long(), 7);
  runtime.stacks.push_long(5);
  op_subtract_long_top(runtime, half);  // 0.5 read as a long is 0
  EXPECT_EQ(pop_long(), 5);
  runtime.stacks.push_long(5);
  op_subtract_long_top(runtime, two);
  EXPECT_EQ(pop_long(), 3);
  runtime.stacks.push_long(5);
  op_add_long_top_short(runtime, -9);
  EXPECT_EQ(pop_long(), -4);
  runtime.stacks.push_long(5);
  op_increment_top(runtime);
  EXPECT_EQ(pop_long(), 6);
  // Written as a subtraction because 2147483648 does not fit an int literal. Decrementing the
  // smallest long must wrap to the largest.
  runtime.stacks.push_long(-2147483647 - 1);
  op_decrement_top(runtime);
  EXPECT_EQ(pop_long(), 2147483647);
  runtime.stacks.push_long(-2147483647 - 1);
  op_negate(runtime);
  // The smallest long has no positive counterpart in 32 bits, so negating it gives the same value
  // back.
  EXPECT_EQ(pop_long(), -2147483647 - 1);
  runtime.stacks.push_long(12);
  op_negate(runtime);
  EXPECT_EQ(pop_long(), -12);
  // Empty stacks at the end prove that the operations above neither left extra values nor consumed
  // too many.
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.reals.empty());
}

TEST_F(OperationsArithmeticTest, IncrementAndDecrementVariables) {
  const VariableRef number = local.short_variable();
  const VariableRef real = local.real_variable();
  // The variables are used without an assignment and start at zero: 0 + 1 + 1 - 1 = 1 for the
  // short, and 0 - 1 = -1 for the real.
  op_increment(runtime, number);
  op_increment(runtime, number);
  op_decrement(runtime, number);
  EXPECT_EQ(value_as_long(runtime, number), 1);
  op_decrement(runtime, real);
  EXPECT_EQ(value_as_real(runtime, real), -1.0);
}

TEST_F(OperationsArithmeticTest, FloatingPointExceptionGivesZeroUnlessOptionM) {
  const VariableRef real = local.real_variable();
  const VariableRef huge = local.real_constant(1.7e308);
  op_assign(runtime, huge, real);
  // 1.7e308 doubled is 3.4e308, beyond the largest double of about 1.8e308, so the addition
  // overflows and zero is stored.
  op_add(runtime, huge, real);
  EXPECT_EQ(value_as_real(runtime, real), 0.0);
  runtime.faults.floating_point_fatal = true;
  // The destination has to be loaded again, because the first overflow left zero in it and 0 +
  // 1.7e308 would not overflow.
  op_assign(runtime, huge, real);
  EXPECT_EQ(fatal_code([&] { op_add(runtime, huge, real); }), kErrorFloatingPoint);
}

TEST_F(OperationsArithmeticTest, EmptyStacksAreInternalErrors) {
  // The code tells which stack was empty: the long operations report the long stack, and the real
  // addition reports the real one.
  EXPECT_EQ(fatal_code([&] { op_negate(runtime); }), kInternalEmptyLongStack);
  EXPECT_EQ(fatal_code([&] { op_increment_top(runtime); }), kInternalEmptyLongStack);
  EXPECT_EQ(fatal_code([&] { op_add_real_top(runtime, local.real_constant(1)); }), kInternalEmptyRealStack);
}

}  // namespace
}  // namespace qvx

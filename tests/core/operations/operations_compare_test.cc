/*
 * Verifies comparisons, truth tests, condition logic, branches, selection and counted loops. A
 * comparison leaves its sign in the runtime's compare_result, relation operations turn that into
 * conditions on a stack, and the branches pop those conditions and report whether to jump. Loops
 * join these steps: the loop step pushes a condition that tells the following branch whether to
 * leave. Branches also handle a pending break request, which can end the program.
 */
#include "core/operations/operations_compare.h"

#include <gtest/gtest.h>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/operations/operations_assign.h"
#include "core/values/conversion.h"
#include "tests/core/operations_test_support.h"

namespace qvx {
namespace {

class OperationsCompareTest : public testing::OperationsTest {
 protected:
  // The conditions the six relation operations push for the current compare_result.
  std::string relations() {
    // One digit per relation, in the order equal, less, greater, not equal, greater or equal, less
    // or equal. The relations read compare_result without changing it, so one comparison serves
    // all six.
    std::string pushed;
    for (auto op : {op_is_equal, op_is_less, op_is_greater, op_is_not_equal, op_is_greater_equal, op_is_less_equal}) {
      op(runtime);
      pushed += static_cast<char>('0' + runtime.stacks.pop_condition());
    }
    return pushed;
  }
};

TEST_F(OperationsCompareTest, ComparisonsAndTheRelations) {
  const VariableRef abc = local.string_constant("ABC");
  const VariableRef abc_blanks = local.string_constant("ABC   ");
  const VariableRef five = local.long_constant(5);
  op_compare(runtime, abc, abc_blanks);
  // Trailing blanks do not count, so strings of different length compare as equal.
  EXPECT_EQ(relations(), "100011");
  op_compare_short(runtime, five, 7);
  EXPECT_EQ(relations(), "010101");
  runtime.stacks.push_long(9);
  op_compare_top_short(runtime, -1);
  EXPECT_EQ(relations(), "001110");
  runtime.stacks.push_long(3);  // left
  runtime.stacks.push_long(4);  // right
  op_compare_top_longs(runtime);
  // The value pushed first is the left side: 3 against 4 gives -1, and both operands are consumed.
  EXPECT_EQ(runtime.compare_result, -1);
  EXPECT_TRUE(runtime.stacks.longs.empty());
}

TEST_F(OperationsCompareTest, TruthTestsPushTheirCondition) {
  op_test(runtime, local.string_constant("   "));
  EXPECT_EQ(runtime.stacks.pop_condition(), 0);
  // The real is tested as it is; cut to a long first, -0.5 would become 0 and count as false.
  op_test(runtime, local.real_constant(-0.5));
  EXPECT_EQ(runtime.stacks.pop_condition(), 1);
  runtime.stacks.push_long(0);
  op_test_long(runtime);
  EXPECT_EQ(runtime.stacks.pop_condition(), 0);
  runtime.stacks.push_string(" x ");
  op_test_string(runtime);
  EXPECT_EQ(runtime.stacks.pop_condition(), 1);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
}

TEST_F(OperationsCompareTest, ConditionAlgebraIsBitwiseOnTheBytes) {
  const struct {
    std::uint8_t top, b, anded, ored;
  } cases[] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}, {2, 1, 0, 3}, {0xFF, 1, 1, 0xFF}};
  // Both operands are pushed again for the second operation because the first consumed them. For 2
  // and 1 the bits do not overlap, so the result is 0 for and, but 3 for or.
  for (const auto& c : cases) {
    runtime.stacks.push_condition(c.top);
    runtime.stacks.push_condition(c.b);
    op_and(runtime);
    EXPECT_EQ(runtime.stacks.pop_condition(), c.anded);
    runtime.stacks.push_condition(c.top);
    runtime.stacks.push_condition(c.b);
    op_or(runtime);
    EXPECT_EQ(runtime.stacks.pop_condition(), c.ored);
  }
  for (std::uint8_t value : {0, 1, 2, 0xFF}) {
    runtime.stacks.push_condition(value);
    op_not(runtime);
    // Negation is logical, unlike the two operations above: a nonzero byte gives 0, where flipping
    // the bits of 2 would give another nonzero value.
    EXPECT_EQ(runtime.stacks.pop_condition(), value == 0 ? 1 : 0);
  }
  EXPECT_EQ(fatal_code([&] { op_not(runtime); }), kInternalEmptyConditionStack);
}

TEST_F(OperationsCompareTest, BranchesTakeTheirConditionsApart) {
  const struct {
    std::uint8_t condition;
    bool if_false_taken, if_true_taken;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {0xFF, true, true}};
  // The branches are not opposites for bytes other than 0 and 1. The false branch stays only on
  // exactly 1 and the true branch stays only on 0, so 2 and 0xFF make both jump.
  for (const auto& c : cases) {
    runtime.stacks.push_condition(c.condition);
    EXPECT_EQ(op_jump_if_false(runtime), c.if_false_taken) << int{c.condition};
    runtime.stacks.push_condition(c.condition);
    EXPECT_EQ(op_jump_if_true(runtime), c.if_true_taken) << int{c.condition};
  }
}

TEST_F(OperationsCompareTest, BranchesPollCtrlBreakAfterDeciding) {
  int stops = 0;
  runtime.faults.key_source = [&](Runtime&) {
    ++stops;
    return KeyEvent{false, kKeyEnter};
  };
  host.requests.break_request = true;
  runtime.stacks.push_condition(1);
  EXPECT_TRUE(op_jump_if_true(runtime));
  EXPECT_EQ(stops, 1);
  // Answering with Enter resumes the program: the request is cleared and the branch still returns
  // its decision.
  EXPECT_FALSE(host.requests.break_request.load());
  host.requests.break_request = true;
  EXPECT_EQ(op_select(runtime, local.short_constant(1), 2), 1);
  EXPECT_EQ(stops, 1);  // op_select does not poll
  runtime.stacks.push_condition(1);
  runtime.faults.key_source = [&](Runtime&) { return KeyEvent{false, kKeyEsc}; };
  // The request raised before the selection is still pending here. The condition of 1 means no
  // jump, yet the break is handled, so polling does not depend on the branch being taken.
  EXPECT_THROW(op_jump_if_false(runtime), ProgramEnd);
  EXPECT_EQ(runtime.error_code, kErrorControlBreakAbort);
}

TEST_F(OperationsCompareTest, SelectChoosesAmongNPlusOneContinuations) {
  const struct {
    std::int32_t value;
    int n, continuation;
  } cases[] = {{1, 3, 1}, {3, 3, 3}, {0, 3, 4}, {-1, 3, 4}, {4, 3, 4}, {65537, 3, 1}, {2, 0, 1}};
  const VariableRef var = local.long_variable();
  // Values from 1 to n choose their own continuation and others fall through to n + 1, so 0, -1
  // and 4 give 4 when n is 3. 65537 gives 1 because only its low 16 bits are used, and with n at 0
  // the fall-through is continuation 1.
  for (const auto& c : cases) {
    runtime.stacks.push_long(c.value);
    op_pop_long(runtime, var);
    EXPECT_EQ(op_select(runtime, var, c.n), c.continuation) << c.value;
  }
}

// Runs a counted loop the way translated code does and answers how often the body ran and the
// index afterwards.
struct LoopRun {
  int passes;
  double index;
};

TEST_F(OperationsCompareTest, CountedLoops) {
  // The index ends at the first value past the limit. Counting 10, 7, 4, 1 by -3 makes four passes
  // and leaves -2; 0.5 and 1.5 against 2.4 make two passes and leave 2.5.
  const struct {
    std::uint8_t index_kind;  // DK_LONG, DK_SHORT, DK_BYTE or DK_REAL
    double start, limit;
    std::optional<double> step;
    int passes;
    double final_index;
  } cases[] = {
      {DK_LONG, 1, 0, std::nullopt, 0, 1},   {DK_LONG, 1, 1, std::nullopt, 1, 2},
      {DK_LONG, 1, 5, std::nullopt, 5, 6},   {DK_SHORT, 10, 1, -3, 4, -2},
      {DK_BYTE, 1, 3, std::nullopt, 3, 4},   {DK_LONG, 5, 5, 0, 10, 5},
      {DK_REAL, 0, 1, 0.25, 5, 1.25},        {DK_REAL, 1, 0, std::nullopt, 0, 1},
      {DK_LONG, 3, 1, -1, 3, 0},             {DK_REAL, 0.5, 2.4, std::nullopt, 2, 2.5},
  };
  for (const auto& c : cases) {
    VariableRef index = c.index_kind == DK_LONG    ? local.long_variable()
                        : c.index_kind == DK_SHORT ? local.short_variable()
                        : c.index_kind == DK_BYTE  ? local.byte_variable()
                                                   : local.real_variable();
    const VariableRef limit = local.real_constant(c.limit);
    // An omitted step counts as 1, even when the start is already above the limit; such a loop
    // runs zero times and does not count down.
    const VariableRef step = c.step ? local.real_constant(*c.step) : kNoVariable;
    op_assign(runtime, local.real_constant(c.start), index);
    // Must come before the first loop step, which then tests the start value without advancing it.
    // That is how a start beyond the limit yields no pass and an unchanged index.
    op_loop_start(runtime);
    int passes = 0;
    for (;;) {
      op_loop_step(runtime, limit, step, index);
      if (op_jump_if_true(runtime)) break;
      // A step of 0 only ends when the index falls below the limit: the body moves it.
      if (c.step && *c.step == 0 && ++passes == 10) {
        op_assign_short(runtime, 4, index);
        continue;
      }
      // The zero-step row has already counted its pass in the condition above, so it is excluded
      // here to avoid counting twice.
      if (!(c.step && *c.step == 0)) ++passes;
    }
    EXPECT_EQ(passes, c.passes) << c.start << " " << c.limit;
    // The zero-step row ends with the 4 that the body assigned, since adding 0 leaves it there; 4
    // is below the limit of 5 and stops the loop.
    EXPECT_EQ(value_as_real(runtime, index), c.step && *c.step == 0 ? 4 : c.final_index) << c.start;
    EXPECT_TRUE(runtime.stacks.conditions.empty());
  }
}

TEST_F(OperationsCompareTest, LoopStepWithoutItsMarkerSteps) {
  const VariableRef index = local.long_variable();
  op_assign_short(runtime, 1, index);
  op_loop_step(runtime, local.long_constant(10), local.long_constant(2), index);
  EXPECT_EQ(runtime.stacks.pop_condition(), 0);
  // Without the loop start the step is applied at once: 1 + 2 = 3, still within 10, so the pushed
  // condition is 0 and the loop would go on.
  EXPECT_EQ(value_as_long(runtime, index), 3);
}

}  // namespace
}  // namespace qvx

/*
 * Tests string joining on the string stack and the functions that report the current error.
 * Joining appends to the top string, from a variable or from a second stacked string, and stops at
 * 255 characters. The error functions push a text or a number derived from the runtime's error
 * code.
 */
#include "core/operations/operations_strings.h"

#include <gtest/gtest.h>

#include "core/errors/error_functions.h"
#include "core/errors/error_table.h"
#include "tests/core/operations_test_support.h"

namespace qvx {
namespace {

class OperationsStringsTest : public testing::OperationsTest {};

TEST_F(OperationsStringsTest, ConcatAppendsTheVariablesText) {
  runtime.stacks.push_string("AB");
  op_concat(runtime, local.string_variable(4, "CD"));
  // The variable contributes its full declared length, so the two padding blanks are appended as
  // well.
  EXPECT_EQ(pop_string(), "ABCD  ");
  runtime.stacks.push_string("N=");
  op_concat(runtime, local.real_constant(2.5));
  EXPECT_EQ(pop_string(), "N=2.5");
}

TEST_F(OperationsStringsTest, JoinedStringsKeepAtMost255Characters) {
  runtime.stacks.push_string(std::string(250, 'x'));
  op_concat(runtime, local.string_constant("1234567890"));
  // 250 + 10 characters exceed the limit by five; the start of the appended text is kept and its
  // tail is dropped without an error.
  EXPECT_EQ(pop_string(), std::string(250, 'x') + "12345");
  runtime.stacks.push_string(std::string(255, 'a'));
  runtime.stacks.push_string("b");
  op_concat_top(runtime);
  EXPECT_EQ(pop_string(), std::string(255, 'a'));
}

TEST_F(OperationsStringsTest, ConcatTopInBothOrders) {
  runtime.stacks.push_string("A");
  runtime.stacks.push_string("B");
  op_concat_top(runtime);
  // The normal form puts the lower entry first, and the reversed form puts the top first. Both
  // take two entries and leave one.
  EXPECT_EQ(pop_string(), "AB");
  runtime.stacks.push_string("A");
  runtime.stacks.push_string("B");
  op_concat_top_reversed(runtime);
  EXPECT_EQ(pop_string(), "BA");
  EXPECT_TRUE(runtime.stacks.strings.empty());
  EXPECT_EQ(fatal_code([&] { op_concat_top(runtime); }), kInternalEmptyStringStack);
}

TEST_F(OperationsStringsTest, ErrorFunctionsReadTheErrorState) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{0, ""}, {35, "RECORD NOT FOUND"}, {28, ""}, {72, "RUN TIME HALT"}, {73, "UNKNOWN ERROR"},
               {1002, "UNKNOWN ERROR"}};
  for (const auto& c : cases) {
    // Reading the text leaves the code in place, so the number can be fetched afterwards. Code 28
    // has an empty text although it is not zero, while 73 and 1002 get the general text.
    runtime.error_code = c.code;
    fn_error(runtime);
    EXPECT_EQ(pop_string(), c.text);
    fn_errorcode(runtime);
    EXPECT_EQ(pop_long(), c.code);
  }
}

}  // namespace
}  // namespace qvx

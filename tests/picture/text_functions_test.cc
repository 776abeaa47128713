/*
 * Checks formatting and deformatting at two levels: as plain functions on picture bytes and
 * values, and as runtime operations on variables. The operations take their operands from
 * variables or from the runtime's stacks and leave their result on the string or real stack, where
 * the test pops it. To store a number the tests push it, describe the stack as the source and the
 * variable as the target, and call convert_value, which goes through the target's picture by way
 * of the installed hooks.
 */
#include "picture/text_functions.h"

#include <gtest/gtest.h>

#include "core/calls/declaration_builder.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/value_descriptor.h"
#include "picture/picture_hooks.h"
#include "picture/picture_operations.h"
#include "platform/headless.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx {
namespace {

using testing::Picture;

TEST(FormatFunction, ThroughAPictureOrEmptyWithoutOne) {
  EXPECT_EQ(format_function(date_picture(1), 68304.0), " 1/01/88");
  EXPECT_EQ(format_function({}, 68304.0), "");
  // Text given to a number picture is first read as a number, here 12.5, and then laid out, while
  // a string picture simply cuts the text to its width.
  EXPECT_EQ(format_function(testing::price_picture(), std::string_view("12.5")), "  12.50");
  EXPECT_EQ(format_function(string_picture(4), std::string_view("RADIOS")), "RADI");
}

TEST(DeformatFunction, GivesANumber) {
  EXPECT_EQ(deformat_function(date_picture(1), " 1/01/88"), 68304.0);
  EXPECT_EQ(deformat_function(testing::price_picture(), "  12.50"), 12.5);
  // Without a picture the number is picked out of the text. An exponent too large for a double
  // gives 0 in the next case, not infinity.
  EXPECT_EQ(deformat_function({}, "cost: 0.05"), 0.05);
  EXPECT_EQ(deformat_function({}, "1E999999"), 0.0);
}

// A runtime whose conversions go through the picture codec, with one module's blocks.
class PictureOperations : public ::testing::Test {
 protected:
  // The body runs after all members are constructed, so the contexts can point at blocks that are
  // declared after the runtime. The hooks have to be in place before the first convert_value, or
  // pictures would play no part in it.
  PictureOperations() {
    runtime.value_hooks = std::make_unique<PictureHooks>(runtime.national_table);
    runtime.contexts.current = {&declarations, &data};
    runtime.contexts.global = {&global_declarations, &global_data};
  }

  // Describes the variable anew and copies its text, so a later store does not change a result
  // already taken.
  std::string text_of(VariableRef ref) {
    return std::string(describe_variable(runtime, ref, Access::kRead).text());
  }

  // The order of the members matters: the runtime is built from the host's platform, and the
  // builder from the two blocks above it.
  platform::HeadlessHost host;
  Runtime runtime{host.platform()};
  DeclarationBlock declarations, global_declarations;
  DataBlock data, global_data;
  DeclarationBuilder builder{declarations, data, false};
};

TEST_F(PictureOperations, FormatOfTodayThroughTheDatePicture) {
  const VariableRef date = builder.picture(date_picture(1));
  host.clock.date_time.year = 2026;
  host.clock.date_time.month = 12;
  host.clock.date_time.day = 24;
  // The host's clock is set by hand, so the expected date does not depend on the day the test
  // runs.
  runtime.stacks.push_long(static_cast<std::int32_t>(date_from_clock(host.clock.date_time)));
  fn_format(runtime, kLongStack, date);
  EXPECT_EQ(runtime.stacks.pop_string(), "12/24/26");
  // Without a picture an empty string is still pushed, so the caller has one result to pop either
  // way.
  fn_format(runtime, builder.real_constant(12.5), kNoVariable);
  EXPECT_EQ(runtime.stacks.pop_string(), "");
}

TEST_F(PictureOperations, FormatOfAPictureVariableReadsItsValueFirst) {
  const VariableRef date = builder.picture(date_picture(1));
  const VariableRef long_date = builder.picture(date_picture(2));
  const VariableRef purchase = builder.picture_string_variable(date);
  runtime.stacks.push_real(68304);
  ValueDescriptor source = describe_variable(runtime, kRealStack, Access::kRead);
  ValueDescriptor target = describe_variable(runtime, purchase, Access::kWrite);
  convert_value(runtime, source, target);
  ASSERT_EQ(text_of(purchase), " 1/01/88");
  // The variable holds the text " 1/01/88". It is read back through its own picture to 68304 and
  // then shown through the other one, which gives the four-digit year; formatting the text itself
  // could not add the century.
  fn_format(runtime, purchase, long_date);
  EXPECT_EQ(runtime.stacks.pop_string(), " 1/01/1988");
}

TEST_F(PictureOperations, DeformatStoredIntoAPictureStringKeepsThePictureText) {
  const VariableRef date = builder.picture(date_picture(1));
  const VariableRef key_field = builder.picture_string_variable(date);
  const VariableRef locator = builder.string_variable(8, "12/24/26");
  // Leaves the date as a number on the real stack, which the source below then describes. Storing
  // it lays it out again through the key field's picture, so the text arrives unchanged and not as
  // a bare day number.
  fn_deformat(runtime, locator, date);
  ValueDescriptor source = describe_variable(runtime, kRealStack, Access::kRead);
  ValueDescriptor target = describe_variable(runtime, key_field, Access::kWrite);
  convert_value(runtime, source, target);
  EXPECT_EQ(text_of(key_field), "12/24/26");
}

TEST_F(PictureOperations, DeformatUsesTheTextVariablesOwnPicture) {
  const VariableRef price = builder.picture(testing::price_picture());
  const VariableRef cost = builder.picture_string_variable(price);
  runtime.stacks.push_real(0.05);
  ValueDescriptor source = describe_variable(runtime, kRealStack, Access::kRead);
  ValueDescriptor target = describe_variable(runtime, cost, Access::kWrite);
  convert_value(runtime, source, target);
  ASSERT_EQ(text_of(cost), "   0.05");
  // No picture is passed, so the one of the variable is used. The string constant further down has
  // none, and its number is picked out of the text instead.
  fn_deformat(runtime, cost);
  EXPECT_EQ(runtime.stacks.pop_real(), 0.05);
  fn_deformat(runtime, builder.string_constant("x-3.5y"));
  EXPECT_EQ(runtime.stacks.pop_real(), -3.5);
}

TEST_F(PictureOperations, TotalsReadBackAndWriteThroughThePicture) {
  const VariableRef money = builder.picture(testing::money_picture());
  const VariableRef total = builder.picture_string_variable(money);
  // The total exists as text between the rounds: it is read back, added to and written again. The
  // untouched variable reads as 0, then follow 1200.50, 1234.75 and 1234.80, so the dollar sign
  // and the comma must not disturb the reading.
  for (double cost : {1200.5, 34.25, 0.05}) {
    fn_deformat(runtime, total);
    runtime.stacks.push_real(runtime.stacks.pop_real() + cost);
    ValueDescriptor source = describe_variable(runtime, kRealStack, Access::kRead);
    ValueDescriptor target = describe_variable(runtime, total, Access::kWrite);
    convert_value(runtime, source, target);
  }
  EXPECT_EQ(text_of(total), "$1,234.80");
}

}  // namespace
}  // namespace qvx

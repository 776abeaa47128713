/*
 * Checks how two values are ordered and how one value is tested for truth, reading the outcome
 * from runtime.compare_result as -1, 0 or 1. Operands reach the code under test as descriptors,
 * made either from temporaries or by describing variables, screen fields and stacks of the
 * fixture's runtime. The kinds of the two operands select a text or a numeric comparison, so the
 * cases mix kinds and use values that would order differently under the wrong rule. Operands on a
 * runtime stack are used up by the operation, which is why those tests also check that the stack
 * ends empty.
 */
#include "core/values/compare.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/values/little_endian.h"
#include "core/values/national_table.h"
#include "core/values/packed_decimal.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class CompareTest : public testing::ValueTest {
 protected:
  // Presets 99, which is no valid outcome, so a comparison that stores nothing fails the check
  // instead of passing on the result of an earlier call.
  int compare(ValueDescriptor left, ValueDescriptor right) {
    runtime.compare_result = 99;
    compare_values(runtime, left, right);
    return runtime.compare_result;
  }
  int truth(ValueDescriptor value) {
    runtime.compare_result = 99;
    test_value(runtime, value);
    return runtime.compare_result;
  }
  ValueDescriptor read(VariableRef ref) { return describe_variable(runtime, ref, Access::kRead); }
};

TEST_F(CompareTest, StringsIgnoreTrailingBlanksAndCompareTheRestAgainstABlank) {
  struct Case {
    std::string left, right;
    int result;
  };
  // The shorter text is compared as if blanks followed it: in "ABC" against "ABC  D" two blanks
  // match, then a blank (0x20) is below D, giving -1. Bytes count as unsigned, so 0xE9 (233) is
  // above z (122); as a signed byte it would be -23 and the result would flip.
  const Case cases[] = {
      {"ABC", "ABC", 0},
      {"ABC", "ABC   ", 0},
      {"ABC   ", "ABC", 0},
      {"ABC", std::string("ABC\x1F", 4), 1},  // the longer one's low character is below a blank
      {std::string("ABC\x1F", 4), "ABC", -1},
      {"ABC", "ABC  D", -1},
      {"ABD", "ABC", 1},
      {"ABC", "ABD", -1},
      {"AB\xE9", "ABz", 1},  // unsigned bytes
      {"", "   ", 0},
      {"", "A", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left + "|" + c.right);
    EXPECT_EQ(compare_strings(runtime, c.left, c.right), c.result);
    EXPECT_EQ(compare(string_temp(c.left), string_temp(c.right)), c.result);
  }
}

TEST_F(CompareTest, AlternateCollatingSequenceMapsEveryByte) {
  NationalTable table;
  // This is a copy of the table's bytes, so the lower-to-upper mapping has no effect until replace
  // hands it back.
  std::array<std::uint8_t, kNationalTableSize> bytes = table.bytes();
  for (int c = 'a'; c <= 'z'; ++c) bytes[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  table.replace(bytes);
  EXPECT_EQ(compare_strings(runtime, "abc", "ABC"), 1);
  runtime.collation = &table;
  EXPECT_EQ(compare_strings(runtime, "abc", "ABC"), 0);
  EXPECT_EQ(compare_strings(runtime, "abd", "ABC"), 1);
  EXPECT_EQ(compare_strings(runtime, "ab ", "AB"), 0);
  EXPECT_EQ(compare(string_temp("Abc"), string_temp("aBC")), 0);
  // The compiled-in table compares plain bytes, whatever its weights say.
  NationalTable plain;
  runtime.collation = &plain;
  EXPECT_EQ(compare_strings(runtime, "abc", "ABC"), 1);
}

TEST_F(CompareTest, KindsDecideHowNumbersCompare) {
  VariableRef byte = local.byte_variable();
  *local.data(local.data_offset_of(byte)) = 200;
  VariableRef decimal = local.decimal_variable(5, 2);
  pack_decimal(-12.5, 5, 2, local.data(local.data_offset_of(decimal)));
  VariableRef text = local.string_variable(6, "10");
  VariableRef picture = local.picture(testing::number_picture(6));
  VariableRef picture_text = local.picture_string_variable(picture);
  std::memcpy(local.data(local.data_offset_of(picture_text)), "<2.5> ", 6);

  struct Case {
    const char* what;
    // Operands are built by a call when their case runs, not when the table is set up.
    std::function<ValueDescriptor()> left, right;
    int result;
  };
  // Values are picked so that a wrong common type changes the result. 70000 cut to 16 bits is
  // 4464, so comparing as shorts would give 0 instead of 1; 2 against 2.5 as longs would also give
  // 0. The text "10" is above 9.5 as a number but below "9.5" as characters. Text that holds no
  // number reads as 0.
  const Case cases[] = {
      {"real and long", [] { return real_temp(2.5); }, [] { return long_temp(2); }, 1},
      {"long and short as longs", [] { return long_temp(70000); }, [] { return short_temp(4464); }, 1},
      {"short and long as longs", [] { return short_temp(-1); }, [] { return long_temp(70000); }, -1},
      {"byte and short as shorts", [&] { return read(byte); }, [] { return short_temp(-1); }, 1},
      {"short and byte as shorts", [] { return short_temp(200); }, [&] { return read(byte); }, 0},
      {"long and real as reals", [] { return long_temp(2); }, [] { return real_temp(2.5); }, -1},
      {"decimal and short", [&] { return read(decimal); }, [] { return short_temp(-12); }, -1},
      {"string and real as reals", [&] { return read(text); }, [] { return real_temp(9.5); }, 1},
      {"long and string as reals", [] { return long_temp(10); }, [&] { return read(text); }, 0},
      {"text read as number", [] { return string_temp("abc"); }, [] { return short_temp(0); }, 0},
      {"picture variable de-formatted", [&] { return read(picture_text); }, [] { return real_temp(2.5); }, 0},
      {"picture text compared as stored", [&] { return read(picture_text); }, [] { return string_temp("<2.5>"); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(compare(c.left(), c.right()), c.result) << c.what;
}

TEST_F(CompareTest, StackedOperandsAreConsumedRightFirst) {
  runtime.stacks.push_long(1);
  runtime.stacks.push_long(2);
  // The value pushed last is the right operand: 2 is taken for the right and 1 for the left,
  // giving -1. Taking the left first would give 1.
  EXPECT_EQ(compare(read(kLongStack), read(kLongStack)), -1);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  runtime.stacks.push_string("B");
  runtime.stacks.push_string("A  ");
  EXPECT_EQ(compare(read(kStringStack), read(kStringStack)), 1);
  EXPECT_TRUE(runtime.stacks.strings.empty());
  runtime.stacks.push_real(1.5);
  EXPECT_EQ(compare(read(kRealStack), string_temp("1.5")), 0);
  EXPECT_TRUE(runtime.stacks.reals.empty());
}

TEST_F(CompareTest, ScreenFieldsCompareByTheirShownText) {
  VariableRef on = screen_field(DK_SCREEN_TEXT, 5, true, "ABC");
  VariableRef off = screen_field(DK_SCREEN_TEXT, 5, false, "ABC");
  VariableRef string = local.string_variable(3, "ABC");
  EXPECT_EQ(compare(read(on), string_temp("ABC")), 0);
  EXPECT_EQ(compare(read(on), read(string)), 0);
  EXPECT_EQ(compare(read(string), read(on)), 0);
  // A field that is not on the current screen counts as empty text, even though the fake still
  // holds "ABC" for it.
  EXPECT_EQ(compare(read(off), string_temp("ABC")), -1);
  EXPECT_EQ(compare(read(off), string_temp("")), 0);
}

TEST_F(CompareTest, TruthTest) {
  VariableRef decimal = local.decimal_variable(5, 2);
  pack_decimal(-12.5, 5, 2, local.data(local.data_offset_of(decimal)));
  VariableRef byte = local.byte_variable();
  *local.data(local.data_offset_of(byte)) = 200;
  VariableRef blank_field = screen_field(DK_SCREEN_TEXT, 5, true, "");
  VariableRef off_field = screen_field(DK_SCREEN_TEXT, 5, false, "X");
  VariableRef shown_field = screen_field(DK_SCREEN_TEXT, 5, true, "  X");

  // Numbers yield their sign without being cut to integers first, so 0.25 is 1 and -0.5 is -1.
  // Text yields 0 when empty or all blank and otherwise 1, never -1.
  EXPECT_EQ(truth(real_temp(0.0)), 0);
  EXPECT_EQ(truth(real_temp(-0.5)), -1);
  EXPECT_EQ(truth(real_temp(0.25)), 1);
  EXPECT_EQ(truth(read(decimal)), -1);
  EXPECT_EQ(truth(long_temp(-70000)), -1);
  EXPECT_EQ(truth(long_temp(5)), 1);
  EXPECT_EQ(truth(short_temp(-3)), -1);
  EXPECT_EQ(truth(read(byte)), 1);
  EXPECT_EQ(truth(byte_temp(0)), 0);
  EXPECT_EQ(truth(string_temp("   ")), 0);
  EXPECT_EQ(truth(string_temp("")), 0);
  EXPECT_EQ(truth(string_temp(" x ")), 1);
  EXPECT_EQ(truth(read(blank_field)), 0);
  EXPECT_EQ(truth(read(off_field)), 0);
  EXPECT_EQ(truth(read(shown_field)), 1);
  runtime.stacks.push_string("  ");
  EXPECT_EQ(truth(read(kStringStack)), 0);
  EXPECT_TRUE(runtime.stacks.strings.empty());
}

}  // namespace
}  // namespace qvx

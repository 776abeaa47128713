/*
 * Checks the error texts by code and what the three lookup functions give for codes outside the
 * table. They share the texts inside it and differ in their fallback.
 */
#include "core/errors/error_table.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Texts are compared exactly, so the leading blank of code 52 counts.
TEST(ErrorTable, TextsOfSelectedCodes) {
  const struct {
    int code;
    std::string_view text;
  } cases[] = {
      {0, ""},
      {1, "INVALID FUNCTION NUMBER"},
      {14, "UNKNOWN DOS ERROR"},
      {16, "CAN'T DELETE CURRENT DIRECTORY"},
      {18, "NO MORE FILES"},
      {19, "MODULE NOT FOUND"},
      {26, "FLOATING POINT EXCEPTION ERROR"},
      {28, ""},
      {29, "RETURN LOCATION WOULD BE OVERLAID"},
      {35, "RECORD NOT FOUND"},
      {41, "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA"},
      {48, ".SYM FILE NOT FOUND"},
      {52, " HAS COMPILE ERRORS"},
      {57, "EXTERNAL PARAMETER TYPE MISMATCH"},
      {62, "ASK/ACCEPT IN IDLE PROCEDURE"},
      {67, "FILE OPENED READ-ONLY"},
      {72, "RUN TIME HALT"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_table_text(c.code), c.text) << c.code;
}

TEST(ErrorTable, EveryRuntimeCodeHasATextExceptTheEmptyOne) {
  for (int code = 1; code <= kLastTableError; ++code) {
    // Code 28 lies inside the table but has an empty text, so an empty result does not prove that
    // a code is out of range.
    if (code == 28) continue;
    EXPECT_FALSE(error_table_text(code).empty()) << code;
  }
}

// Code 72 is still found, while 73 falls outside: error_function_text gives "UNKNOWN ERROR",
// fatal_error_text the internal error text, and error_table_text an empty string.
TEST(ErrorTable, ErrorFunctionAndFatalTextsOutsideTheTable) {
  EXPECT_EQ(error_function_text(0), "");
  EXPECT_EQ(error_function_text(35), "RECORD NOT FOUND");
  EXPECT_EQ(error_function_text(73), "UNKNOWN ERROR");
  EXPECT_EQ(error_function_text(1002), "UNKNOWN ERROR");
  EXPECT_EQ(error_function_text(-1), "UNKNOWN ERROR");
  EXPECT_EQ(fatal_error_text(72), "RUN TIME HALT");
  EXPECT_EQ(fatal_error_text(73), "** INTERNAL ERROR **");
  EXPECT_EQ(fatal_error_text(1002), "** INTERNAL ERROR **");
  EXPECT_EQ(error_table_text(73), "");
}

}  // namespace
}  // namespace qvx

// The string field editor through ACCEPT: key scripts with the results in the variable and on the
// screen.
#include <gtest/gtest.h>

#include "entry/accept.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::kModCtrl;
using platform::kModShift;
using platform::PcKey;
using testing::Step;

// One key script and what it must leave behind. A row whose width is smaller than its length tests
// the sideways scroll. The stored text is compared at the full length, trailing blanks included.
struct StringCase {
  const char* name;
  const char* initial;  // the variable's text
  int length;           // the variable's length
  int width;            // the picture's width
  std::uint8_t flags;
  std::vector<Step> keys;  // ending with the key that leaves the field
  const char* stored;      // the variable afterwards
  // Compared after the field is left, when a scrolled window is back at position 1: "abcdefgZ" in
  // a width of 4 shows as "abcd".
  const char* shown;       // the field on the screen afterwards (its width)
  int beeps;
};

// Each row starts in insert mode at position 1, so one that expects replacing sets kEntryOverwrite
// or presses Ins. Inserting needs a blank in the last position: "xy" into "abc" of length 6 gives
// "xyabc ", while "x" into a full "abcdef" is refused with one beep. At length 8 and width 4, the
// first End stops at position 4 and the second at position 8, where Z replaces h.
const StringCase kStringCases[] = {
    {"typing inserts and pushes the rest right", "abc", 6, 6, 0, {"xy", PcKey::kEnter}, "xyabc ", "xyabc ", 0},
    {"insert refused when the last position is not blank", "abcdef", 6, 6, 0, {"x", PcKey::kEnter}, "abcdef",
     "abcdef", 1},
    {"overwrite field replaces", "abcdef", 6, 6, kEntryOverwrite, {"xy", PcKey::kEnter}, "xycdef", "xycdef", 0},
    {"Ins toggles to overwrite", "abcdef", 6, 6, 0, {PcKey::kInsert, "Z", PcKey::kEnter}, "Zbcdef", "Zbcdef", 0},
    {"upper-case field", "", 5, 5, kEntryUpperCase, {"ab1", PcKey::kEnter}, "AB1  ", "AB1  ", 0},
    {"left at the start beeps", "ab", 3, 3, 0, {PcKey::kLeft, PcKey::kEnter}, "ab ", "ab ", 1},
    {"right at the end beeps", "ab", 2, 2, kEntryOverwrite, {PcKey::kRight, PcKey::kRight, "x", PcKey::kEnter}, "ax",
     "ax", 1},
    {"auto-advance leaves at the end", "", 3, 3, kEntryAutoAdvance | kEntryOverwrite, {"abc"}, "abc", "abc", 0},
    {"backspace in insert mode closes up", "abcd", 4, 4, 0,
     {PcKey::kRight, PcKey::kRight, PcKey::kBackspace, PcKey::kEnter}, "acd ", "acd ", 0},
    {"backspace in overwrite mode blanks", "abcd", 4, 4, kEntryOverwrite,
     {PcKey::kRight, PcKey::kRight, PcKey::kBackspace, PcKey::kEnter}, "a cd", "a cd", 0},
    {"backspace at the start beeps", "ab", 2, 2, 0, {PcKey::kBackspace, PcKey::kEnter}, "ab", "ab", 1},
    {"del closes up", "abcd", 4, 4, 0, {PcKey::kDelete, PcKey::kEnter}, "bcd ", "bcd ", 0},
    {"del over blanks beeps", "ab", 4, 4, 0, {PcKey::kEnd, PcKey::kDelete, PcKey::kEnter}, "ab  ", "ab  ", 1},
    {"keypad star inserts a blank", "abc", 4, 4, 0, {PcKey::kKeypadStar, PcKey::kEnter}, " abc", " abc", 0},
    {"keypad star refused when the last position is not blank", "abcd", 4, 4, 0,
     {PcKey::kKeypadStar, PcKey::kEnter}, "abcd", "abcd", 1},
    {"ctrl-home blanks everything", "abcd", 4, 4, 0, {PcKey::kEnd, {PcKey::kHome, kModCtrl}, "z", PcKey::kEnter},
     "z   ", "z   ", 0},
    {"ctrl-end blanks to the end", "abcd", 4, 4, 0, {PcKey::kRight, {PcKey::kEnd, kModCtrl}, PcKey::kEnter}, "a   ",
     "a   ", 0},
    {"end goes after the last non-blank", "ab", 6, 6, 0, {PcKey::kEnd, "c", PcKey::kEnter}, "abc   ", "abc   ", 0},
    {"home goes back to the start", "ab", 6, 6, 0, {PcKey::kEnd, PcKey::kHome, "c", PcKey::kEnter}, "cab   ",
     "cab   ", 0},
    {"tab goes to the next multiple of eight", "", 12, 12, kEntryOverwrite, {PcKey::kTab, "t", PcKey::kEnter},
     "        t   ", "        t   ", 0},
    {"shift-tab goes back", "", 12, 12, kEntryOverwrite,
     {PcKey::kTab, "t", {PcKey::kTab, kModShift}, {PcKey::kTab, kModShift}, "s", PcKey::kEnter}, "s       t   ",
     "s       t   ", 0},
    {"ctrl-right and ctrl-left by words", "one two", 9, 9, kEntryOverwrite,
     {{PcKey::kRight, kModCtrl}, "T", {PcKey::kLeft, kModCtrl}, {PcKey::kLeft, kModCtrl}, "O", PcKey::kEnter},
     "One Two  ", "One Two  ", 0},
    {"ctrl-backslash switches case", "aB", 2, 2, 0,
     {{PcKey::kChar, kModCtrl, '\\'}, {PcKey::kChar, kModCtrl, '\\'}, PcKey::kEnter}, "Ab", "Ab", 0},
    {"ctrl-backslash beeps in upper-case fields", "AB", 2, 2, kEntryUpperCase,
     {{PcKey::kChar, kModCtrl, '\\'}, PcKey::kEnter}, "AB", "AB", 1},
    {"keypad minus and plus and shift-space type", "", 4, 4, 0,
     {PcKey::kKeypadMinus, PcKey::kKeypadPlus, {PcKey::kChar, kModShift, ' '}, "x", PcKey::kEnter}, "-+ x", "-+ x",
     0},
    {"esc after a change puts the text back and stays", "ab", 3, 3, 0, {"z", PcKey::kEsc, "q", PcKey::kEnter},
     "qab", "qab", 0},
    {"left-justify removes leading blanks", "  ab", 5, 5, kEntryLeftJustify, {PcKey::kEnter}, "ab   ", "ab   ", 0},
    {"a text longer than the field scrolls in its window", "abcdefgh", 8, 4, kEntryOverwrite,
     {PcKey::kEnd, PcKey::kEnd, "Z", PcKey::kEnter}, "abcdefgZ", "abcd", 0},
    {"other keys beep", "ab", 2, 2, 0, {{PcKey::kFunction, 0, 5}, PcKey::kEnter}, "ab", "ab", 1},
    {"down leaves forward as Enter does", "ab", 3, 3, 0, {"c", PcKey::kDown}, "cab", "cab", 0},
    {"end on the last visible position goes after the text", "abcdefgh", 8, 4, kEntryOverwrite,
     {PcKey::kRight, PcKey::kEnd, "X", PcKey::kHome, PcKey::kHome, "Y", PcKey::kEnter}, "YbcXefgh", "YbcX", 0},
    {"tab passing the end stops there", "", 10, 10, kEntryOverwrite, {PcKey::kTab, PcKey::kTab, "z", PcKey::kEnter},
     "         z", "         z", 0},
    {"tab passing the end leaves with auto-advance", "", 10, 10, kEntryOverwrite | kEntryAutoAdvance,
     {"a", PcKey::kTab, PcKey::kTab}, "a         ", "a         ", 0},
};

class EditStringTest : public testing::FormTest {};

// The rows build their variables and forms in one runtime, so what outlives a form has to be set
// or measured again for each row: the insert mode is set, and beeps are counted as a difference.
TEST_F(EditStringTest, KeyTable) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    const VariableRef pic = string_picture(c.width);
    const VariableRef variable = build.string_variable(static_cast<std::uint8_t>(c.length), c.initial);
    begin();
    entry(3, 20, pic, variable, c.flags);
    open();
    // The Ins row leaves overwrite mode on for the fields after it; without this reset, later rows
    // without kEntryOverwrite would replace instead of insert.
    entry_state(runtime).insert_mode = true;
    const int beeps = display.beeps;
    testing::play(keys, c.keys);
    op_accept(runtime);
    EXPECT_EQ(text_of(variable), c.stored);
    EXPECT_EQ(row_text(3, 20, c.width), c.shown);
    EXPECT_EQ(display.beeps - beeps, c.beeps);
    // A key left over means the field was left too early, for example by an auto-advance in a
    // field without that flag.
    EXPECT_EQ(keys.pending(), 0u);
  }
}

// The cell has the select colour 0x70 only while the field is edited and goes back to 0x07
// afterwards. The cursor changes from the insert shape to the normal one between the two key
// reads.
TEST_F(EditStringTest, EditsInTheSelectColourWithTheModeAsCursorShape) {
  const VariableRef variable = build.string_variable(4, "ab");
  const VariableRef pic = string_picture(4);
  begin();
  entry(2, 5, pic, variable);
  open();
  std::vector<platform::ScreenBuffer> seen;
  // Runs before each key read, so two keys give two snapshots: the wait for Ins and the wait for
  // Enter.
  keys.before_read = [&] { seen.push_back(screen); };
  testing::play(keys, {PcKey::kInsert, PcKey::kEnter});
  op_accept(runtime);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].at(1, 4).attribute, 0x70);
  EXPECT_EQ(seen[0].cursor_shape, platform::kCursorInsert);
  EXPECT_EQ(seen[1].cursor_shape, platform::kCursorNormal);
  EXPECT_EQ(screen.at(1, 4).attribute, 0x07);
  EXPECT_FALSE(entry_state(runtime).insert_mode);  // Ins holds for later fields too
}

// The x is refused with one beep, and the characters on either side of it join to 12.5.
TEST_F(EditStringTest, NumericVariableTakesOnlyNumberCharacters) {
  const VariableRef variable = build.real_variable();
  const VariableRef pic = string_picture(6);
  begin();
  entry(2, 5, pic, variable, kEntryOverwrite);
  open();
  const int beeps = display.beeps;
  testing::play(keys, {"1x2.5", PcKey::kEnter});
  std::vector<platform::ScreenBuffer> seen;
  keys.before_read = [&] { seen.push_back(screen); };
  op_accept(runtime);
  EXPECT_DOUBLE_EQ(number_of(variable), 12.5);
  EXPECT_EQ(display.beeps - beeps, 1);
  EXPECT_EQ(seen[0].cursor_shape, platform::kCursorTall);
}

TEST_F(EditStringTest, ANumberWhoseTextIsWiderThanTheFieldKeepsItsValueWhenLeftUnchanged) {
  // The field shows only the first characters of the number's text; passing it with Enter (or in
  // complete mode) must not store that cut text back.
  const double numbers[] = {123456789, 1234567.5, 0.000012345};
  for (const std::uint8_t flags : {std::uint8_t{0}, kEntryRequired}) {
    for (const double number : numbers) {
      SCOPED_TRACE(number);
      const VariableRef variable = build.real_variable();
      // The number goes straight into the variable through a descriptor opened for writing, before
      // the form is opened, so it does not count as something typed.
      ValueDescriptor target = describe_variable(runtime, variable, Access::kWrite);
      ValueDescriptor value = real_temp(number);
      convert_value(runtime, value, target);
      // The picture is 8 wide and 123456789 has nine digits: stored back from the screen, it would
      // become 12345678.
      const VariableRef pic = string_picture(8);
      begin();
      entry(2, 5, pic, variable, flags);
      open();
      keys.press(PcKey::kEnter);
      op_accept(runtime);
      EXPECT_DOUBLE_EQ(number_of(variable), number);
    }
  }
}

// Enter on the blank field starts the flash instead of leaving. The k ends the flash and is not
// typed; abc and Enter then complete the field. If k reached the editor, the text would begin with
// it.
TEST_F(EditStringTest, RequiredBlankFieldFlashesInItsSelectColour) {
  const VariableRef variable = build.string_variable(3);
  const VariableRef pic = string_picture(3);
  begin();
  entry(2, 5, pic, variable, kEntryRequired);
  open();
  std::vector<platform::ScreenBuffer> seen;
  keys.before_read = [&] { seen.push_back(screen); };
  testing::play(keys, {PcKey::kEnter, "k", "abc", PcKey::kEnter});
  op_accept(runtime);
  // The flash: solid blocks in the select colour, the cursor hidden, while it waits.
  ASSERT_GE(seen.size(), 2u);
  // seen[0] is the wait for the first Enter and seen[1] the wait for k, so the flash is in the
  // second snapshot.
  EXPECT_EQ(seen[1].at(1, 4), (platform::Cell{219, 0x70}));
  EXPECT_EQ(seen[1].cursor_shape, platform::kCursorHidden);
  EXPECT_EQ(text_of(variable), "abc");
}

// For a number, kEntryRequired goes by the value: the untouched long reads as 0, so Enter flashes
// as it does on a blank string. The k ends the flash, then 42 is accepted.
TEST_F(EditStringTest, RequiredNumberReadingAsZeroIsRefused) {
  const VariableRef variable = build.long_variable();
  const VariableRef pic = string_picture(4);
  begin();
  entry(2, 5, pic, variable, kEntryRequired | kEntryOverwrite);
  open();
  const int beeps = display.beeps;
  testing::play(keys, {PcKey::kEnter, "k", "42", PcKey::kEnter});
  op_accept(runtime);
  EXPECT_EQ(display.beeps - beeps, 1);  // the flash
  EXPECT_EQ(number_of(variable), 42);
}

// Column 90 lies past the right edge, so op_accept has to complete the field without a key, as
// none is queued. The variable keeps its text, padded to length 4.
TEST_F(EditStringTest, FieldStartingOffTheScreenIsPassed) {
  const VariableRef variable = build.string_variable(4, "ab");
  const VariableRef pic = string_picture(4);
  begin();
  entry(2, 90, pic, variable);
  open();
  op_accept(runtime);
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_EQ(text_of(variable), "ab  ");
}

// The same for a row past the bottom edge. The field still becomes the current one, so fn_field
// gives 1.
TEST_F(EditStringTest, FieldStartingBelowTheScreenIsPassed) {
  const VariableRef variable = build.string_variable(4, "ab");
  const VariableRef pic = string_picture(4);
  begin();
  entry(30, 5, pic, variable);
  open();
  op_accept(runtime);  // no key is read
  EXPECT_EQ(fn_field(runtime), 1);
  EXPECT_EQ(text_of(variable), "ab  ");
}

// Up drops the change as well as moving back: Delete has turned "two" into "wo ", and both the
// screen and the variable must read "two" again.
TEST_F(EditStringTest, UpPutsBackTheTextAndLeavesBackwards) {
  const VariableRef first = build.string_variable(3, "one");
  const VariableRef second = build.string_variable(3, "two");
  const VariableRef pic = string_picture(3);
  begin();
  entry(2, 5, pic, first);
  entry(3, 5, pic, second);
  open();
  testing::play(keys, {PcKey::kEnter});
  op_accept(runtime);
  // One op_accept takes all three keys: Up leaves field 2 backwards, the call goes on in field 1,
  // and Enter completes that one. Without the Enter it would still want a key.
  testing::play(keys, {PcKey::kDelete, PcKey::kUp, PcKey::kEnter});
  op_accept(runtime);
  EXPECT_EQ(row_text(3, 5, 3), "two");
  EXPECT_EQ(text_of(second), "two");
}

}  // namespace
}  // namespace qvx::screen

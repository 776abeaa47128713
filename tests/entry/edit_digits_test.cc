// The digit field editor through ACCEPT: numbers, dates and patterns, with the results in the
// variable and on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "entry/accept.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "tests/entry/accept_test_support.h"
#include "tests/picture/picture_test_pictures.h"

namespace qvx::screen {
namespace {

using platform::kModCtrl;
using platform::kModShift;
using platform::PcKey;
using testing::Step;

// Takes four cells, a sign and three digits: -42 shows as "- 42", and 9 as "   9" with the sign
// cell blank.
std::vector<std::uint8_t> signed_picture() {
  NumberPictureOptions options;
  options.integer_digits = 3;
  options.leading_sign = '-';
  return number_picture(options);
}

// Parses the text through date picture 1 and reads the resulting number, which is the day count.
// Text that does not start with a number gives 0 from strtod. The parsed string is a temporary,
// but it lives until strtod has returned.
double day_count(std::string_view text) { return std::strtod(picture_parse(date_picture(1), text).c_str(), nullptr); }

// Lets a table row name its picture as a plain value; picture_of builds the bytes when the case
// runs.
enum class Pic { kPrice, kChannel, kSigned, kMoney, kDate, kPhone };
std::vector<std::uint8_t> picture_of(Pic pic) {
  switch (pic) {
    case Pic::kPrice: return testing::price_picture();
    case Pic::kChannel: return testing::channel_picture();
    case Pic::kSigned: return signed_picture();
    case Pic::kMoney: return testing::money_picture();
    case Pic::kDate: return date_picture(1);
    case Pic::kPhone: return pattern_picture("(###) ###-####");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator lacks its case.
  return {};
}

// One row of the number table: initial is stored before the form opens, then the keys are played.
// The text in shown must fill the picture's whole width, blanks included, because it is compared
// with that many screen cells.
struct NumberCase {
  const char* name;
  Pic pic;
  double initial;
  std::uint8_t flags;
  std::vector<Step> keys;
  double stored;
  const char* shown;
  int beeps;
};

// In shift mode digits enter at the right of the integer part. For price, 1234 fills it and 56
// goes on into the decimals, giving 1234.56. In overwrite mode the cursor starts on the first
// digit: with 0012.34, three Rights reach the 2, and Ctrl-End zeroes from there, leaving 10. Left
// after 5 in a three-digit field moves to the tens, so 9 makes 095. A row without a final Enter
// expects its last key to leave the field; if it did not, the next read would throw.
const NumberCase kNumberCases[] = {
    {"shift mode types like a calculator", Pic::kPrice, 0, 0, {"12", PcKey::kEnter}, 12, "  12.00", 0},
    {"a full integer part goes on in the decimals", Pic::kPrice, 0, 0, {"123456", PcKey::kEnter}, 1234.56,
     "1234.56", 0},
    {"the group separator appears as the digits come in", Pic::kMoney, 0, 0, {"123456", PcKey::kEnter}, 1234.56,
     "$1,234.56", 0},
    {"the first digit clears the field", Pic::kPrice, 987.65, 0, {"4", PcKey::kEnter}, 4, "   4.00", 0},
    {"the point goes on in the decimals", Pic::kPrice, 0, 0, {"12.5", PcKey::kEnter}, 12.5, "  12.50", 0},
    {"overwrite mode: the point moves the digits to the integer part", Pic::kPrice, 0, kEntryOverwrite,
     {"12.5", PcKey::kEnter}, 12.5, "  12.50", 0},
    {"a point without decimal places keeps the cursor", Pic::kChannel, 0, 0, {"1.2", PcKey::kEnter}, 12, " 12", 0},
    {"a point past the point beeps", Pic::kPrice, 0, 0, {"1.2.", PcKey::kEnter}, 1.2, "   1.20", 1},
    {"a full field without decimals refuses the digit", Pic::kChannel, 0, 0, {"1234", PcKey::kEnter}, 123, "123",
     1},
    {"auto-advance leaves a full field", Pic::kChannel, 0, kEntryAutoAdvance, {"123"}, 123, "123", 0},
    {"minus without a sign position beeps", Pic::kPrice, 5, 0, {"-", PcKey::kEnter}, 5, "   5.00", 1},
    {"minus makes the value negative and leaves", Pic::kSigned, 0, 0, {"42-"}, -42, "- 42", 0},
    {"keypad minus does the same", Pic::kSigned, 0, 0, {"7", PcKey::kKeypadMinus}, -7, "-  7", 0},
    {"plus makes it positive and leaves", Pic::kSigned, -9, 0, {"+"}, 9, "   9", 0},
    {"backspace in shift mode drops the last digit", Pic::kChannel, 0, 0, {"123", PcKey::kBackspace, PcKey::kEnter},
     12, " 12", 0},
    {"backspace in overwrite mode zeroes the digit before the cursor", Pic::kChannel, 456, kEntryOverwrite,
     {PcKey::kEnd, PcKey::kBackspace, PcKey::kEnter}, 406, "406", 0},
    {"ctrl-home clears the field", Pic::kChannel, 456, 0, {{PcKey::kHome, kModCtrl}, PcKey::kEnter}, 0, "  0", 0},
    {"ctrl-end zeroes from the cursor", Pic::kPrice, 12.34, kEntryOverwrite,
     {PcKey::kRight, PcKey::kRight, PcKey::kRight, {PcKey::kEnd, kModCtrl}, PcKey::kEnter}, 10, "  10.00", 0},
    {"esc after a change starts again", Pic::kChannel, 7, 0, {"3", PcKey::kEsc, PcKey::kEnter}, 7, "  7", 0},
    {"left and right move in overwrite mode", Pic::kChannel, 0, 0,
     {"5", PcKey::kLeft, "9", PcKey::kEnter}, 95, " 95", 0},
    {"right on the last position beeps", Pic::kChannel, 0, kEntryOverwrite,
     {PcKey::kEnd, PcKey::kRight, PcKey::kEnter}, 0, "  0", 1},
    {"right on the last position leaves with auto-advance", Pic::kChannel, 0, kEntryOverwrite | kEntryAutoAdvance,
     {PcKey::kEnd, "1"}, 1, "  1", 0},
    {"a blank counts as a zero", Pic::kChannel, 0, 0, {"1 ", PcKey::kEnter}, 10, " 10", 0},
    {"other keys beep", Pic::kChannel, 0, 0, {"x", PcKey::kEnter}, 0, "  0", 1},
    {"down leaves forward as Enter does", Pic::kChannel, 0, 0, {"42", PcKey::kDown}, 42, " 42", 0},
    {"home goes to the first digit in overwrite mode", Pic::kChannel, 123, kEntryOverwrite,
     {PcKey::kEnd, PcKey::kHome, "9", PcKey::kEnter}, 923, "923", 0},
    {"home goes to the last integer digit in shift mode", Pic::kChannel, 0, 0, {"5", PcKey::kHome, "6", PcKey::kEnter},
     56, " 56", 0},
    {"ins switches to overwrite from the first digit", Pic::kChannel, 0, 0,
     {PcKey::kInsert, "12", PcKey::kEnter}, 120, "120", 0},
};

// The runtime, display and key script last for a whole test, and run_field opens a new screen each
// time without closing the one before. State such as the beep count therefore carries over from
// case to case and has to be compared as a difference.
class EditDigitsTest : public testing::FormTest {
 protected:
  // One field at row 4, column 10 through `pic` over `variable`; `keys` played; ACCEPT once.
  void run_field(const std::vector<std::uint8_t>& pic, VariableRef variable, std::uint8_t flags,
                 const std::vector<Step>& steps) {
    const VariableRef picture_ref = picture(pic);
    begin();
    entry(4, 10, picture_ref, variable, flags);
    open();
    // Ins pressed in an earlier case changes this setting for good, so it is set again before each
    // run. True is what the tables call shift mode, unless an entry flag overrides it.
    entry_state(runtime).insert_mode = true;
    testing::play(keys, steps);
    op_accept(runtime);
    // A key left over means the field was completed earlier than the script intended, and it would
    // leak into the next case of the same test.
    EXPECT_EQ(keys.pending(), 0u);
  }
  // Goes through the runtime's conversion, so the test need not know how the variable stores its
  // number.
  void set_number(VariableRef ref, double value) {
    ValueDescriptor variable = describe_variable(runtime, ref, Access::kWrite);
    ValueDescriptor number = real_temp(value);
    convert_value(runtime, number, variable);
  }
};

// Each case gets a fresh variable, so nothing stored by one row can satisfy the next. The
// tolerance allows for decimals such as 1234.56 that have no exact binary form.
TEST_F(EditDigitsTest, NumberKeyTable) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.name);
    const VariableRef variable = build.real_variable();
    set_number(variable, c.initial);
    const int beeps = display.beeps;
    const std::vector<std::uint8_t> pic = picture_of(c.pic);
    run_field(pic, variable, c.flags, c.keys);
    EXPECT_NEAR(number_of(variable), c.stored, 1e-9);
    // The first byte of a compiled picture is its width in cells, which is how much of the row is
    // compared.
    EXPECT_EQ(row_text(4, 10, static_cast<int>(pic[0])), c.shown);
    EXPECT_EQ(display.beeps - beeps, c.beeps);
  }
}

TEST_F(EditDigitsTest, TheFieldIsEditedThroughTheEditingPicture) {
  const VariableRef variable = build.real_variable();
  NumberPictureOptions options;
  options.integer_digits = 3;
  options.blank_when_zero = true;
  std::vector<platform::ScreenBuffer> seen;
  // Copies the whole screen at each read, that is, while the field is being edited. The script has
  // one key, so there is exactly one copy.
  keys.before_read = [&] { seen.push_back(screen); };
  run_field(number_picture(options), variable, 0, {PcKey::kEnter});
  ASSERT_EQ(seen.size(), 1u);
  // The buffer counts from 0, so (3, 11) is row 4, column 12: the last of the three cells that
  // start at column 10.
  EXPECT_EQ(seen[0].at(3, 11).character, '0');  // zero shown as digits while edited
  EXPECT_EQ(seen[0].at(3, 11).attribute, 0x70);
  EXPECT_EQ(row_text(4, 10, 3), "   ");  // blank again afterwards
}

// run_field starts with insert mode on, so one Ins turns it off, and completing the field does not
// restore it.
TEST_F(EditDigitsTest, InsLeavesTheGlobalModeAsTheFieldWasLeft) {
  const VariableRef variable = build.real_variable();
  run_field(testing::channel_picture(), variable, 0, {PcKey::kInsert, PcKey::kEnter});
  EXPECT_FALSE(entry_state(runtime).insert_mode);
}

TEST_F(EditDigitsTest, OnlyInsChangesTheGlobalMode) {
  // The point, the arrows and a full integer part move entry into overwrite mode inside the field;
  // the later fields still start in the mode the user chose with Ins.
  const std::vector<std::vector<Step>> scripts = {
      {"12.5", PcKey::kEnter}, {"5", PcKey::kLeft, "9", PcKey::kEnter}, {"123456", PcKey::kEnter}};
  for (const std::vector<Step>& steps : scripts) {
    const VariableRef variable = build.real_variable();
    run_field(testing::price_picture(), variable, 0, steps);
    EXPECT_TRUE(entry_state(runtime).insert_mode);
  }
  const VariableRef variable = build.real_variable();
  // Two presses of Ins cancel out. The point that follows puts this field into overwrite mode, but
  // the global setting stays on.
  run_field(testing::price_picture(), variable, 0, {PcKey::kInsert, PcKey::kInsert, "1.5", PcKey::kEnter});
  EXPECT_TRUE(entry_state(runtime).insert_mode);
}

// The price picture has room for four integer digits and 123456.78 needs six, so the field shows
// seven asterisks.
TEST_F(EditDigitsTest, AValueTooWideForThePictureKeepsItsValueWhenLeftUnchanged) {
  // It is edited as zero; passed with Enter, or in complete mode, the variable keeps its value.
  for (const bool complete : {false, true}) {
    const VariableRef variable = build.real_variable();
    set_number(variable, 123456.78);
    const VariableRef picture_ref = picture(testing::price_picture());
    begin();
    entry(4, 10, picture_ref, variable);
    open();
    if (complete) {
      // Complete mode passes the field without a key, so none is queued on this branch.
      op_select(runtime);
    } else {
      keys.press(PcKey::kEnter);
    }
    op_accept(runtime);
    EXPECT_DOUBLE_EQ(number_of(variable), 123456.78);
    EXPECT_EQ(row_text(4, 10, 7), "*******");
  }
  const VariableRef variable = build.real_variable();
  set_number(variable, 123456.78);
  // A typed digit counts as a change. Editing starts from zero, so 5 replaces the whole value
  // instead of joining its digits.
  run_field(testing::price_picture(), variable, 0, {"5", PcKey::kEnter});
  EXPECT_DOUBLE_EQ(number_of(variable), 5);
  // Up shows it as it was shown before.
  const VariableRef first = build.real_variable();
  const VariableRef wide = build.real_variable();
  set_number(wide, 123456.78);
  const VariableRef picture_ref = picture(testing::price_picture());
  begin();
  entry(4, 10, picture_ref, first);
  entry(5, 10, picture_ref, wide);
  open();
  // The first op_accept takes the Enter in field 1. The second takes 9 in the wide field, Up,
  // which drops the 9 and brings the asterisks back, and the Enter that completes field 1.
  testing::play(keys, {PcKey::kEnter, "9", PcKey::kUp, PcKey::kEnter});
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(row_text(5, 10, 7), "*******");
  EXPECT_EQ(current().field(2).value(1), "*******");
}

TEST_F(EditDigitsTest, DecimalsOnlyAlwaysOverwriteAndInsGoesBackToTheFirstDigit) {
  NumberPictureOptions options;
  options.integer_digits = 0;
  options.places = 2;
  const VariableRef variable = build.real_variable();
  // Even with kEntryInsert the digits go in from the left: 25 makes .25, Ins returns to the first
  // decimal, and 3 replaces the 2, giving .35. Here Ins does not switch the global mode, which is
  // still on afterwards.
  run_field(number_picture(options), variable, kEntryInsert, {"25", PcKey::kInsert, "3", PcKey::kEnter});
  EXPECT_NEAR(number_of(variable), 0.35, 1e-9);
  EXPECT_TRUE(entry_state(runtime).insert_mode);
}

// Ctrl-Home turns 5 into 0, which counts as blank for a required number. The flash after Enter
// swallows k, and 8 is then typed into the same field.
TEST_F(EditDigitsTest, RequiredNumberHoldingZeroFlashesAfterStoring) {
  const VariableRef variable = build.real_variable();
  set_number(variable, 5);
  run_field(testing::channel_picture(), variable, kEntryRequired,
            {{PcKey::kHome, kModCtrl}, PcKey::kEnter, "k", "8", PcKey::kEnter});
  EXPECT_EQ(number_of(variable), 8);
}

// The text serves twice: it is what a plain string and the screen must hold, and day_count turns
// it into the number expected in the other variables.
struct DateCase {
  const char* name;
  std::uint8_t flags;
  std::vector<Step> keys;
  const char* text;  // what the date field holds afterwards
  int beeps;
};

// Month, day and year are groups of two digits, and a month below ten shows a blank first. In
// overwrite mode the slash after a lone 1 moves it to the second place, making 01. In the first
// tab row, 1 goes into the month, two Tabs reach the year for 26, and Shift-Tab returns to the day
// for 25. In the next row 1225 ends at the year, so Shift-Tab goes back to the day; 11 replaces
// 25, and 26 runs on into the year.
const DateCase kDateCases[] = {
    {"shift mode over every digit", 0, {"011590", PcKey::kEnter}, " 1/15/90", 0},
    {"shift mode beeps at a separator and goes on", 0, {"01/15/90", PcKey::kEnter}, " 1/15/90", 2},
    {"overwrite: a separator moves the group's digits right", kEntryOverwrite, {"1/15/90", PcKey::kEnter},
     " 1/15/90", 0},
    {"overwrite: tab goes to the next group", kEntryOverwrite,
     {"1", PcKey::kTab, PcKey::kTab, "26", {PcKey::kTab, kModShift}, "25", PcKey::kEnter}, " 1/25/26", 0},
    {"overwrite: shift-tab goes to the previous group", kEntryOverwrite,
     {"1225", {PcKey::kTab, kModShift}, "1126", PcKey::kEnter}, "12/11/26", 0},
    {"keypad plus leaves as Enter does", 0, {"122526", PcKey::kKeypadPlus}, "12/25/26", 0},
    {"an impossible date in a field that is not required is no date", 0, {"131590", PcKey::kEnter}, "  /  /  ", 0},
};

// Every script is played three times because the same keys must store a different form for each
// kind of variable. Beeps are compared only in the first run, since they come from the keys and
// the picture, not from what receives the value.
TEST_F(EditDigitsTest, DateKeyTableIntoEachKindOfVariable) {
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(c.name);
    const double expected = day_count(c.text);
    // A plain string keeps the picture's form.
    const VariableRef plain = build.string_variable(8);
    int beeps = display.beeps;
    run_field(date_picture(1), plain, c.flags, c.keys);
    EXPECT_EQ(text_of(plain), c.text);
    EXPECT_EQ(row_text(4, 10, 8), c.text);
    EXPECT_EQ(display.beeps - beeps, c.beeps);
    // A number receives the day count.
    const VariableRef number = build.real_variable();
    run_field(date_picture(1), number, c.flags, c.keys);
    EXPECT_EQ(number_of(number), expected);
    // A picture string formats the day count through its own picture.
    const VariableRef long_form = build.picture(date_picture(2));
    const VariableRef held = build.picture_string_variable(long_form);
    // The field is edited through date picture 1 while the variable carries picture 2, so the
    // stored text differs from the text typed.
    run_field(date_picture(1), held, c.flags, c.keys);
    EXPECT_EQ(text_of(held), picture_format(date_picture(2), expected));
  }
}

// Unlike the flash of a blank required field, this refusal beeps without swallowing a key. All six
// digits of 011590 reach the field; with the first one lost, the date would come out wrong.
TEST_F(EditDigitsTest, RequiredDateRefusesAnImpossibleDateAtEnter) {
  const VariableRef variable = build.string_variable(8);
  const int beeps = display.beeps;
  run_field(date_picture(1), variable, kEntryRequired, {"131590", PcKey::kEnter, "011590", PcKey::kEnter});
  EXPECT_EQ(display.beeps - beeps, 1);
  EXPECT_EQ(text_of(variable), " 1/15/90");
}

TEST_F(EditDigitsTest, TimesTypeLikeDates) {
  const VariableRef plain = build.string_variable(5);
  run_field(time_picture(2), plain, 0, {"0930", PcKey::kEnter});
  EXPECT_EQ(text_of(plain), "09:30");
  const VariableRef required = build.string_variable(5);
  const int beeps = display.beeps;
  run_field(time_picture(2), required, kEntryRequired, {"2561", PcKey::kEnter, "1200", PcKey::kEnter});
  // One beep covers the whole refusal, though both hour and minute are out of range. The field
  // then takes 1200 from its start.
  EXPECT_EQ(display.beeps - beeps, 1);  // 25:61 is no time
  EXPECT_EQ(text_of(required), "12:00");
}

// E skips the two decimals still untyped and moves to the exponent, so the keys read as 2.00 times
// 10 to the power 3.
TEST_F(EditDigitsTest, ExponentNumbersGoToTheExponentOnE) {
  const VariableRef variable = build.real_variable();
  run_field(exponent_picture(1, 2, 2), variable, 0, {"2", "E", "03", PcKey::kEnter});
  EXPECT_NEAR(number_of(variable), 2000, 1e-9);
}

// With a number picture the flag changes nothing: the string keeps the two leading blanks that
// right-aligned digits leave.
TEST_F(EditDigitsTest, LeftJustifyIsForStringPicturesOnly) {
  const VariableRef variable = build.string_variable(7);
  run_field(testing::price_picture(), variable, kEntryLeftJustify, {"12", PcKey::kEnter});
  EXPECT_EQ(text_of(variable), "  12.00");
}

// Ten digits fill the ten # places of a 14-character pattern. The cursor steps over the brackets,
// blank and dash, so they are not typed.
TEST_F(EditDigitsTest, PatternDigitsSkipTheLiterals) {
  const VariableRef variable = build.string_variable(14);
  run_field(pattern_picture("(###) ###-####"), variable, kEntryOverwrite, {"5551234567", PcKey::kEnter});
  EXPECT_EQ(text_of(variable), "(555) 123-4567");
}

TEST_F(EditDigitsTest, ExitKeyLeavesTheTypedDateOnScreenOnly) {
  const VariableRef variable = build.string_variable(8, "12/25/26");
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  run_field(date_picture(1), variable, kEntryRequired, {"0115", {PcKey::kEnter, kModCtrl}});
  EXPECT_EQ(text_of(variable), "12/25/26");
  // The first digit cleared the old date, and the four digits shifted in from the right fill the
  // day and year, leaving the month blank. The exit key is accepted with the required date
  // incomplete, since nothing is stored in the variable.
  EXPECT_EQ(current().field(1).value(1), "  /01/15");
}

TEST_F(EditDigitsTest, UpDropsTheChanges) {
  const VariableRef first = build.real_variable();
  const VariableRef second = build.real_variable();
  set_number(second, 3);
  const VariableRef pic = picture(testing::channel_picture());
  begin();
  entry(4, 10, pic, first);
  entry(5, 10, pic, second);
  open();
  // The first op_accept takes only the first Enter. The second starts in field 2 with 99, and Up
  // throws that away before the last Enter completes field 1.
  testing::play(keys, {PcKey::kEnter, "99", PcKey::kUp, PcKey::kEnter});
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(number_of(second), 3);
  EXPECT_EQ(row_text(5, 10, 3), "  3");
}

TEST_F(EditDigitsTest, FieldPastTheRowEndIsPassed) {
  const VariableRef variable = build.real_variable();
  const VariableRef pic = picture(testing::price_picture());
  begin();
  // The price picture is 7 cells wide and would need columns 76 to 82, past the end of the row. No
  // key is queued, so op_accept must return without editing the field.
  entry(4, 76, pic, variable);
  open();
  op_accept(runtime);
  EXPECT_EQ(keys.pending(), 0u);
}

}  // namespace
}  // namespace qvx::screen

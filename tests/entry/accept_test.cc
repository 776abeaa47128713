/*
 * Drives ACCEPT through forms of entry fields with a scripted keyboard and checks which field ends
 * the call, what reaches the variables and what stays on the screen. A test builds a form, opens
 * it and queues its keys before calling op_accept, because a read on an empty script throws. An
 * empty script is therefore a check in itself: an op_accept that returns with nothing queued has
 * read no key. FIELD() and PENDINGFIELD() tell where control stands between calls, while SELECT,
 * exit keys, repeat groups and back variables change where it goes next.
 */
#include "entry/accept.h"

#include <gtest/gtest.h>

#include "core/errors/fatal_error.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "help/help_file.h"
#include "screen/screen_statements.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;

// The variables are members so that a test can read them after three_fields has built them. Tests
// with a layout of their own assign them again or use locals.
class AcceptTest : public testing::FormTest {
 protected:
  // Three string fields of 5 on rows 2, 3, 4 over variables a, b, c.
  void three_fields(std::uint8_t second_flags = 0) {
    const VariableRef pic = string_picture(5);
    a = build.string_variable(5, "one");
    b = build.string_variable(5, "two");
    c = build.string_variable(5, "three");
    begin();
    entry(2, 10, pic, a);
    entry(3, 10, pic, b, second_flags);
    entry(4, 10, pic, c);
    open();
  }
  // Declaring field() here hides FormTest::field, which builds a field from a picture and a
  // variable, so a test that needs that one has to write FormTest::field.
  int field() { return fn_field(runtime); }
  int pending() { return fn_pendingfield(runtime); }
  VariableRef a = kNoVariable, b = kNoVariable, c = kNoVariable;
};

// Typed text goes in before the old text: x into "one  " gives "xone ", with one trailing blank
// giving way. Down completes field 2 forward, just as Enter completed field 1.
TEST_F(AcceptTest, ReturnsAfterEachFieldCompletedForward) {
  three_fields();
  EXPECT_EQ(pending(), 1);
  keys.type("x");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
  EXPECT_EQ(pending(), 2);
  EXPECT_EQ(text_of(a), "xone ");
  keys.press(PcKey::kDown);
  op_accept(runtime);
  EXPECT_EQ(field(), 2);
  EXPECT_EQ(row_text(2, 10, 5), "xone ");
}

// FAIL() is reached only if op_accept returns. Both field functions give 0 while no screen is open
// instead of failing as ACCEPT does.
TEST_F(AcceptTest, WithoutAScreenIsFatal) {
  try {
    op_accept(runtime);
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kNoOpenScreen);
  }
  EXPECT_EQ(field(), 0);
  EXPECT_EQ(pending(), 0);
}

// Going back does not return to the caller. The third op_accept takes both Ups and the Enter,
// moving 3 to 2 to 1, and returns only when field 1 is completed.
TEST_F(AcceptTest, UpGoesBackToTheLastVisitedFieldInsideAccept) {
  three_fields();
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  // Field 3: Up goes back to 2, Up again to 1, then Enter completes 1.
  keys.press(PcKey::kUp);
  keys.press(PcKey::kUp);
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
}

TEST_F(AcceptTest, RunningOffTheFrontBeepsAndStaysOnFieldOne) {
  three_fields();
  keys.press(PcKey::kUp);
  keys.press(PcKey::kEnter);
  // Queueing keys does not touch the display, so this count still excludes the beep for Up, and
  // only the difference is checked.
  const int beeps = display.beeps;
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
  EXPECT_EQ(display.beeps, beeps + 1);
}

// The loop completes fields 1, 2 and 3. The fourth call starts over at field 1 with the screen
// still open, so completing the last field does not close the form.
TEST_F(AcceptTest, AfterTheLastFieldTheFirstComesAgain) {
  three_fields();
  for (int n = 0; n < 3; ++n) {
    keys.press(PcKey::kEnter);
    op_accept(runtime);
  }
  EXPECT_EQ(field(), 3);
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
}

TEST_F(AcceptTest, SelectChoosesTheNextFieldAndUnmarksTheFieldsBetween) {
  three_fields();
  for (int n = 0; n < 3; ++n) {
    keys.press(PcKey::kEnter);
    op_accept(runtime);  // every field visited, field 3 completed last
  }
  op_select(runtime, build.long_constant(1));
  EXPECT_EQ(pending(), 1);
  EXPECT_TRUE(current().field(1).visited);
  EXPECT_FALSE(current().field(2).visited);
  EXPECT_TRUE(current().field(3).visited);
  // Relative: 0xC000 - 1 is the field FIELD() names minus one.
  op_select(runtime, build.long_constant(-16384 - 1));
  // SELECT moves the pending field, not the one last completed. FIELD() is still 3 here, so the
  // relative form gives 3 - 1 = 2 although field 1 was pending just before.
  EXPECT_EQ(pending(), 2);
}

// The second op_accept covers everything from Ctrl-Home on. The refused Enter does not return, the
// flash swallows q, and typing resumes in the blank field, so the variable gets "ok   " with no q
// in it.
TEST_F(AcceptTest, RequiredBlankFieldFlashesAndStays) {
  three_fields(kEntryRequired);
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  keys.press(PcKey::kHome, platform::kModCtrl);  // blank the text
  keys.press(PcKey::kEnter);                      // refused: flash
  keys.type("q");                                 // the key the flash waits for
  keys.type("ok");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 2);
  EXPECT_EQ(text_of(b), "ok   ");
}

TEST_F(AcceptTest, ExitKeyLeavesTheTextOnScreenButNotInTheVariable) {
  three_fields();
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  keys.type("zz");
  keys.press(PcKey::kEnter, platform::kModCtrl);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
  EXPECT_EQ(engine().keycode, keys::kCtrlEnter);
  // The text lives in three places: the variable, the screen row and the screen's own copy of the
  // field. The exit key leaves "zzone" in the last two only, so a procedure that wants it in the
  // variable has to call op_update.
  EXPECT_EQ(text_of(a), "one  ");
  EXPECT_EQ(row_text(2, 10, 5), "zzone");
  EXPECT_EQ(current().field(1).value(1), "zzone");
  op_update(runtime);  // UPDATE copies it
  EXPECT_EQ(text_of(a), "zzone");
}

TEST_F(AcceptTest, CompleteModePassesEveryFieldAndStopsAtARequiredBlankOne) {
  three_fields(kEntryRequired);
  ValueDescriptor second = describe_variable(runtime, b, Access::kWrite);
  // The variable is blanked in place after the form was opened. All 5 bytes are filled because
  // that is its whole length, and field 2 then counts as blank when complete mode reaches it.
  std::fill(second.address, second.address + 5, ' ');
  // Without a field number, op_select starts complete mode. It also sets the key code to 0, so a
  // code left by an earlier key does not carry over into the pass.
  op_select(runtime);
  EXPECT_EQ(engine().keycode, 0);
  op_accept(runtime);  // field 1 passes without a key
  EXPECT_EQ(field(), 1);
  EXPECT_EQ(keys.pending(), 0u);
  // These keys are queued only now, so that the call above ran on an empty script and would have
  // thrown had field 1 asked for a key.
  keys.type("k");  // the flash of field 2 waits for a key
  keys.type("B");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 2);
  EXPECT_FALSE(current().complete);
  EXPECT_EQ(text_of(b), "B    ");
}

TEST_F(AcceptTest, ExitFlagIsClearedSoCompleteModeChecksRequiredFields) {
  // A form's Ctrl-Enter: the exit key ends field 1, then SELECT the field and SELECT().
  three_fields(kEntryRequired);
  ValueDescriptor second = describe_variable(runtime, b, Access::kWrite);
  std::fill(second.address, second.address + 5, ' ');
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  keys.press(PcKey::kEnter, platform::kModCtrl);
  op_accept(runtime);
  EXPECT_TRUE(entry_state(runtime).exit_flag);
  op_select(runtime, build.long_constant(1));
  op_select(runtime);
  // This is read after both selects, so it fixes the state in which complete mode starts, not
  // which of the two calls cleared the flag.
  EXPECT_FALSE(entry_state(runtime).exit_flag);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
  // The blank required field 2 flashes instead of passing, and complete mode ends.
  keys.type("k");
  keys.type("B");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 2);
  EXPECT_FALSE(current().complete);
  EXPECT_EQ(text_of(b), "B    ");
  EXPECT_EQ(keys.pending(), 0u);
}

// No key is queued, so all three fields must pass unattended. Complete mode is already off when
// the third call returns, without waiting for a fourth.
TEST_F(AcceptTest, CompleteModeEndsAfterTheLastField) {
  three_fields();
  op_select(runtime);
  for (int n = 1; n <= 3; ++n) {
    op_accept(runtime);
    EXPECT_EQ(field(), n);
  }
  EXPECT_FALSE(current().complete);
}

TEST_F(AcceptTest, ControlPointGivesControlOnEscInTheFirstEditableField) {
  const VariableRef pic = string_picture(4);
  a = build.string_variable(4, "abcd");
  begin();
  entry(1, 1, kNoVariable, kNoVariable);  // field 1: a control point
  entry(2, 1, pic, a);
  open();
  op_accept(runtime);  // the control point returns at once
  EXPECT_EQ(field(), 1);
  // The control point stays unvisited, yet Esc in field 2 still hands control to it. The key code
  // is what tells the procedure that it got there by Esc and not on the way forward.
  EXPECT_FALSE(current().field(1).visited);
  keys.press(PcKey::kEsc);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
  EXPECT_EQ(engine().keycode, keys::kEsc);
}

TEST_F(AcceptTest, BackFieldVariableNamesWhereUpGoes) {
  const VariableRef pic = string_picture(3);
  a = build.string_variable(3);
  b = build.string_variable(3);
  c = build.string_variable(3);
  const VariableRef back_to = build.short_variable();
  ValueDescriptor target = describe_variable(runtime, back_to, Access::kWrite);
  // Setting the first byte to 1 makes the short 1, since its low byte is stored first and the
  // other byte is zero.
  target.address[0] = 1;
  begin();
  entry(1, 1, pic, a);
  entry(2, 1, pic, b);
  entry(3, 1, pic, c, 0, back_to);
  open();
  op_select(runtime, build.long_constant(3));
  keys.press(PcKey::kUp);     // back to field 1, not visited, named by the variable
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(field(), 1);
}

TEST_F(AcceptTest, RepeatGroupWrapsToItsFirstFieldWithTheNextIndex) {
  const VariableRef pic = string_picture(3);
  const VariableRef index = build.short_variable();
  const VariableRef value = build.string_variable(3);
  begin();
  RepeatSpec spec;
  spec.rows = 3;
  spec.index_variable = index;
  spec.first_field = 1;
  spec.last_field = 1;
  spec.item_count = 1;
  const VariableRef group = form.repeat(item(5, 1), spec);
  entry(5, 1, pic, value, 0, kNoVariable, group);
  open();
  keys.type("r1");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(row_text(5, 1, 3), "r1 ");
  EXPECT_TRUE(current().wrapped);
  // One variable serves every index, so the text of index 1 is still in it: 2 typed before "r1 "
  // gives "2r1". Index 1 is drawn on row 5 and index 2 on row 6.
  keys.type("2");
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(value_as_long(runtime, index), 2);
  EXPECT_EQ(row_text(6, 1, 3), "2r1");
  // The next ACCEPT wraps to index 3; back from there goes to the group's last field at index 2.
  keys.press(PcKey::kEsc);
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(value_as_long(runtime, index), 2);
  // At the last index the group is left: the next field is past the end.
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(value_as_long(runtime, index), 3);
  EXPECT_FALSE(current().wrapped);
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(AcceptTest, SelectAfterARepeatGroupWrappedKeepsTheIndex) {
  // The procedure refuses the row just completed and selects its field again: the row is edited
  // again at the same index instead of the next one.
  const VariableRef pic = string_picture(3);
  const VariableRef index = build.short_variable();
  const VariableRef value = build.string_variable(3);
  begin();
  RepeatSpec spec;
  spec.rows = 3;
  spec.index_variable = index;
  spec.first_field = 1;
  spec.last_field = 1;
  spec.item_count = 1;
  const VariableRef group = form.repeat(item(5, 1), spec);
  entry(5, 1, pic, value, 0, kNoVariable, group);
  open();
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  // The index is read after the first pass rather than written as a number, because the point is
  // that the second pass leaves it unchanged.
  const std::int32_t row = value_as_long(runtime, index);
  op_select(runtime, build.long_constant(0));  // FIELD() itself
  keys.press(PcKey::kEnter);
  op_accept(runtime);
  EXPECT_EQ(value_as_long(runtime, index), row);
  EXPECT_EQ(field(), 1);
}

TEST_F(AcceptTest, TheFieldsNameIsTheHelpTopicAndTheScreensWithoutOne) {
  const VariableRef pic = string_picture(3);
  a = build.string_variable(3);
  b = build.string_variable(3);
  const VariableRef field_topic = build.string_constant("MAKE");
  const VariableRef screen_topic = build.string_constant("FORM");
  ScreenSpec spec;
  spec.help_topic = screen_topic;
  // begin() would pass an empty ScreenSpec, so the screen is started directly to give it a topic.
  screen_ref = form.begin_screen(spec);
  FieldSpec named = FormTest::field(pic, a);
  named.help_topic = field_topic;
  form.entry_field(item(1, 1), named);
  entry(2, 1, pic, b);
  open();
  std::vector<std::string> shown;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view topic) { shown.emplace_back(topic); };
  // F1 shows help without completing the field, so each op_accept uses up one F1 and the Enter
  // after it. The 1 in the character place is the number of the function key.
  testing::play(keys, {{PcKey::kFunction, 0, 1}, PcKey::kEnter, {PcKey::kFunction, 0, 1}, PcKey::kEnter});
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(shown, (std::vector<std::string>{"MAKE", "FORM"}));
}

TEST_F(AcceptTest, AFieldWithoutATopicOnAScreenWithoutOneHasTheDefaultTopic) {
  // Never the topic of the field worked on before: with the default topic blank, F1 is a key.
  const VariableRef pic = string_picture(3);
  a = build.string_variable(3);
  b = build.string_variable(3);
  const VariableRef field_topic = build.string_constant("MAKE");
  screen_ref = form.begin_screen(ScreenSpec{});
  FieldSpec named = FormTest::field(pic, a);
  named.help_topic = field_topic;
  form.entry_field(item(1, 1), named);
  entry(2, 1, pic, b);
  open();
  std::vector<std::string> shown;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view topic) { shown.emplace_back(topic); };
  testing::play(keys, {{PcKey::kFunction, 0, 1}, PcKey::kEnter, {PcKey::kFunction, 0, 1}, PcKey::kEnter});
  op_accept(runtime);
  // Taken between the two calls, so that only the F1 pressed in the second field is counted.
  const int beeps = display.beeps;
  op_accept(runtime);
  EXPECT_EQ(shown, (std::vector<std::string>{"MAKE"}));
  EXPECT_EQ(display.beeps - beeps, 1);  // F1 is a key the string field does not take
}

TEST_F(AcceptTest, AScreenWithoutATopicMakesTheDefaultTopicCurrentWhenItOpensAndWhenItIsUncovered) {
  help_name(runtime, "", std::string_view("GENERAL"));
  const VariableRef pic = string_picture(3);
  a = build.string_variable(3);
  screen_ref = form.begin_screen(ScreenSpec{});
  entry(1, 1, pic, a);
  engine().help_topic = "OLD     ";
  open();
  // Topics are held padded with blanks to eight characters, so the seven letters of GENERAL are
  // followed by one blank.
  EXPECT_EQ(engine().help_topic, "GENERAL ");
  engine().help_topic = "MAKE    ";
  open();
  screen_close(runtime);
  EXPECT_EQ(engine().help_topic, "GENERAL ") << "the screen uncovered has no topic of its own";
}

}  // namespace
}  // namespace qvx::screen

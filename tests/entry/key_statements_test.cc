/*
 * Runs the exit-key, ASK, KEYBOARD and BEEP operations directly on scripted keys, without an entry
 * form. They work on state shared through the runtime: the exit-key set, the last key code, the
 * exit flag and the switch for tones. The fixture installs the keyboard wait first, which also
 * takes over the start-up options, so a test that changes an option has to install it again before
 * the option counts.
 */
#include "entry/key_statements.h"

#include <gtest/gtest.h>

#include "core/errors/fatal_error.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/keyboard_wait.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;

class KeyStatementsTest : public testing::KeyboardTest {
 protected:
  KeyStatementsTest() { install_keyboard_wait(runtime); }
  VariableRef code(std::int32_t value) { return build.long_constant(value); }
  ExitKeySet& exit_keys() { return entry_state(runtime).exit_keys; }
};

TEST_F(KeyStatementsTest, ExitKeyRangesInEitherOrderAndSingleCodes) {
  op_exitkey(runtime, code(keys::f(10)), code(keys::f(2)));
  op_exitkey(runtime, code(keys::kCtrlEsc));
  EXPECT_TRUE(exit_keys().contains(keys::f(2)));
  EXPECT_TRUE(exit_keys().contains(keys::f(7)));
  EXPECT_TRUE(exit_keys().contains(keys::f(10)));
  EXPECT_FALSE(exit_keys().contains(keys::f(11)));
  EXPECT_TRUE(exit_keys().contains(keys::kCtrlEsc));
  EXPECT_FALSE(exit_keys().contains(keys::kCtrlEnter));
  // Two missing arguments empty the whole set, single codes included.
  op_exitkey(runtime, kNoVariable, kNoVariable);
  EXPECT_FALSE(exit_keys().contains(keys::kCtrlEsc));
}

TEST_F(KeyStatementsTest, SeventeenthRangeIsIgnored) {
  // Alt-A is the first range and Alt-P the sixteenth, which fills the set; Alt-Q is dropped
  // without an error.
  for (int n = 1; n <= 17; ++n) op_exitkey(runtime, code(keys::alt('A' + n - 1)));
  EXPECT_TRUE(exit_keys().contains(keys::alt('P')));   // the sixteenth
  EXPECT_FALSE(exit_keys().contains(keys::alt('Q')));  // the seventeenth
}

// A range that starts at 0 must not look like an unused slot, or the F1 added next would overwrite
// it and '5' would no longer match.
TEST_F(KeyStatementsTest, ARangeFromCodeZeroStillCounts) {
  op_exitkey(runtime, code(0), code('9'));
  EXPECT_TRUE(exit_keys().contains('5'));
  op_exitkey(runtime, code(keys::kF1));
  EXPECT_TRUE(exit_keys().contains('5'));  // the slot was not taken for free
}

TEST_F(KeyStatementsTest, KeycodeAndAsk) {
  keys.press(PcKey::kPageDown);
  op_ask(runtime);
  EXPECT_EQ(fn_keycode(runtime), keys::kPgDn);
}

TEST_F(KeyStatementsTest, AskSeesExitKeysAsEveryReadDoes) {
  op_exitkey(runtime, code(keys::kCtrlEnter));
  keys.press(PcKey::kEnter, platform::kModCtrl);
  op_ask(runtime);
  EXPECT_EQ(engine().keycode, keys::kCtrlEnter);
  EXPECT_TRUE(entry_state(runtime).exit_flag);
}

TEST_F(KeyStatementsTest, AskInTheIdleProcedureIsRefused) {
  // Gives ASK a key at once, so that if the refusal failed the test would reach FAIL instead of
  // waiting.
  runtime.faults.key_source = [](Runtime&) { return KeyEvent{false, kKeyEnter}; };
  CallFrame idle;
  idle.type = FRAME_IDLE;
  runtime.calls.frames.push_back(idle);
  try {
    op_ask(runtime);
    FAIL() << "ASK ran";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), kAskInIdleProcedure);
  }
}

TEST_F(KeyStatementsTest, KeyboardLooksWithoutTaking) {
  EXPECT_EQ(fn_keyboard(runtime), 0);
  keys.press(PcKey::kFunction, 0, 3);
  EXPECT_EQ(fn_keyboard(runtime), keys::f(3));
  EXPECT_EQ(key_read(runtime), keys::f(3));
}

TEST_F(KeyStatementsTest, BeepSoundsPausesAndSwitches) {
  op_beep(runtime);
  EXPECT_EQ(display.beeps, 1);
  op_beep(runtime, code(50), code(30));  // silent pause of 30 hundredths
  EXPECT_EQ(display.beeps, 1);
  EXPECT_EQ(clock.slept_ms, 300);
  // After (-1, 0) both the plain beep and the 440 tone stay silent, until (-5, 1) lets the next
  // beep sound. Neither switching call adds to the count itself.
  op_beep(runtime, code(-1), code(0));
  beep(runtime);
  op_beep(runtime, code(440), code(5));
  EXPECT_EQ(display.beeps, 1);
  op_beep(runtime, code(-5), code(1));
  beep(runtime);
  EXPECT_EQ(display.beeps, 2);
}

TEST_F(KeyStatementsTest, TonesOffAtStartUpSilenceBeeps) {
  runtime.options.tones = false;
  install_keyboard_wait(runtime);
  beep(runtime);
  EXPECT_EQ(display.beeps, 0);
}

TEST_F(KeyStatementsTest, InsertModeStartsFromTheStartUpSetting) {
  runtime.options.insert_mode = false;
  install_keyboard_wait(runtime);
  EXPECT_FALSE(entry_state(runtime).insert_mode);
}

}  // namespace
}  // namespace qvx::screen

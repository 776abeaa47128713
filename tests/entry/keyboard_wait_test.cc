/*
 * Checks how a wait for a key turns key words, idle time, help and exit keys, breaks and an end
 * signal into a returned code or a side effect. Tests script `keys` or set a request flag, call a
 * read, peek or wait function, then look at the result. What the calls share lives in the runtime:
 * the engine's keycode, and the entry state's exit flag and blanker. `screen` holds what the
 * program drew and `display.shown` what was last presented, so the two can differ while the
 * display is blanked.
 */
#include "entry/keyboard_wait.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;

class KeyboardWaitTest : public testing::KeyboardTest {
 protected:
  // Installed in the constructor so that the wait is in place before a test body queues its first
  // key.
  KeyboardWaitTest() { install_keyboard_wait(runtime); }
};

TEST_F(KeyboardWaitTest, TranslatesTheKeyAndKeepsItAsKeycode) {
  keys.press(PcKey::kLeft, platform::kModCtrl);
  EXPECT_EQ(key_read(runtime), keys::kCtrlLeft);
  EXPECT_EQ(engine().keycode, keys::kCtrlLeft);
}

// A key without a code must not come back as 0; the read goes on to the next word. Four queued
// entries therefore give two results, Ctrl-Enter and q, and the queue ends empty.
TEST_F(KeyboardWaitTest, KeysThatTranslateToZeroAreThrownAway) {
  keys.press(PcKey::kEsc, platform::kModAlt);
  keys.press(PcKey::kEnter, platform::kModCtrl);
  keys.push(0x1C0D, platform::kShiftCtrl);  // Ctrl alone with Enter's word
  keys.type("q");
  EXPECT_EQ(key_read(runtime), keys::kCtrlEnter);
  EXPECT_EQ(key_read(runtime), 'q');
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(KeyboardWaitTest, ShowsTheScreenBeforeWaiting) {
  // Written to the buffer alone. The read has to present it before it blocks, or the user would be
  // asked for a key on an out-of-date screen.
  screen.at(4, 9).character = 'X';
  keys.type("a");
  key_read(runtime);
  EXPECT_GE(display.presents, 1);
  EXPECT_EQ(display.shown.at(4, 9).character, 'X');
}

TEST_F(KeyboardWaitTest, BlanksAfterTheIdleTicksAndTheWakingKeyIsThrownAway) {
  runtime.options.blank_ticks = 182;  // ten seconds
  screen.at(0, 0) = {'K', 0x1F};
  screen.cursor_shape = platform::kCursorNormal;
  keys.idle();
  // The x wakes the display and is used up by that, so y is the first key the caller gets.
  keys.type("xy");
  EXPECT_EQ(key_read(runtime), 'y');
  // The first read waited no longer than the blanker's delay; once blanked, for ever.
  ASSERT_GE(keys.timeouts.size(), 2u);
  EXPECT_GT(keys.timeouts[0], 0);
  // At about 18.2 ticks a second, 182 ticks are 10,000 milliseconds; the bound leaves one more for
  // rounding up.
  EXPECT_LE(keys.timeouts[0], 10'001);
  EXPECT_EQ(keys.timeouts[1], -1);
  EXPECT_EQ(screen.at(0, 0), (platform::Cell{'K', 0x1F}));
  EXPECT_EQ(screen.cursor_shape, platform::kCursorNormal);
  EXPECT_FALSE(entry_state(runtime).blanker.blanked);
}

TEST_F(KeyboardWaitTest, BlankedDisplayIsBlackWithTheCursorHiddenAndTheBorderBlack) {
  runtime.options.blank_ticks = 18;
  screen.at(3, 3) = {'Z', 0x4E};
  screen.border_colour = 4;
  std::vector<platform::ScreenBuffer> shown_at_read;
  // Copies what is on the display just before the three reads: the normal screen before the idle
  // period, the black one before x arrives, and the restored one before y.
  keys.before_read = [&] { shown_at_read.push_back(display.shown); };
  keys.idle();
  keys.type("xy");
  EXPECT_EQ(key_read(runtime), 'y');
  ASSERT_EQ(shown_at_read.size(), 3u);
  EXPECT_EQ(shown_at_read[0].at(3, 3), (platform::Cell{'Z', 0x4E}));
  const platform::ScreenBuffer& blanked = shown_at_read[1];
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      // Attribute 0 is black on black, so the characters need no check. ASSERT stops at the first
      // wrong cell instead of reporting the whole screen.
      ASSERT_EQ(blanked.at(row, column).attribute, 0) << row << "," << column;
    }
  }
  EXPECT_EQ(blanked.cursor_shape, platform::kCursorHidden);
  EXPECT_EQ(blanked.border_colour, 0);
  EXPECT_EQ(shown_at_read[2].at(3, 3), (platform::Cell{'Z', 0x4E}));
  EXPECT_EQ(screen.border_colour, 4);
}

TEST_F(KeyboardWaitTest, NoBlankingWhenTheDelayIsZero) {
  runtime.options.blank_ticks = 0;
  keys.type("a");
  EXPECT_EQ(key_read(runtime), 'a');
  // One read with no time limit: a delay of zero must not turn into a timeout of zero, which would
  // blank at once.
  EXPECT_EQ(keys.timeouts, std::vector<int>{-1});
}

TEST_F(KeyboardWaitTest, HelpKeyShowsTheTopicAndTheWaitGoesOn) {
  std::vector<std::string> shown;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view topic) { shown.emplace_back(topic); };
  engine().help_topic = "MAKE";
  // F1 and then Shift-F1. Both ask for the current topic and neither is returned, so the handler
  // runs twice before m ends the wait.
  keys.press(PcKey::kFunction, 0, 1);
  keys.press(PcKey::kFunction, platform::kModShift, 1);
  keys.type("m");
  EXPECT_EQ(key_read(runtime), 'm');
  EXPECT_EQ(shown, (std::vector<std::string>{"MAKE", "MAKE"}));
}

TEST_F(KeyboardWaitTest, HelpKeyWithABlankTopicIsAKey) {
  int calls = 0;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view) { ++calls; };
  // A topic of blanks counts as none, so F1 is handed to the caller as a key and the handler stays
  // uncalled.
  engine().help_topic = "    ";
  keys.press(PcKey::kFunction, 0, 1);
  EXPECT_EQ(key_read(runtime), keys::kF1);
  EXPECT_EQ(calls, 0);
}

TEST_F(KeyboardWaitTest, ExitKeyComesBackAsEnterAndSetsTheExitFlagUntilAnotherKey) {
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  keys.press(PcKey::kEnter, platform::kModCtrl);
  keys.type("b");
  // The caller sees a plain Enter; the real key is found in the engine's keycode and the exit
  // flag. The next read clears the flag, so it has to be tested before another key is read.
  EXPECT_EQ(key_read(runtime), keys::kEnter);
  EXPECT_EQ(engine().keycode, keys::kCtrlEnter);
  EXPECT_TRUE(entry_state(runtime).exit_flag);
  EXPECT_EQ(key_read(runtime), 'b');
  EXPECT_FALSE(entry_state(runtime).exit_flag);
}

TEST_F(KeyboardWaitTest, PlainReadIgnoresExitKeysAndHelp) {
  entry_state(runtime).exit_keys.add(keys::kF1, keys::kF1);
  entry_state(runtime).show_help = [](Runtime&, std::string_view) { FAIL(); };
  engine().help_topic = "TOPIC";
  keys.press(PcKey::kFunction, 0, 1);
  EXPECT_EQ(key_read_plain(runtime), keys::kF1);
  EXPECT_FALSE(entry_state(runtime).exit_flag);
}

TEST_F(KeyboardWaitTest, BreakShowsTheStopScreenAndTheWaitGoesOn) {
  keys.push_break();
  // Used up by the stop screen. Without it the k would go there and the read would have no key
  // left.
  keys.press(PcKey::kEnter);  // continues at the Program Stop screen
  keys.type("k");
  EXPECT_EQ(key_read(runtime), 'k');
  EXPECT_FALSE(requests.break_request.load());
}

TEST_F(KeyboardWaitTest, BreakWhileBlankedWakesTheScreenFirst) {
  runtime.options.blank_ticks = 18;
  // With the stop screen off no key is needed to continue. The k is returned, not thrown away as a
  // waking key, because the break has already woken the display.
  runtime.faults.stop_screen_off = true;
  screen.at(0, 5) = {'W', 0x07};
  keys.idle();
  keys.push_break();
  keys.type("k");
  EXPECT_EQ(key_read(runtime), 'k');
  EXPECT_EQ(screen.at(0, 5), (platform::Cell{'W', 0x07}));
}

TEST_F(KeyboardWaitTest, EndSignalEndsTheProgram) {
  // No key is queued: the pending signal alone must end the wait, and it does so by an exception,
  // not by a key code.
  requests.end_signal.store(15);
  EXPECT_THROW(key_read(runtime), ProgramEnd);
}

TEST_F(KeyboardWaitTest, CoreWindowsGetTranslatedKeysAndBreaks) {
  keys.press(PcKey::kEsc, platform::kModCtrl);
  // Queued behind Ctrl-Esc, so it is reported second. This wait hands the break to its caller as
  // an event instead of showing the stop screen, and reporting it clears the request.
  keys.push_break();
  const KeyEvent first = wait_key_or_break(runtime);
  EXPECT_EQ(first.code, keys::kCtrlEsc);
  EXPECT_TRUE(wait_key_or_break(runtime).break_request);
  EXPECT_FALSE(requests.break_request.load());
}

// A peek result of 0 does not prove that the queue is empty. With Alt-Esc in front of p, the first
// peek removes Alt-Esc and still answers 0; the next one sees p and leaves it there for key_read.
TEST_F(KeyboardWaitTest, PeekLeavesTheKeyAndDropsKeysThatTranslateToZero) {
  EXPECT_EQ(key_peek(runtime), 0);
  keys.press(PcKey::kEsc, platform::kModAlt);
  keys.type("p");
  EXPECT_EQ(key_peek(runtime), 0);  // Alt-Esc taken out
  EXPECT_EQ(key_peek(runtime), 'p');
  EXPECT_EQ(key_peek(runtime), 'p');
  EXPECT_EQ(key_read(runtime), 'p');
  EXPECT_EQ(keys.pending(), 0u);
}

}  // namespace
}  // namespace qvx::screen

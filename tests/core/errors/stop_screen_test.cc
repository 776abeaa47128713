/*
 * Checks the stop screen, the polling for a break request and the translation of keyboard words
 * into key codes. show_stop_screen displays a centred message and waits until a key continues or
 * quits; quitting throws ProgramEnd after the screen underneath is restored. poll_break leads to
 * the same screen when the host's break_request flag is set, and clears the flag. Keys come from a
 * scripted source or, without one, from the platform keyboard through core_key_code.
 */
#include "core/errors/stop_screen.h"

#include <gtest/gtest.h>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "core/errors/text_window.h"
#include "tests/core/fault_test_host.h"

namespace qvx {
namespace {

using testing::FaultTestHost;

// The row is 1-based, but positions in the returned string count from 0, so column 36 is index 35.
std::string row_of(const platform::ScreenBuffer& screen, int row) {
  std::string text;
  for (int c = 0; c < platform::kScreenColumns; ++c) text += static_cast<char>(screen.at(row - 1, c).character);
  return text;
}

// Blanks, tabs and line ends around the message are stripped and at most 46 characters are kept.
// Ten characters start at column 36, with 35 cells on both sides; with eleven, the odd cell goes
// to the left, so they start at 36 too.
TEST(StopScreen, CentresTheMessageAndThePrompt) {
  const struct {
    std::string message;
    int column;
    std::string shown;
  } cases[] = {
      {"Ctrl-Break", 36, "Ctrl-Break"},
      {std::string(60, 'M'), 18, std::string(46, 'M')},
      {"   LEFT BLANKS\t\r\n", 36, "LEFT BLANKS"},
      {"'NO REASON'", 36, "'NO REASON'"},
  };
  for (const auto& c : cases) {
    FaultTestHost t;
    t.script_key_codes({kKeyEnter});
    show_stop_screen(t.runtime, c.message);
    ASSERT_EQ(t.screens_at_wait.size(), 1u);
    const platform::ScreenBuffer& shown = t.screens_at_wait[0];
    const std::string message_row = row_of(shown, 13);
    EXPECT_EQ(message_row.substr(static_cast<std::size_t>(c.column - 1), c.shown.size()), c.shown) << c.message;
    // The cell left of the message must be blank, which catches text that starts too early.
    EXPECT_EQ(message_row[static_cast<std::size_t>(c.column - 2)], ' ') << c.message;
    EXPECT_EQ(row_of(shown, 15).substr(18, 44), "Press Esc to quit program, Enter to continue");
    EXPECT_NE(row_of(shown, 10).find(" Program Stop  Version 2.1 Release 2107 "), std::string::npos);
    EXPECT_EQ(shown.at(12, 30).attribute, kWindowColour);
  }
}

TEST(StopScreen, EnterOrCtrlEnterContinuesOtherKeysSoundTheTone) {
  // The braces turn the key constants into int, so that the list has one element type.
  for (int key : {int{kKeyEnter}, int{kKeyCtrlEnter}}) {
    FaultTestHost t;
    t.host.screen.fill(platform::Cell{'#', 0x07});
    const platform::ScreenBuffer before = t.host.screen;
    t.script_key_codes({'x', kKeyF1, key});
    show_stop_screen(t.runtime, "STOP");
    // The two other keys keep the screen open and sound one tone apiece; the third ends the wait.
    EXPECT_EQ(t.screens_at_wait.size(), 3u);
    EXPECT_EQ(t.host.display.beeps, 2);
    EXPECT_EQ(row_of(t.host.screen, 13), row_of(before, 13));
  }
}

TEST(StopScreen, QuitKeysAndAFurtherBreakEndTheProgram) {
  for (int key : {int{kKeyEsc}, int{kKeyCtrlEsc}, int{kKeyCtrlQ}, testing::kBreak}) {
    FaultTestHost t;
    t.script_key_codes({key});
    try {
      show_stop_screen(t.runtime, "STOP");
      FAIL() << key;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_code(), 0);
      EXPECT_EQ(end.code(), kErrorControlBreakAbort);
    }
    EXPECT_EQ(t.runtime.error_code, kErrorControlBreakAbort);
    // The row is blank again although the function was left by an exception.
    EXPECT_EQ(row_of(t.host.screen, 13), std::string(80, ' '));
  }
}

// With stop_screen_off set, the break request is still cleared, so it does not remain pending.
TEST(StopScreen, OptionCSkipsTheScreen) {
  FaultTestHost t;
  t.script_key_codes({});
  t.runtime.faults.stop_screen_off = true;
  show_stop_screen(t.runtime, "STOP");
  t.host.requests.break_request = true;
  poll_break(t.runtime);
  EXPECT_TRUE(t.screens_at_wait.empty());
  EXPECT_FALSE(t.host.requests.break_request.load());
}

TEST(StopScreen, PollBreakActsOnlyOnARequest) {
  FaultTestHost t;
  int wakes = 0;
  t.runtime.faults.wake_screen = [&](Runtime&) { ++wakes; };
  t.script_key_codes({kKeyEnter});
  // No request is set yet, so the scripted Enter must still be there for the second poll.
  poll_break(t.runtime);
  EXPECT_TRUE(t.screens_at_wait.empty());
  t.host.requests.break_request = true;
  poll_break(t.runtime);
  ASSERT_EQ(t.screens_at_wait.size(), 1u);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(row_of(t.screens_at_wait[0], 13).substr(35, 10), "Ctrl-Break");
  EXPECT_FALSE(t.host.requests.break_request.load());
}

TEST(StopScreen, PlatformKeyboardKeys) {
  FaultTestHost t;
  t.use_platform_keyboard();
  // The low byte 0x78 is the letter x, which is refused with a tone before Ctrl-Enter continues.
  t.host.keyboard.push(0x2D78);
  t.host.keyboard.push(testing::kWordCtrlEnter);
  show_stop_screen(t.runtime, "STOP");
  EXPECT_EQ(t.host.display.beeps, 1);
  t.host.keyboard.push(testing::kWordCtrlQ, platform::kShiftCtrl);
  EXPECT_THROW(show_stop_screen(t.runtime, "STOP"), ProgramEnd);
  t.host.keyboard.push(testing::kWordEsc, platform::kShiftCtrl);
  EXPECT_THROW(show_stop_screen(t.runtime, "STOP"), ProgramEnd);
}

// The low byte of a word is the character and the high byte the scan code. Word 0x011B gives three
// codes depending on the shift state. With a low byte of 0 the scan code decides: 0x3B00 is F1,
// while 0x4800 has no code of its own.
TEST(KeyWait, CoreKeyTranslation) {
  const struct {
    std::uint16_t word;
    std::uint8_t shift;
    int code;
  } cases[] = {
      {0x011B, 0, kKeyEsc},
      {0x011B, platform::kShiftCtrl, kKeyCtrlEsc},
      {0x011B, platform::kShiftLeft, kKeyShiftEsc},
      {0x1C0D, 0, kKeyEnter},
      {0xE00D, 0, kKeyEnter},
      {0x1C0D, platform::kShiftCtrl, kKeyCtrlEnter},
      {0x1C0A, platform::kShiftCtrl, kKeyCtrlEnter},
      {0x1011, platform::kShiftCtrl, kKeyCtrlQ},
      {0x1E61, 0, 'a'},
      {0x1E41, platform::kShiftLeft, 'A'},
      {0x3B00, 0, kKeyF1},
      {0x4800, 0, kKeyUnlisted},
      {0x48E0, 0, kKeyUnlisted},
      {0x0082, 0, 0x82},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core_key_code(platform::KeyStroke{c.word, c.shift}), c.code) << std::hex << c.word;
  }
  // Upper-casing changes letters and leaves codes such as kKeyEsc as they are.
  EXPECT_EQ(upper_case_key('r'), 'R');
  EXPECT_EQ(upper_case_key('R'), 'R');
  EXPECT_EQ(upper_case_key(kKeyEsc), kKeyEsc);
}

// Here a missing key means continue, whereas the critical error window aborts in the same
// situation.
TEST(StopScreen, AKeyboardThatDeliversNothingLetsTheProgramGoOn) {
  FaultTestHost t;
  t.use_platform_keyboard();
  show_stop_screen(t.runtime, "STOP");
  EXPECT_EQ(t.runtime.error_code, 0);
}

}  // namespace
}  // namespace qvx

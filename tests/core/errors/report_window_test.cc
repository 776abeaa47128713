/*
 * Checks the window that shows fatal reports: its scrolling text, its pauses and the screen
 * underneath. A ReportWindow keeps eight rows of 59 characters between writes, with new text
 * entering at the bottom. A write puts back the covered screen before it returns, so tests read
 * the kept text through text_lines and the visible window through the screens recorded at key
 * waits. Text that no key press has confirmed stays unacknowledged until show_unacknowledged
 * displays it.
 */
#include "core/errors/report_window.h"

#include <gtest/gtest.h>

#include "core/errors/text_window.h"
#include "tests/core/fault_test_host.h"

namespace qvx {
namespace {

using testing::FaultTestHost;

// Kept rows are 59 characters wide and blank-filled; resize would also cut a longer text.
std::string padded(std::string text) {
  text.resize(59, ' ');
  return text;
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  return text;
}

TEST(ReportWindow, WritesLinesAndRestoresTheScreenUnderIt) {
  FaultTestHost t;
  t.host.screen.fill(platform::Cell{'.', 0x07});
  const platform::ScreenBuffer before = t.host.screen;
  ReportWindow window;
  window.write(t.runtime, "FIRST\r\nSECOND\r\n");
  // Cell (9, 11) is row 10, column 12, where the first text row of the window begins.
  EXPECT_EQ(t.host.screen.at(9, 11), before.at(9, 11));
  EXPECT_TRUE(window.unacknowledged());
  const std::vector<std::string> lines = window.text_lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5], padded("FIRST"));
  EXPECT_EQ(lines[6], padded("SECOND"));
  // The break after SECOND has already opened a new row, so the bottom row is empty and the text
  // sits above it.
  EXPECT_EQ(lines[7], padded(""));
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      ASSERT_EQ(t.host.screen.at(row, column), before.at(row, column)) << row << "," << column;
    }
  }
}

// The 70 characters split into 59 and 11. Together with the open bottom row they push ONE up to
// index 4.
TEST(ReportWindow, TextPersistsBetweenReportsAndLongLinesWrap) {
  FaultTestHost t;
  ReportWindow window;
  window.write(t.runtime, "ONE\r\n");
  window.write(t.runtime, std::string(59, 'A') + std::string(11, 'B') + "\r\n");
  const std::vector<std::string> lines = window.text_lines();
  EXPECT_EQ(lines[4], padded("ONE"));
  EXPECT_EQ(lines[5], std::string(59, 'A'));
  EXPECT_EQ(lines[6], padded(std::string(11, 'B')));
}

TEST(ReportWindow, PausesAfterEveryEighthLine) {
  FaultTestHost t;
  t.script_key_codes({'x'});
  ReportWindow window;
  window.write(t.runtime, numbered_lines(10));
  ASSERT_EQ(t.screens_at_wait.size(), 1u);
  const platform::ScreenBuffer& shown = t.screens_at_wait[0];
  auto row_text = [&](int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += static_cast<char>(shown.at(row - 1, c - 1).character);
    return text;
  };
  // Offset 25 centres the 12 characters in 63 cells, with 25 before and 26 after.
  EXPECT_EQ(row_text(8, 10, 63).find("Program Halt"), 25u);
  EXPECT_EQ(row_text(10, 12, 6), "LINE 1");
  EXPECT_EQ(row_text(17, 12, 6), "LINE 8");
  EXPECT_EQ(row_text(18, 29, 25), "Press any key to continue");
  EXPECT_EQ(shown.at(17, 28).attribute, kErrorColour);
  // Two lines came after the pause: they are not acknowledged yet.
  EXPECT_TRUE(window.unacknowledged());
  const std::vector<std::string> lines = window.text_lines();
  EXPECT_EQ(lines[5], padded("LINE 9"));
  EXPECT_EQ(lines[6], padded("LINE 10"));
}

TEST(ReportWindow, OptionSSwitchesThePauseOff) {
  FaultTestHost t;
  // The empty script turns a wait into an exception, so a pause during the 20 lines would fail the
  // test.
  t.script_key_codes({});
  t.runtime.faults.report_pause = false;
  ReportWindow window;
  window.write(t.runtime, numbered_lines(20));
  EXPECT_TRUE(t.screens_at_wait.empty());
  window.show_unacknowledged(t.runtime);
  EXPECT_TRUE(t.screens_at_wait.empty());
}

TEST(ReportWindow, UnacknowledgedTextIsShownOnceMoreAtTheEnd) {
  FaultTestHost t;
  t.script_key_codes({'x'});
  ReportWindow window;
  window.show_unacknowledged(t.runtime);
  EXPECT_TRUE(t.screens_at_wait.empty());
  window.write(t.runtime, "ERROR CODE:35 RECORD NOT FOUND\r\n");
  window.show_unacknowledged(t.runtime);
  ASSERT_EQ(t.screens_at_wait.size(), 1u);
  // Cell (15, 11) is row 16, column 12: the line stands one row above the empty bottom row.
  EXPECT_EQ(t.screens_at_wait[0].at(15, 11).character, 'E');
  EXPECT_FALSE(window.unacknowledged());
  window.show_unacknowledged(t.runtime);
  EXPECT_EQ(t.screens_at_wait.size(), 1u);
}

TEST(ReportWindow, PauseReadsThePlatformKeyboardWithoutAKeySource) {
  FaultTestHost t;
  t.use_platform_keyboard();
  t.host.keyboard.push(testing::kWordEnter);
  ReportWindow window;
  window.write(t.runtime, numbered_lines(8));
  // The pause has taken the key from the keyboard. Nothing follows the eighth line, so the text
  // counts as acknowledged.
  EXPECT_EQ(t.host.keyboard.pending(), 0u);
  EXPECT_FALSE(window.unacknowledged());
  EXPECT_GE(t.host.display.presents, 1);
}

TEST(ReportWindowWithoutKeyboard, APauseWithNoKeyToComeGoesOn) {
  FaultTestHost t;
  t.use_platform_keyboard();
  ReportWindow window;
  window.write(t.runtime, numbered_lines(9));
  EXPECT_EQ(window.text_lines()[6], padded("LINE 9"));
}

}  // namespace
}  // namespace qvx

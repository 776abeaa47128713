/*
 * Tests running without a real screen or keyboard: a hand-filled screen is dumped as text and
 * compared whole, and a scripted keyboard turns typed terminal bytes into key strokes. The
 * keyboard tests also follow the order of the script, since a break takes effect only when reading
 * reaches it.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <string>

namespace qvx::platform {
namespace {

TEST(ScreenDump, TextLinesThenAttributeRuns) {
  ScreenBuffer screen;
  screen.fill(Cell{' ', 0x1F});
  // Twelve code page bytes at column 10, so the row splits into 10 + 12 + 58 = 80 cells, in the
  // text and in the attribute runs.
  const std::string title = "\xc9\xcd Radios \xcd\xbb";
  for (std::size_t i = 0; i < title.size(); ++i) {
    screen.at(0, 10 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(title[i]), 0x1E};
  }
  screen.at(24, 79) = Cell{'X', 0x70};
  screen.cursor_row = 4;
  screen.cursor_column = 9;
  std::string dump = screen_dump(screen);

  // The dump counts from 1 where the buffer counts from 0: row 4, column 9 is printed as 5,10.
  std::string expected = "cursor 5,10 shape 0607\n";
  expected += " 1|" + std::string(10, ' ') + "╔═ Radios ═╗" + std::string(58, ' ') + "|\n";
  for (int row = 2; row <= 24; ++row) {
    expected += (row < 10 ? " " : "") + std::to_string(row) + "|" + std::string(80, ' ') + "|\n";
  }
  expected += "25|" + std::string(79, ' ') + "X|\n";
  expected += "attributes\n";
  expected += " 1 1F*10 1E*12 1F*58\n";
  for (int row = 2; row <= 24; ++row) {
    expected += (row < 10 ? " " : "") + std::to_string(row) + " 1F*80\n";
  }
  expected += "25 1F*79 70*1\n";
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(screen_row_text(screen, 24), std::string(79, ' ') + "X");
}

TEST(ScriptedKeyboard, TerminalBytesGoThroughTheDecoder) {
  HeadlessHost host;
  struct Case {
    const char* bytes;
    KeyStroke key;
  };
  const Case cases[] = {
      {"\x1b[1;5A", {0x8DE0, kShiftCtrl}},   // Ctrl-Up
      {"\x1b[13;5u", {0x1C0A, kShiftCtrl}},  // Ctrl-Enter in the kitty form
      {"\x1b[27;5;13~", {0x1C0A, kShiftCtrl}},
      {"\n", {0x1C0A, kShiftCtrl}},          // Ctrl-Enter by its fallback, Ctrl-J
      {"\x1b", {0x011B, 0}},                 // a lone Esc at the end of the bytes
      {"\x1bOP", {0x3B00, 0}},               // F1
      {"A", {0x1E41, kShiftLeft}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    host.keyboard.type(c.bytes);
    // One pending key shows that the sequence was taken as a whole and did not fall apart into Esc
    // and letters.
    ASSERT_EQ(host.keyboard.pending(), 1u);
    EXPECT_EQ(host.keyboard.read_key(0), c.key);
  }
}

TEST(ScriptedKeyboard, BreakInTheScriptSetsTheRequestWhenReached) {
  HeadlessHost host;
  // The literal is split because b is a hex digit and would be taken into the escape as \x3b.
  host.keyboard.type("a\x03" "b");
  EXPECT_EQ(host.keyboard.pending(), 3u);
  EXPECT_EQ(host.keyboard.read_key(0), (KeyStroke{0x1E61, 0}));
  EXPECT_FALSE(host.requests.break_request.load());
  EXPECT_FALSE(host.keyboard.key_waiting()) << "the break comes first";
  // Reading the break gives no key and sets the request; the b behind it is still there for the
  // next read.
  EXPECT_EQ(host.keyboard.read_key(0), std::nullopt);
  EXPECT_TRUE(host.requests.break_request.load());
  EXPECT_EQ(host.keyboard.read_key(0), (KeyStroke{0x3062, 0}));
}

}  // namespace
}  // namespace qvx::platform

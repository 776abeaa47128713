// The key viewer in a real terminal: every key dialect through the real presenter, session,
// decoder and keyboard, and the terminal given back after every way the program can end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/key_bindings.h"
#include "tests/e2e/tmux_session.h"

namespace kelvano::e2e {
namespace {

using qvx::platform::KeyStroke;

// The viewer, then what the terminal is like after it: its exit status and the terminal modes.
std::string viewer_command(const std::string& arguments = "") {
  // The semicolons let the shell go on however the viewer ends. The echo must come straight after
  // the viewer, because $? holds the status of the last command. The sleep keeps the session open,
  // so that the output can still be read.
  return shell_quoted(KELVANO_KEYS_PROGRAM) + " " + arguments +
         "; echo exit=$?; stty -a; sleep 600";
}

// Must match the start of what the viewer's describe() writes. The key's name, which follows
// there, is left out, so the tests do not depend on it. Ctrl-Enter, word 1C0A, gives scan 1C and
// char 0A.
std::string last_key_line(const KeyStroke& key) {
  char text[80];
  std::snprintf(text, sizeof text, "Last key  word %04X  scan %02X  char %02X  shift %02X",
                key.key_word, key.key_word >> 8, key.key_word & 0xFF, key.shift_state);
  return text;
}

// The blank at the end closes the number: without it, waiting for "Keys 1" would also accept "Keys
// 10" to "Keys 19".
std::string keys_line(int count) { return "Keys " + std::to_string(count) + " "; }

// The process id the viewer shows.
pid_t viewer_pid(const std::string& screen) {
  std::smatch match;
  // Callers must check for -1 before they signal the process: kill() with -1 as the pid goes to
  // every process the user may signal.
  if (!std::regex_search(screen, match, std::regex("Process ([0-9]+)"))) return -1;
  return static_cast<pid_t>(std::stol(match[1]));
}

// True when `stty -a` shows cooked mode: line editing, echo and signal keys on again.
bool cooked_mode(const std::string& screen) {
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    // The flag must stand as a word of its own. stty writes a mode that is off with a minus, so
    // "-icanon" does not match "icanon", and "echoe" does not pass for "echo".
    std::regex set(std::string("(^|\\s)") + flag + "(\\s|$)");
    if (!std::regex_search(screen, set)) return false;
  }
  return true;
}

// True when `text` follows the SGR of `foreground` and `background` in a captured screen (tmux
// writes them as one sequence or as two).
bool shows_colours(const std::string& coloured, int foreground, int background,
                   const std::string& text) {
  // For 97 on 44 the text must follow either ESC[97;44m or ESC[97m ESC[44m directly, so the
  // colours are those of its first character.
  std::string fg = std::to_string(foreground), bg = std::to_string(background);
  return coloured.find("\x1b[" + fg + ";" + bg + "m" + text) != std::string::npos ||
         coloured.find("\x1b[" + fg + "m\x1b[" + bg + "m" + text) != std::string::npos;
}

// Runs the viewer in a tmux session of its own for each test, and skips the test where tmux is
// missing. Most tests call start(), act on the session, then wait for the screen to show the
// effect, as the viewer runs on its own and needs time to answer.
class KeyViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // Starts the viewer and waits for its first screen.
  void start(const std::string& arguments = "") {
    // A test may call this more than once. The new session is created first, and the old one is
    // destroyed when the pointer is replaced.
    session = std::make_unique<TmuxSession>(viewer_command(arguments));
    ASSERT_TRUE(session->started());
    std::string screen;
    // A count of zero on the screen shows that the viewer has drawn itself and is ready, so no key
    // is sent too early.
    ASSERT_TRUE(session->wait_for_text(keys_line(0), &screen)) << screen;
    ASSERT_TRUE(session->wait_for_format("#{alternate_on}", "1"));
  }
  // After the viewer ended with `exit_code`: the terminal is as it was before it started.
  void expect_terminal_restored(int exit_code) {
    std::string screen;
    // The exit status is printed before stty runs, so the modes may come a moment later and need a
    // wait of their own. By then the viewer has ended, and tmux can be asked at once about the
    // alternate screen, the cursor and the keypad mode.
    ASSERT_TRUE(session->wait_for_text("exit=" + std::to_string(exit_code), &screen)) << screen;
    ASSERT_TRUE(session->wait_until(cooked_mode, &screen)) << screen;
    EXPECT_EQ(session->format("#{alternate_on}"), "0");
    EXPECT_EQ(session->format("#{cursor_flag}"), "1");
    EXPECT_EQ(session->format("#{keypad_flag}"), "0");
  }

  std::unique_ptr<TmuxSession> session;
};

// One key: what is sent (tmux key names, or raw bytes when `names` is empty), what must arrive.
struct KeyCase {
  const char* what;
  std::vector<std::string> names;
  std::string bytes;
  KeyStroke key;
};

constexpr std::uint8_t kNone = 0;
// Shift is expected as the left Shift key in every case of the table.
constexpr std::uint8_t kShift = qvx::platform::kShiftLeft;
constexpr std::uint8_t kCtrl = qvx::platform::kShiftCtrl;
constexpr std::uint8_t kAlt = qvx::platform::kShiftAlt;

// The name is in tmux's notation, such as C-Up or PPage, and tmux chooses the bytes to send for
// it.
KeyCase named(const char* what, std::string name, std::uint16_t word, std::uint8_t shift) {
  return KeyCase{what, {std::move(name)}, "", KeyStroke{word, shift}};
}
// Sends the bytes as they stand, which tests a dialect that tmux itself might not produce. The
// empty list of names is what makes the test choose send_bytes().
KeyCase raw(const char* what, std::string bytes, std::uint16_t word, std::uint8_t shift) {
  return KeyCase{what, {}, std::move(bytes), KeyStroke{word, shift}};
}

// Lists the same key in several dialects, which must all give one key word: Ctrl-Left comes as
// tmux's C-Left and as xterm's ESC[1;5D, and both must arrive as 73E0. Each case must add exactly
// one to the viewer's key count. Ctrl-Q cannot be listed, as it ends the viewer, nor can Ctrl-C,
// which counts as a break.
std::vector<KeyCase> key_table() {
  std::vector<KeyCase> cases = {
      named("Up", "Up", 0x48E0, kNone), named("Down", "Down", 0x50E0, kNone),
      named("Left", "Left", 0x4BE0, kNone), named("Right", "Right", 0x4DE0, kNone),
      named("Ctrl-Up", "C-Up", 0x8DE0, kCtrl), named("Ctrl-Down", "C-Down", 0x91E0, kCtrl),
      named("Ctrl-Left", "C-Left", 0x73E0, kCtrl), named("Ctrl-Right", "C-Right", 0x74E0, kCtrl),
      named("Shift-Up", "S-Up", 0x48E0, kShift), named("Shift-Right", "S-Right", 0x4DE0, kShift),
      raw("Up, normal cursor keys", "\x1b[A", 0x48E0, kNone),
      raw("Down, application cursor keys", "\x1bOB", 0x50E0, kNone),
      raw("Ctrl-Left, xterm", "\x1b[1;5D", 0x73E0, kCtrl),
      raw("Shift-Right, xterm", "\x1b[1;2C", 0x4DE0, kShift),
      named("Home", "Home", 0x47E0, kNone), named("End", "End", 0x4FE0, kNone),
      named("PgUp", "PPage", 0x49E0, kNone), named("PgDn", "NPage", 0x51E0, kNone),
      named("Ctrl-Home", "C-Home", 0x77E0, kCtrl), named("Ctrl-End", "C-End", 0x75E0, kCtrl),
      named("Ctrl-PgUp", "C-PPage", 0x84E0, kCtrl), named("Ctrl-PgDn", "C-NPage", 0x76E0, kCtrl),
      named("Shift-Home", "S-Home", 0x47E0, kShift), named("Shift-End", "S-End", 0x4FE0, kShift),
      raw("Home, CSI 1~", "\x1b[1~", 0x47E0, kNone), raw("End, CSI 4~", "\x1b[4~", 0x4FE0, kNone),
      raw("Home, CSI H", "\x1b[H", 0x47E0, kNone), raw("End, SS3 F", "\x1bOF", 0x4FE0, kNone),
      raw("Ctrl-PgUp, xterm", "\x1b[5;5~", 0x84E0, kCtrl),
      raw("Shift-PgDn, xterm", "\x1b[6;2~", 0x51E0, kShift),
      named("F1", "F1", 0x3B00, kNone), named("F2", "F2", 0x3C00, kNone),
      named("F3", "F3", 0x3D00, kNone), named("F4", "F4", 0x3E00, kNone),
      named("F5", "F5", 0x3F00, kNone), named("F10", "F10", 0x4400, kNone),
      named("F11", "F11", 0x8500, kNone), named("F12", "F12", 0x8600, kNone),
      named("Shift-F1", "S-F1", 0x5400, kShift), named("Ctrl-F1", "C-F1", 0x5E00, kCtrl),
      named("Alt-F1", "M-F1", 0x6800, kAlt), named("Ctrl-F5", "C-F5", 0x6200, kCtrl),
      named("Shift-F12", "S-F12", 0x8800, kShift), named("Ctrl-F12", "C-F12", 0x8A00, kCtrl),
      named("Alt-F12", "M-F12", 0x8C00, kAlt),
      raw("Shift-F1, xterm", "\x1b[1;2P", 0x5400, kShift),
      raw("Ctrl-F5, xterm", "\x1b[15;5~", 0x6200, kCtrl),
      raw("Alt-F12, xterm", "\x1b[24;3~", 0x8C00, kAlt),
      raw("F3, kitty", "\x1b[13~", 0x3D00, kNone),
      raw("Enter", "\r", 0x1C0D, kNone),
      raw("Ctrl-Enter, modifyOtherKeys", "\x1b[27;5;13~", 0x1C0A, kCtrl),
      raw("Ctrl-Enter, CSI u", "\x1b[13;5u", 0x1C0A, kCtrl),
      named("Ctrl-Enter, tmux extended keys", "C-Enter", 0x1C0A, kCtrl),
      raw("Shift-Enter, CSI u", "\x1b[13;2u", 0x1C0D, kShift),
      named("Keypad Enter", "KPEnter", 0xE00D, kNone), named("Keypad *", "KP*", 0x372A, kNone),
      named("Keypad -", "KP-", 0x4A2D, kNone), named("Keypad +", "KP+", 0x4E2B, kNone),
      named("Keypad /", "KP/", 0xE02F, kNone),
      raw("Keypad Enter, SS3 M", "\x1bOM", 0xE00D, kNone),
      raw("Keypad *, SS3 j", "\x1bOj", 0x372A, kNone),
      raw("Keypad 7, SS3 w", "\x1bOw", 0x4737, kNone),
      raw("Keypad 0, SS3 p", "\x1bOp", 0x5230, kNone),
      raw("Keypad *, kitty", "\x1b[57411u", 0x372A, kNone),
      named("Alt-A", "M-a", 0x1E00, kAlt), named("Alt-Z", "M-z", 0x2C00, kAlt),
      named("Alt-1", "M-1", 0x7800, kAlt), named("Alt-0", "M-0", 0x8100, kAlt),
      raw("Alt-Q, Esc prefix", "\x1bq", 0x1000, kAlt),
      raw("Alt-A, kitty", "\x1b[97;3u", 0x1E00, kAlt),
      raw("Alt-2, modifyOtherKeys", "\x1b[27;3;50~", 0x7900, kAlt),
      raw("lone Esc", "\x1b", 0x011B, kNone), named("Escape", "Escape", 0x011B, kNone),
      raw("a", "a", 0x1E61, kNone), raw("A", "A", 0x1E41, kShift),
  };
  // Each fallback binding: a key binding gives its key; a prefix before Enter adds its modifier,
  // and typed twice gives its own key.
  for (const qvx::platform::FallbackBinding& binding : qvx::platform::fallback_bindings()) {
    std::string bytes(binding.bytes);
    // The key a binding stands for must have a key word of its own, as the result is used without
    // a test for empty.
    KeyStroke own = *qvx::platform::bios_stroke(binding.key);
    if (binding.action == qvx::platform::BindingAction::kKey) {
      cases.push_back(raw("fallback binding", bytes, own.key_word, own.shift_state));
    } else {
      // The expected key is Enter with the binding's modifier: for a prefix that adds Ctrl, the
      // bytes and then \r must arrive as 1C0A, not as two keys.
      qvx::platform::TermKey enter{qvx::platform::PcKey::kEnter, 0, binding.adds};
      KeyStroke modified = *qvx::platform::bios_stroke(enter);
      cases.push_back(raw("prefix, then Enter", bytes + "\r", modified.key_word,
                          modified.shift_state));
      // Two presses must count as one key, or the count the test waits for would be wrong from
      // here on.
      cases.push_back(raw("prefix twice", bytes + bytes, own.key_word, own.shift_state));
    }
  }
  return cases;
}

TEST_F(KeyViewerTest, EveryKeyDialectArrivesAsItsKeyWord) {
  start();
  std::vector<KeyCase> cases = key_table();
  // One viewer takes all the cases in turn, so after case i its count must be i + 1.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const KeyCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.what << " " << testing::PrintToString(c.bytes));
    if (c.names.empty()) {
      session->send_bytes(c.bytes);
    } else {
      session->send_keys(c.names);
    }
    std::string screen;
    // Waiting for each key before sending the next keeps cases apart: a lone Esc followed too soon
    // by another byte could be read as an Alt prefix. A missing key stops the test, since later
    // counts would no longer fit, while a wrong key is noted below and the rest still run.
    ASSERT_TRUE(session->wait_for_text(keys_line(static_cast<int>(i) + 1), &screen)) << screen;
    EXPECT_NE(screen.find(last_key_line(c.key)), std::string::npos)
        << "wanted " << last_key_line(c.key) << "\n" << screen;
  }
}

TEST_F(KeyViewerTest, CtrlCIsTheBreakRequest) {
  start();
  // Ctrl-C is tried in two dialects, first as the plain control byte and then as CSI u, where 99
  // is the letter c and 5 means Ctrl. Each must raise the break count by one.
  session->send_bytes("\x03");
  std::string screen;
  ASSERT_TRUE(session->wait_for_text("Breaks 1", &screen)) << screen;
  EXPECT_NE(screen.find(keys_line(0)), std::string::npos) << "no key for it";
  session->send_bytes("\x1b[99;5u");
  ASSERT_TRUE(session->wait_for_text("Breaks 2", &screen)) << screen;
}

TEST_F(KeyViewerTest, ScreenShowsColoursAndTheCursor) {
  start();
  std::string coloured = session->screen_with_colours();
  // The leading blank is column 0 of the filled title row; the title itself starts in column 1.
  // The viewer's attribute 1F appears here as colours 97 on 44, and 70 on the status line as 30 on
  // 47.
  EXPECT_TRUE(shows_colours(coloured, 97, 44, " Kelvano key viewer")) << "bright white on blue";
  EXPECT_TRUE(shows_colours(coloured, 30, 47, " Ctrl-Q ends")) << "black on grey status line";
  EXPECT_EQ(session->format("#{cursor_flag}"), "1");
  // tmux counts rows from 0, as the viewer does, so this is the row of "Last key".
  EXPECT_EQ(session->format("#{cursor_y}"), "4");
  EXPECT_EQ(session->format("#{keypad_flag}"), "1") << "application keypad on";
}

TEST_F(KeyViewerTest, NoColorDrawsInMonochrome) {
  // The session is made here and not by start(), because the variable must be in the viewer's
  // environment from the beginning.
  session = std::make_unique<TmuxSession>(viewer_command(), 80, 25,
                                          std::vector<std::string>{"NO_COLOR=1"});
  ASSERT_TRUE(session->started());
  std::string screen;
  ASSERT_TRUE(session->wait_for_text("Monochrome", &screen)) << screen;
  std::string coloured = session->screen_with_colours();
  EXPECT_NE(coloured.find("\x1b[7m Ctrl-Q ends"), std::string::npos) << "grey background: reverse";
  // Looks for a sequence that sets one colour: 30 to 37, 40 to 47, 90 to 97 or 100 to 107.
  EXPECT_FALSE(std::regex_search(coloured, std::regex("\x1b\\[(3|4|9|10)[0-7]m")))
      << "no colours, only the terminal's defaults";
}

TEST_F(KeyViewerTest, ResizeRepaintsAndASmallTerminalGetsTheMessage) {
  start();
  session->resize(100, 30);
  std::string screen;
  // The viewer writes the size while drawing, and it draws again after its wait for a key returns.
  // The new size therefore shows that a resize wakes it without a key.
  ASSERT_TRUE(session->wait_for_text("Terminal 100 x 30", &screen)) << screen;
  session->resize(60, 20);
  ASSERT_TRUE(session->wait_for_text("Kelvano needs at least 80 x 25.", &screen)) << screen;
  EXPECT_NE(screen.find("The terminal is 60 x 20;"), std::string::npos) << screen;
  // The message must take the place of the viewer's screen, not lie over it.
  EXPECT_EQ(screen.find("Kelvano key viewer"), std::string::npos) << screen;
  session->resize(80, 25);
  ASSERT_TRUE(session->wait_for_text("Terminal 80 x 25", &screen)) << screen;
  EXPECT_NE(screen.find("Kelvano key viewer"), std::string::npos) << screen;
}

TEST_F(KeyViewerTest, CtrlQEndsAndRestores) {
  start();
  session->send_keys({"C-q"});
  expect_terminal_restored(0);
}

TEST_F(KeyViewerTest, EndSignalsEndThroughTheExitPathAndRestore) {
  // Each signal gets a fresh viewer. The viewer returns 128 plus the number from its loop, so
  // SIGTERM gives 143 and SIGHUP gives 129.
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    start();
    pid_t pid = viewer_pid(session->screen());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal_number), 0);
    expect_terminal_restored(128 + signal_number);
  }
}

TEST_F(KeyViewerTest, StuckProgramGetsTheTerminalRestoredAndASecondSignalEndsIt) {
  start("--fail=hang");
  pid_t pid = viewer_pid(session->screen());
  ASSERT_GT(pid, 0);
  session->send_keys({"C-x"});
  std::string screen;
  // The viewer must be stuck before the signal is sent. Sent earlier, the signal could still be
  // noticed by the key loop, and the viewer would leave by the normal way.
  ASSERT_TRUE(session->wait_for_text("Not answering", &screen)) << screen;
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(session->wait_for_format("#{alternate_on}", "0")) << "restored after a moment";
  EXPECT_EQ(session->format("#{cursor_flag}"), "1");
  // The shell prints this text after the viewer has ended, so its absence shows that the terminal
  // was given back while the program was still running.
  EXPECT_EQ(session->screen().find("exit="), std::string::npos) << "the program still runs";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  expect_terminal_restored(128 + SIGTERM);
}

TEST_F(KeyViewerTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  // An interactive shell with job control, as a user has: the viewer runs as its foreground job.
  session = std::make_unique<TmuxSession>("bash --norc --noprofile -i");
  ASSERT_TRUE(session->started());
  std::string screen;
  // With no startup files read, bash puts its own name in the prompt, which shows that it is ready
  // for a command.
  ASSERT_TRUE(session->wait_for_text("bash", &screen)) << screen;
  session->send_keys({shell_quoted(KELVANO_KEYS_PROGRAM), "Enter"});
  ASSERT_TRUE(session->wait_for_text(keys_line(0), &screen)) << screen;
  // Read while the viewer is on the screen, as the line with the process id goes away when it
  // stops.
  pid_t pid = viewer_pid(screen);
  ASSERT_GT(pid, 0);

  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  // This is the shell's own notice, so it shows that the viewer has really stopped and the shell
  // has control again.
  ASSERT_TRUE(session->wait_for_text("Stopped", &screen)) << screen;
  EXPECT_TRUE(session->wait_for_format("#{alternate_on}", "0"));
  EXPECT_EQ(session->format("#{cursor_flag}"), "1");
  EXPECT_EQ(session->format("#{keypad_flag}"), "0");

  session->send_keys({"fg", "Enter"});
  ASSERT_TRUE(session->wait_for_format("#{alternate_on}", "1"));
  // No key has been sent since fg, so the title shows that the viewer repaints by itself.
  ASSERT_TRUE(session->wait_for_text("Kelvano key viewer", &screen)) << "repainted\n" << screen;
  session->send_keys({"C-Up"});
  // The count goes from 0 to 1 in the same process, and the key word shows that cursor keys are
  // decoded again after the stop.
  ASSERT_TRUE(session->wait_for_text(keys_line(1), &screen)) << screen;
  EXPECT_NE(screen.find(last_key_line(KeyStroke{0x8DE0, kCtrl})), std::string::npos) << screen;
  session->send_keys({"C-q"});
  // Wait until the viewer has left the screen, or the command typed next could reach the viewer
  // and not the shell.
  EXPECT_TRUE(session->wait_for_format("#{alternate_on}", "0"));
  session->send_keys({"echo ended=$?", "Enter"});
  // The typed command shows as "ended=$?", so this text can come from its output alone.
  ASSERT_TRUE(session->wait_for_text("ended=0", &screen)) << screen;
}

// Each way to fail on purpose (Ctrl-X with --fail=...), and the exit status the shell reports.
struct FailureCase {
  const char* option;
  int exit_code;
  // Null where the viewer prints no message of its own.
  const char* message;
};

TEST_F(KeyViewerTest, TerminalIsRestoredAfterEveryFailure) {
  // A viewer killed by a signal is reported by the shell as 128 plus its number: 139 for SIGSEGV
  // and 134 for SIGABRT. The hang option is not listed, since it does not end the viewer; it has
  // its own test above.
  const FailureCase failures[] = {
      {"--fail=fatal", 255, "Program Halt: KEY VIEWER FAILED ON PURPOSE (error 1000)"},
      {"--fail=segv", 128 + SIGSEGV, nullptr},
      {"--fail=abort", 128 + SIGABRT, nullptr},
  };
  for (const FailureCase& failure : failures) {
    SCOPED_TRACE(failure.option);
    start(failure.option);
    session->send_keys({"C-x"});
    expect_terminal_restored(failure.exit_code);
    // The message must be on the normal screen, so it has to be printed after the alternate screen
    // is left.
    if (failure.message) {
      EXPECT_NE(session->screen().find(failure.message), std::string::npos) << session->screen();
    }
  }
}

}  // namespace
}  // namespace kelvano::e2e

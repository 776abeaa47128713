/*
 * These tests feed raw terminal bytes to the keyboard reader and compare what it decodes: key
 * words, shift states, timeouts and requests. Most run on a fixture whose pipe stands in for the
 * terminal; one opens a real session on a pseudo-terminal, because signals reach the keyboard
 * through a session. Break and end requests travel through the shared Requests object, while
 * read_key itself returns nothing for them.
 */
#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/terminal_session.h"

namespace qvx::platform {
namespace {

// Generous: the waits below end as soon as the bytes are there; this only bounds a failure.
constexpr int kPatience = 5000;

// The terminal's input side as a pipe the test types into.
struct InputPipe {
  InputPipe() {
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
  }
  ~InputPipe() {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  int fds[2];
};

class KeyboardTest : public testing::Test {
 protected:
  void type(const std::string& bytes) {
    ASSERT_EQ(write(input_.fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Bytes already in the pipe stay readable after this; the reader meets the end of input only
  // once they are used up. The -1 keeps the destructor from closing the descriptor a second time.
  void hang_up() {
    close(input_.fds[1]);
    input_.fds[1] = -1;
  }

  // The order matters: keyboard is built from the pipe and from requests, so both must be declared
  // before it and outlive it.
  InputPipe input_;
  Requests requests;
  TerminalKeyboard keyboard{input_.fds[0], requests};
};

TEST_F(KeyboardTest, BytesBecomeKeyWordsInOrder) {
  // One write carries three keys, so the reader must split the bytes itself. In the sequence the 5
  // is 1 plus 4 for Ctrl, and the low byte of a plain key is its character, as 0x61 for a.
  type("a\x1b[1;5A\r");
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x1E61, 0}));
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x8DE0, kShiftCtrl}));
  // The shift state belongs to the key read last, so it falls back to 0 after the plain Enter.
  EXPECT_EQ(keyboard.shift_state(), kShiftCtrl);
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x1C0D, 0}));
  EXPECT_EQ(keyboard.shift_state(), 0);
}

TEST_F(KeyboardTest, NothingTypedTimesOut) {
  EXPECT_EQ(keyboard.read_key(0), std::nullopt);
  EXPECT_EQ(keyboard.read_key(1), std::nullopt);
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(KeyboardTest, KeyWaitingReadsWhatHasArrived) {
  type("x");
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_TRUE(keyboard.key_waiting()) << "still there: key_waiting does not take the key";
  EXPECT_EQ(keyboard.read_key(0), (KeyStroke{0x2D78, 0}));
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(KeyboardTest, LoneEscapeCountsAfterThePause) {
  type("\x1b");
  EXPECT_FALSE(keyboard.key_waiting()) << "the rest of a sequence may still come";
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x011B, 0}));
}

TEST_F(KeyboardTest, EscapeThenLetterIsAlt) {
  type("\x1bq");
  // Arriving together, the two bytes make one key. Its low byte is 0 because Alt with a letter
  // gives no character.
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x1000, kShiftAlt}));
}

TEST_F(KeyboardTest, CtrlCIsTheBreakRequestNotAKey) {
  type("\x03z");
  EXPECT_EQ(keyboard.read_key(kPatience), std::nullopt);
  EXPECT_TRUE(requests.break_request.load());
  // Cleared by hand, so that the second half proves the longer form sets the flag again. There 99
  // is the code of c and 5 again means Ctrl.
  requests.break_request = false;
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x2C7A, 0})) << "the key after it stays";
  type("\x1b[99;5u");
  EXPECT_EQ(keyboard.read_key(kPatience), std::nullopt);
  EXPECT_TRUE(requests.break_request.load());
}

TEST_F(KeyboardTest, EndOfInputEndsTheProgramAsAHangUp) {
  type("k");
  hang_up();
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x256B, 0}));
  // A timeout of -1 sets no limit, so this call returns only because the end of input is noticed.
  EXPECT_EQ(keyboard.read_key(-1), std::nullopt);
  EXPECT_EQ(requests.end_signal.load(), SIGHUP);
  EXPECT_EQ(keyboard.read_key(-1), std::nullopt) << "no wait on a terminal that is gone";
}

TEST_F(KeyboardTest, KittyQueryAnswers) {
  int answers[2];
  // Non-blocking, so a question that was never sent fails the read below instead of hanging it.
  ASSERT_EQ(pipe2(answers, O_NONBLOCK), 0);
  struct Case {
    const char* reply;
    int flags;
    int keys_typed_meanwhile;
  };
  // The replies cover a terminal that knows the protocol, one that answers only the second
  // question and so gives -1, and one where a and b were typed before the answer and must remain
  // as keys.
  const Case cases[] = {
      {"\x1b[?29u\x1b[?62;22c", 29, 0},
      {"\x1b[?1;2c", -1, 0},
      {"ab\x1b[?0u\x1b[?64c", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    type(c.reply);
    EXPECT_EQ(keyboard.query_kitty_flags(answers[1], kPatience), c.flags);
    char question[32] = {};
    // Both questions go out together: four bytes for the flags and three for the device
    // attributes, seven in all.
    EXPECT_EQ(read(answers[0], question, sizeof question), 7);
    EXPECT_STREQ(question, "\x1b[?u\x1b[c");
    int keys = 0;
    while (keyboard.read_key(0)) ++keys;
    EXPECT_EQ(keys, c.keys_typed_meanwhile);
  }
  close(answers[0]);
  close(answers[1]);
}

TEST(TerminalKeyboard, KittyQueryGivesUpWithoutAnAnswer) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  Requests requests;
  TerminalKeyboard keyboard(input[0], requests);
  EXPECT_EQ(keyboard.query_kitty_flags(output[1], 1), -1);
  for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
}

TEST(TerminalKeyboard, SignalsEndTheWaitEarly) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Requests requests;
  std::string error;
  auto session = TerminalSession::open(slave, requests, TerminalSessionOptions{}, error);
  ASSERT_TRUE(session) << error;
  TerminalKeyboard keyboard(*session, requests);
  int resizes = 0, continues = 0;
  keyboard.set_hooks({[&] { ++resizes; }, [&] { ++continues; }});

  // The handler has run by the time raise returns, so the event is already pending when read_key
  // starts to wait.
  raise(SIGWINCH);
  EXPECT_EQ(keyboard.read_key(-1), std::nullopt);
  EXPECT_EQ(resizes, 1);

  raise(SIGINT);
  EXPECT_EQ(keyboard.read_key(-1), std::nullopt);
  EXPECT_TRUE(requests.break_request.load());

  ASSERT_EQ(write(master, "\x1b[15~", 5), 5);
  EXPECT_EQ(keyboard.read_key(kPatience), (KeyStroke{0x3F00, 0}));

  raise(SIGTERM);
  EXPECT_EQ(keyboard.read_key(-1), std::nullopt);
  EXPECT_EQ(requests.end_signal.load(), SIGTERM);
  EXPECT_EQ(continues, 0);
  // The session goes first, since restoring the terminal needs the slave side still open.
  session.reset();
  close(master);
  close(slave);
}

}  // namespace
}  // namespace qvx::platform

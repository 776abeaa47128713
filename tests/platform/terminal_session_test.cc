/*
 * These tests open terminal sessions on pseudo-terminals and check that the terminal's modes and
 * screen come back however the session ends: by destructor, explicit restore, timer, signal or
 * process exit. The session works on the slave side, and the test reads its output from the master
 * side. Signals raised in the process turn into flags in Requests and wake events from the
 * session. A process can hold one session at a time, so each test closes its own before the next
 * begins.
 */
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace qvx::platform {
namespace {

// The markers in angle brackets stand where the caller's own mode strings go. Leaving mirrors
// entering: modes off, colours reset and cursor shown while still on the alternate screen, and the
// main screen last.
constexpr char kEnter[] = "\x1b[?1049h<on>";
constexpr char kLeave[] = "<off>\x1b[0m\x1b[?25h\x1b[?1049l";

TerminalSessionOptions test_options() {
  TerminalSessionOptions options;
  options.enter_modes = "<on>";
  options.leave_modes = "<off>";
  // An hour, so the timer cannot go off during a test; the test that needs it raises SIGALRM
  // itself.
  options.last_resort_seconds = 3600;
  return options;
}

// A pseudo-terminal pair: the session takes the slave side, the test reads what it wrote from the
// master side.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    // Taken before a session touches the terminal, as the state every ending has to bring back.
    tcgetattr(slave, &cooked);
    // Lets output() stop with -1 once everything is read, where a blocking read would hang.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    close(master);
    close(slave);
  }
  // Everything written to the slave side so far.
  std::string output() {
    // Reading consumes the bytes, so each call returns only what was written since the last. Some
    // tests call it just to discard the entering sequence.
    std::string out;
    char buffer[1024];
    for (;;) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
  }
  termios mode() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }
  bool cooked_again() const {
    termios now = mode();
    return now.c_lflag == cooked.c_lflag && now.c_iflag == cooked.c_iflag &&
           now.c_oflag == cooked.c_oflag && now.c_cflag == cooked.c_cflag;
  }

  int master = -1;
  int slave = -1;
  termios cooked{};
};

// One take can return several events, so the wanted one is searched for and others are allowed.
bool has_event(const std::vector<WakeEvent>& events, WakeEvent wanted) {
  for (WakeEvent event : events) {
    if (event == wanted) return true;
  }
  return false;
}

TEST(TerminalSession, EntersRawModeAndRestoresAtTheEnd) {
  // The terminal and requests are declared before the session in each test, so they are destroyed
  // after it and the restore still has an open descriptor.
  PseudoTerminal pty;
  Requests requests;
  std::string error;
  {
    auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
    ASSERT_TRUE(session) << error;
    termios raw = pty.mode();
    // Without ISIG, Ctrl+C arrives as a byte and not as a signal; without ICANON, keys arrive
    // before Enter is pressed.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // Enter must stay a carriage return, and Ctrl+S and Ctrl+Q must arrive as keys instead of
    // stopping the output.
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(pty.output(), kEnter);
    EXPECT_EQ(session->size(), (TerminalSize{100, 30}));
  }
  EXPECT_TRUE(pty.cooked_again());
  EXPECT_EQ(pty.output(), kLeave);
}

TEST(TerminalSession, RestoreIsDoneOnce) {
  PseudoTerminal pty;
  Requests requests;
  std::string error;
  auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
  ASSERT_TRUE(session) << error;
  pty.output();
  session->restore();
  EXPECT_TRUE(pty.cooked_again());
  EXPECT_EQ(pty.output(), kLeave);
  // Neither a second call nor the destructor may write again, since by then the screen belongs to
  // whoever came after.
  session->restore();
  session.reset();
  EXPECT_EQ(pty.output(), "");
}

TEST(TerminalSession, RefusesWhatIsNotATerminalAndASecondSession) {
  Requests requests;
  std::string error;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_FALSE(TerminalSession::open(pipe_fds[0], requests, test_options(), error));
  EXPECT_EQ(error, "the program needs a terminal");
  close(pipe_fds[0]);
  close(pipe_fds[1]);

  PseudoTerminal pty;
  // This also shows that the refused pipe did not count as an open session.
  auto first = TerminalSession::open(pty.slave, requests, test_options(), error);
  ASSERT_TRUE(first) << error;
  PseudoTerminal other;
  EXPECT_FALSE(TerminalSession::open(other.slave, requests, test_options(), error));
  EXPECT_EQ(error, "a terminal session is already open");
  first.reset();
  // Closing the first session frees the place, and the terminal refused a moment ago is now
  // accepted.
  auto again = TerminalSession::open(other.slave, requests, test_options(), error);
  EXPECT_TRUE(again) << error;
}

TEST(TerminalSession, SignalsBecomeRequestsAndWakeEvents) {
  PseudoTerminal pty;
  Requests requests;
  std::string error;
  auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
  ASSERT_TRUE(session) << error;
  EXPECT_TRUE(session->take_wake_events().empty());

  // The handler runs before raise returns, so the event can be taken without waiting.
  raise(SIGWINCH);
  EXPECT_TRUE(has_event(session->take_wake_events(), WakeEvent::kResize));

  raise(SIGINT);
  EXPECT_TRUE(requests.break_request.load());
  EXPECT_TRUE(has_event(session->take_wake_events(), WakeEvent::kBreak));

  pollfd wake{session->wake_fd(), POLLIN, 0};
  raise(SIGTERM);
  // The timeout is 0, so the descriptor must be readable already, before the events are taken.
  EXPECT_EQ(poll(&wake, 1, 0), 1) << "the keyboard's poll() wakes up";
  EXPECT_EQ(requests.end_signal.load(), SIGTERM);
  EXPECT_TRUE(has_event(session->take_wake_events(), WakeEvent::kEnd));
  EXPECT_FALSE(pty.cooked_again()) << "the program ends through its exit routines itself";
}

TEST(TerminalSession, LastResortRestoreWhenTheProgramDoesNotEnd) {
  PseudoTerminal pty;
  Requests requests;
  std::string error;
  auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
  ASSERT_TRUE(session) << error;
  pty.output();
  // The hang-up only files a request and leaves the terminal as it is; the restore comes with the
  // alarm.
  raise(SIGHUP);
  EXPECT_EQ(requests.end_signal.load(), SIGHUP);
  raise(SIGALRM);  // the moment has passed
  EXPECT_TRUE(pty.cooked_again());
  EXPECT_EQ(pty.output(), kLeave);
  session.reset();
  EXPECT_EQ(pty.output(), "") << "restored once";
}

TEST(TerminalSession, HandlersAreRemovedAtTheEnd) {
  PseudoTerminal pty;
  Requests requests;
  std::string error;
  struct sigaction before {};
  // With a null new action, sigaction only reports the handler in place, so looking changes
  // nothing.
  sigaction(SIGWINCH, nullptr, &before);
  {
    auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
    ASSERT_TRUE(session) << error;
    struct sigaction during {};
    sigaction(SIGWINCH, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGWINCH, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Ways a program can end without reaching the session's destructor; each must leave the terminal
// as it found it.
struct AbruptEnd {
  const char* name;
  std::function<void()> end;
  int signal_number;  // the signal the process dies of, or 0 for an exit
  int exit_code;
};

TEST(TerminalSession, EveryAbruptEndRestoresTheTerminal) {
  // The exit case leaves the local session undestroyed, since std::exit does not unwind the stack.
  // Of the two SIGTERMs the first only asks the program to end, and the second must kill it.
  const AbruptEnd ends[] = {
      {"segmentation fault", [] { raise(SIGSEGV); }, SIGSEGV, 0},
      {"abort", [] { std::abort(); }, SIGABRT, 0},
      {"bus error", [] { raise(SIGBUS); }, SIGBUS, 0},
      {"floating point exception", [] { raise(SIGFPE); }, SIGFPE, 0},
      {"uncaught exception", [] { std::terminate(); }, SIGABRT, 0},
      {"exit without unwinding", [] { std::exit(3); }, 0, 3},
      {"second SIGTERM", [] { raise(SIGTERM); raise(SIGTERM); }, SIGTERM, 0},
  };
  for (const AbruptEnd& way : ends) {
    SCOPED_TRACE(way.name);
    PseudoTerminal pty;
    // The ending happens in a child so that the tests survive it. The parent keeps both sides of
    // the pseudo-terminal open, so modes and output can still be read after the child is gone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Several of these signals would otherwise leave a core file behind.
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      Requests requests;
      std::string error;
      auto session = TerminalSession::open(pty.slave, requests, test_options(), error);
      // The codes 100 and 101 mark a session that did not open and an ending that returned; no
      // case expects either. Using _exit keeps the child from running the parent's exit routines.
      if (!session) _exit(100);
      way.end();
      _exit(101);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (way.signal_number != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      // The process must still die of the original signal after the restore, so that its parent
      // sees the true cause.
      EXPECT_EQ(WTERMSIG(status), way.signal_number);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), way.exit_code);
    }
    EXPECT_TRUE(pty.cooked_again());
    std::string output = pty.output();
    // sizeof counts the closing zero byte, which is never written to the terminal, hence the minus
    // 1.
    EXPECT_EQ(output.substr(0, sizeof kEnter - 1), kEnter);
    EXPECT_NE(output.find(kLeave), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace qvx::platform

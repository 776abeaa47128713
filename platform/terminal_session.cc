#include "platform/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace qvx::platform {
namespace {

// Bytes that take the terminal into the session's screen and back out again.
constexpr const char kEnterScreen[] = "\x1b[?1049h";
constexpr const char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int kOtherSignals[] = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGALRM};

constexpr std::size_t kModesCapacity = 512;

// The one piece of process-wide state: signal handlers can reach nothing else. Everything in it is
// set up before the handlers are installed and only read by them, except the flags.
struct SignalState {
  volatile sig_atomic_t alive = 0;     // a session is open and may enter the terminal again
  volatile sig_atomic_t entered = 0;   // the terminal is in the session's modes now
  int fd = -1;
  int wake_fd = -1;
  termios cooked{};
  termios raw{};
  char enter[kModesCapacity]{};
  std::size_t enter_length = 0;
  char leave[kModesCapacity]{};
  std::size_t leave_length = 0;
  Requests* requests = nullptr;
  unsigned last_resort_seconds = 2;
  struct sigaction previous[NSIG]{};
};

SignalState g_state;
std::atomic<bool> g_session_open{false};
std::atomic<bool> g_exit_hook_registered{false};

void write_fully(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void wake(WakeEvent event) {
  char byte = static_cast<char>(event);
  int saved_errno = errno;
  [[maybe_unused]] ssize_t ignored = ::write(g_state.wake_fd, &byte, 1);
  errno = saved_errno;
}

// Both safe in a signal handler: write() and tcsetattr() only.
void leave_terminal() {
  if (!g_state.entered) return;
  g_state.entered = 0;
  write_fully(g_state.fd, g_state.leave, g_state.leave_length);
  ::tcsetattr(g_state.fd, TCSADRAIN, &g_state.cooked);
}

// True when it entered (the terminal was not in the session's modes).
bool enter_terminal() {
  if (g_state.entered || !g_state.alive) return false;
  ::tcsetattr(g_state.fd, TCSADRAIN, &g_state.raw);
  write_fully(g_state.fd, g_state.enter, g_state.enter_length);
  g_state.entered = 1;
  return true;
}

// Takes the terminal again after a stop, but only from the foreground: a job continued in the
// background waits for the SIGCONT of its `fg`.
void enter_again_if_foreground() {
  if (g_state.alive && ::tcgetpgrp(g_state.fd) == ::getpgrp() && enter_terminal()) {
    wake(WakeEvent::kContinue);
  }
}

void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

// Leaves the terminal and ends the process by `signal_number`'s default action.
[[noreturn]] void end_by_default_action(int signal_number) {
  int saved_errno = errno;
  leave_terminal();
  g_state.alive = 0;
  set_action(signal_number, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal_number);
  errno = saved_errno;
  ::_exit(128 + signal_number);  // a default action that does not end the process (none here)
}

void on_fatal_signal(int signal_number) { end_by_default_action(signal_number); }

void on_end_signal(int signal_number) {
  if (g_state.requests->end_signal.load() != 0) end_by_default_action(signal_number);
  g_state.requests->end_signal.store(signal_number);
  wake(WakeEvent::kEnd);
  ::alarm(g_state.last_resort_seconds);
}

// The program did not end within the moment after SIGTERM or SIGHUP: at least the user gets the
// terminal back.
void on_alarm(int) {
  if (g_state.requests->end_signal.load() == 0) return;
  int saved_errno = errno;
  leave_terminal();
  g_state.alive = 0;
  errno = saved_errno;
}

void on_interrupt(int) {
  g_state.requests->break_request.store(true);
  wake(WakeEvent::kBreak);
}

void on_window_change(int) { wake(WakeEvent::kResize); }

void on_stop(int) {
  int saved_errno = errno;
  leave_terminal();
  set_action(SIGTSTP, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  // Stops here until SIGCONT; a process group without a job-control shell is not stopped at all.
  ::raise(SIGTSTP);
  set_action(SIGTSTP, &on_stop);
  enter_again_if_foreground();
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  enter_again_if_foreground();
  errno = saved_errno;
}

void restore_at_exit() {
  if (g_session_open.load()) leave_terminal();
}

// Runs `body` with every signal the session handles blocked, so that a handler never finds the
// shared state half changed.
template <class Body>
void with_signals_blocked(Body body) {
  sigset_t all, previous;
  sigemptyset(&all);
  for (int s : kEndSignals) sigaddset(&all, s);
  for (int s : kFatalSignals) sigaddset(&all, s);
  for (int s : kOtherSignals) sigaddset(&all, s);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  body();
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// REQUIRES: first and second together fit in kModesCapacity.
void copy_modes(std::string_view first, std::string_view second, char* out, std::size_t& length) {
  std::memcpy(out, first.data(), first.size());
  std::memcpy(out + first.size(), second.data(), second.size());
  length = first.size() + second.size();
}

void install_handlers() {
  auto install = [](int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, &g_state.previous[signal_number]);
  };
  for (int s : kEndSignals) install(s, &on_end_signal);
  for (int s : kFatalSignals) install(s, &on_fatal_signal);
  install(SIGINT, &on_interrupt);
  install(SIGWINCH, &on_window_change);
  install(SIGTSTP, &on_stop);
  install(SIGCONT, &on_continue);
  install(SIGALRM, &on_alarm);
}

void uninstall_handlers() {
  auto uninstall = [](int s) { ::sigaction(s, &g_state.previous[s], nullptr); };
  for (int s : kEndSignals) uninstall(s);
  for (int s : kFatalSignals) uninstall(s);
  for (int s : kOtherSignals) uninstall(s);
}

}  // namespace

termios raw_mode_of(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::unique_ptr<TerminalSession> TerminalSession::open(int fd, Requests& requests,
                                                       TerminalSessionOptions options,
                                                       std::string& error) {
  std::unique_ptr<TerminalSession> session(new TerminalSession(fd, false));
  if (!session->start(requests, options, error)) return nullptr;
  return session;
}

std::unique_ptr<TerminalSession> TerminalSession::open_controlling_terminal(
    Requests& requests, TerminalSessionOptions options, std::string& error) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TerminalSession> session(new TerminalSession(fd, true));
  if (!session->start(requests, options, error)) return nullptr;
  return session;
}

TerminalSession::TerminalSession(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd) {}

bool TerminalSession::start(Requests& requests, const TerminalSessionOptions& options,
                            std::string& error) {
  termios cooked{};
  if (!::isatty(fd_) || ::tcgetattr(fd_, &cooked) != 0) {
    error = "the program needs a terminal";
    return false;
  }
  if (std::strlen(kEnterScreen) + options.enter_modes.size() > kModesCapacity ||
      std::strlen(kLeaveScreen) + options.leave_modes.size() > kModesCapacity) {
    error = "the terminal mode strings are too long";
    return false;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make the wake pipe: ") + std::strerror(errno);
    return false;
  }
  wake_read_fd_ = pipe_fds[0];
  wake_write_fd_ = pipe_fds[1];
  if (g_session_open.exchange(true)) {
    error = "a terminal session is already open";
    return false;
  }
  started_ = true;
  with_signals_blocked([&] {
    g_state.fd = fd_;
    g_state.wake_fd = wake_write_fd_;
    g_state.cooked = cooked;
    g_state.raw = raw_mode_of(cooked);
    g_state.requests = &requests;
    g_state.last_resort_seconds = options.last_resort_seconds;
    copy_modes(kEnterScreen, options.enter_modes, g_state.enter, g_state.enter_length);
    copy_modes(options.leave_modes, kLeaveScreen, g_state.leave, g_state.leave_length);
    g_state.alive = 1;
    install_handlers();
    enter_terminal();
  });
  if (!g_exit_hook_registered.exchange(true)) std::atexit(&restore_at_exit);
  return true;
}

TerminalSession::~TerminalSession() {
  if (started_) {
    with_signals_blocked([] {
      leave_terminal();
      g_state.alive = 0;
      ::alarm(0);
      uninstall_handlers();
    });
    g_session_open.store(false);
  }
  if (wake_read_fd_ >= 0) ::close(wake_read_fd_);
  if (wake_write_fd_ >= 0) ::close(wake_write_fd_);
  if (owns_fd_) ::close(fd_);
}

void TerminalSession::restore() {
  with_signals_blocked([] {
    leave_terminal();
    g_state.alive = 0;
  });
}

std::vector<WakeEvent> TerminalSession::take_wake_events() {
  std::vector<WakeEvent> events;
  char bytes[64];
  for (;;) {
    ssize_t got = ::read(wake_read_fd_, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) events.push_back(static_cast<WakeEvent>(bytes[i]));
  }
  return events;
}

TerminalSize TerminalSession::size() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace qvx::platform

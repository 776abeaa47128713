// The terminal for the length of a run: raw mode, the alternate screen and the key protocols on,
// and everything put back on every way out: a normal end, an exception, std::exit, SIGTERM and
// SIGHUP (which ask the program to end through its exit routines), the fatal signals (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT: restored, then the default action), and a stop with
// SIGTSTP (restored, stopped, entered again on SIGCONT with a repaint).
//
// Signal handlers only set the request flags and write one byte into a wake pipe, which the
// keyboard's poll() watches; the restore they do themselves writes precomputed bytes and calls
// tcsetattr(), both safe in a signal handler. Because signal handlers are process-wide, at most one
// session is active at a time.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal_presenter.h"

namespace qvx::platform {

// What the signal handlers left in the wake pipe for the keyboard wait to act on.
enum class WakeEvent : char {
  kResize = 'W',    // SIGWINCH: read the size again and repaint
  kContinue = 'C',  // SIGCONT after a stop: the terminal was entered again, repaint everything
  kEnd = 'E',       // SIGTERM or SIGHUP: Requests::end_signal is set
  kBreak = 'B',     // SIGINT: Requests::break_request is set
};

struct TerminalSessionOptions {
  // Extra bytes sent after entering the alternate screen (the key protocols on) and before leaving
  // it (the key protocols off, the terminal's own cursor shape back).
  std::string enter_modes;
  std::string leave_modes;
  // Seconds after SIGTERM or SIGHUP before the terminal is restored even though the program has
  // not ended yet; a second such signal restores at once and ends the process.
  unsigned last_resort_seconds = 2;
};

class TerminalSession {
 public:
  // Takes over the terminal on `fd` (input and output, not owned). Fails with a message when `fd`
  // is not a terminal or another session is active.
  static std::unique_ptr<TerminalSession> open(int fd, Requests& requests,
                                               TerminalSessionOptions options, std::string& error);
  // Opens the controlling terminal (/dev/tty) and takes it over; the descriptor is owned.
  static std::unique_ptr<TerminalSession> open_controlling_terminal(Requests& requests,
                                                                    TerminalSessionOptions options,
                                                                    std::string& error);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // Restores the terminal and the signal handlers.
  ~TerminalSession();

  // The terminal descriptor.
  int fd() const { return fd_; }
  // The read end of the wake pipe (non-blocking), for poll().
  int wake_fd() const { return wake_read_fd_; }
  // Reads what the signal handlers left in the wake pipe.
  std::vector<WakeEvent> take_wake_events();
  // The terminal's size now; 80 x 25 when it cannot be asked.
  TerminalSize size() const;
  // Restores the terminal now (idempotent); the session stays until destroyed but no longer enters
  // the terminal again.
  void restore();

 private:
  TerminalSession(int fd, bool owns_fd);
  bool start(Requests& requests, const TerminalSessionOptions& options, std::string& error);

  int fd_;
  bool owns_fd_;
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  bool started_ = false;
};

// The termios settings of raw mode derived from `cooked`: no echo, no line editing, no signals from
// keys (Ctrl-C arrives as a byte), no flow control, no output processing, 8-bit bytes, reads
// returning as soon as one byte is there.
termios raw_mode_of(const termios& cooked);

}  // namespace qvx::platform

// The real platform for a program's main(): the screen buffer shown on the controlling terminal,
// the terminal keyboard, the system clock, the standard printer and the request flags, bundled as
// the Platform the runtime takes (as HeadlessHost does for tests).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix_clock.h"
#include "platform/printer_sink.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_presenter.h"
#include "platform/terminal_session.h"

namespace qvx::platform {

struct PosixHostOptions {
  // How long to wait at start for the terminal to say whether it speaks the kitty protocol.
  int kitty_query_timeout_ms = 200;
  // Seconds after SIGTERM or SIGHUP before the terminal is restored anyway.
  unsigned last_resort_seconds = 2;
};

class PosixHost {
 public:
  // Takes over the controlling terminal; nothing, with a message, when there is none.
  static std::unique_ptr<PosixHost> open(std::string& error, PosixHostOptions options = {});
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;
  // Gives the terminal back as it was.
  ~PosixHost();

  Platform& platform() { return *platform_; }
  TerminalPresenter& display() { return *display_; }
  TerminalKeyboard& keyboard() { return *keyboard_; }
  TerminalSession& session() { return *session_; }
  // The kitty keyboard flags in force, or -1 when the terminal does not speak the protocol.
  int kitty_flags() const { return kitty_flags_; }

  Requests requests;
  ScreenBuffer screen;
  PosixClock clock;
  PrinterSink printer{process_environment()};

 private:
  PosixHost() = default;
  // Reads the terminal's size again and repaints everything.
  void repaint_all();

  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalPresenter> display_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<Platform> platform_;
  int kitty_flags_ = -1;
};

}  // namespace qvx::platform

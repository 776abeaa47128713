// Everything the runtime needs from the operating system, handed in as one bundle so that a test can
// build a runtime over a headless screen, a scripted keyboard and a fixed clock.
#pragma once

#include <atomic>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen_buffer.h"

namespace qvx::platform {

// Requests that arrive asynchronously (a signal, the Ctrl-C byte in raw mode); the runtime polls them.
struct Requests {
  std::atomic<bool> break_request{false};  // Ctrl-C / Ctrl-Break: the Program Stop screen
  std::atomic<int> end_signal{0};          // SIGTERM or SIGHUP received: end through the exit routines
};

struct Platform {
  ScreenBuffer& screen;
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  Printer& printer;
  Requests& requests;
};

}  // namespace qvx::platform

// Waiting for a key in the core's own windows (report, stop and critical-error windows). The screen
// engine installs its keyboard wait (key translation, blanker, help key) as the key source; until it
// does, the platform keyboard is read directly and a few keys are translated here.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/keyboard.h"

namespace qvx {

class Runtime;

// Key codes the core's windows react to.
enum CoreKeyCode : int {
  kKeyEsc = 0x100,
  kKeyEnter = 0x101,
  kKeyBackspace = 0x102,
  kKeyTab = 0x103,
  kKeyShiftEsc = 0x111,
  kKeyShiftEnter = 0x112,
  kKeyCtrlEsc = 0x117,
  kKeyCtrlEnter = 0x118,
  kKeyCtrlQ = 0x251,
  kKeyF1 = 0x801,
  // A key outside the few the core translates itself.
  kKeyUnlisted = 0xFFFF,
};

// What a wait ended with: a key code, a break request, or a keyboard that delivers nothing any
// more (input closed); the key code is then 0.
struct KeyEvent {
  bool break_request = false;
  int code = 0;
  bool keyboard_gone = false;
};

// Empty returns of the keyboard's endless wait in a row (with no request pending) after which the
// keyboard counts as gone: far more than the wake-ups a terminal's resizes can cause.
inline constexpr int kKeyboardGoneAfter = 100000;

// The key source the screen engine installs: waits for a key (presenting the screen first) and
// returns its translated code, or a break request when Ctrl-Break ended the wait. It does not poll
// Ctrl-Break itself; the window that waits decides what a break means.
using KeySource = std::function<KeyEvent(Runtime&)>;

// Waits for a key or a break request through the installed key source, or the platform keyboard.
// A termination signal received while waiting ends the program (ProgramEnd, exit code 255). A
// keyboard that keeps returning nothing is reported as gone instead of being waited on for ever.
KeyEvent wait_key_or_break(Runtime& runtime);

// The core's own translation of a BIOS key word and shift state into a key code: characters,
// Esc, Enter, Backspace and Tab with Shift and Ctrl, Ctrl with a letter, F1-F10; any other
// extended key is kKeyUnlisted.
int core_key_code(platform::KeyStroke key);

// The upper-case form of a plain character key code (a-z to A-Z); other codes unchanged.
int upper_case_key(int code);

}  // namespace qvx

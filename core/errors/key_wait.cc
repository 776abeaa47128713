/*
 * Turns keyboard input into key events for the core's windows. An installed key source takes over
 * the whole wait. Otherwise the screen is presented and strokes are read in a loop until one
 * translates to a non-zero code, with a termination signal and then a break request checked before
 * each read.
 */
#include "core/errors/key_wait.h"

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"

namespace qvx {

KeyEvent wait_key_or_break(Runtime& runtime) {
  platform::Platform& platform = runtime.platform;
  if (runtime.faults.key_source) return runtime.faults.key_source(runtime);
  platform.display.present(platform.screen);
  for (int empty_reads = 0; empty_reads < kKeyboardGoneAfter;) {
    if (platform.requests.end_signal.load() != 0) throw ProgramEnd(runtime.error_code, 255);
    if (platform.requests.break_request.exchange(false)) return KeyEvent{true, 0};
    std::optional<platform::KeyStroke> key = platform.keyboard.read_key(-1);
    if (!key) {
      ++empty_reads;
      continue;
    }
    // Even a stroke that translates to 0 shows that the keyboard is alive, so only an unbroken run
    // of empty reads reaches the limit.
    empty_reads = 0;
    const int code = core_key_code(*key);
    if (code != 0) return KeyEvent{false, code};
  }
  return KeyEvent{false, 0, true};
}

int core_key_code(platform::KeyStroke key) {
  const int character = key.key_word & 0xFF;
  const int scan = key.key_word >> 8;
  const bool ctrl = (key.shift_state & platform::kShiftCtrl) != 0;
  const bool shift = (key.shift_state & (platform::kShiftLeft | platform::kShiftRight)) != 0;
  if (character == 0x1B) return ctrl ? kKeyCtrlEsc : shift ? kKeyShiftEsc : kKeyEsc;
  if (character == 0x0D) return ctrl ? kKeyCtrlEnter : shift ? kKeyShiftEnter : kKeyEnter;
  if (character == 0x0A) return kKeyCtrlEnter;
  if (character == 0x08 && scan == 0x0E) return kKeyBackspace;
  if (character == 0x09 && scan == 0x0F) return kKeyTab;
  // Ctrl-Q arrives as character 0x11 and gives 0x240 + 0x11 = 0x251, kKeyCtrlQ. The Enter,
  // Backspace and Tab tests must stay above this one because their characters lie in the same
  // range.
  if (character >= 0x01 && character <= 0x1A && scan != 0) return 0x240 + character;
  if (character == 0x00 || character == 0xE0) {
    if (scan >= 0x3B && scan <= 0x44) return kKeyF1 + (scan - 0x3B);
    if (scan != 0) return kKeyUnlisted;
  }
  return character;
}

int upper_case_key(int code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  return code;
}

}  // namespace qvx

// The three key dialects the end-to-end journeys type in: what a terminal sends for each key the
// program's screens use, when it speaks xterm's modifyOtherKeys (level 1, as the program asks),
// the kitty keyboard protocol (every key as an escape code, with its shifted key and text, as the
// program asks), or nothing beyond plain control bytes, where the fallback bindings stand in for
// the keys it cannot send (Ctrl-J for Ctrl-Enter, Ctrl-^ then Esc for Ctrl-Esc).
#pragma once

#include <string>
#include <string_view>

namespace kelvano::e2e {

enum class Key {
  kEnter, kEsc, kTab, kBackspace, kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kCtrlPgUp, kCtrlPgDn,
  kIns, kDel, kF1, kF2, kF10, kCtrlEnter, kCtrlEsc, kCtrlP, kCtrlC,
};

enum class Dialect { kModifyOtherKeys, kKitty, kPlain };

// The dialect's name for test names ("modifyOtherKeys", "kitty", "plain").
std::string_view dialect_name(Dialect dialect);

// The bytes the terminal sends for `key`.
std::string key_bytes(Dialect dialect, Key key);

// The bytes the terminal sends when `text` (printable ASCII) is typed.
std::string text_bytes(Dialect dialect, std::string_view text);

}  // namespace kelvano::e2e

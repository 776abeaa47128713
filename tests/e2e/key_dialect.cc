/*
 * Turns keys and typed text into the byte strings a terminal would send, one table per kind of
 * dialect. key_bytes takes the kitty table for kKitty and the legacy table for the other two,
 * which differ there only in Ctrl-Enter and Ctrl-Esc. Both tables handle their own keys first and
 * leave the rest to common_bytes, so a dialect's own case wins over the shared one. Nothing here
 * keeps state.
 */
#include "tests/e2e/key_dialect.h"

#include <cctype>

namespace kelvano::e2e {

namespace {

// What every dialect sends alike: the keys that have one encoding in all of them.
std::string common_bytes(Key key) {
  switch (key) {
    case Key::kUp: return "\x1b[A";
    case Key::kDown: return "\x1b[B";
    case Key::kRight: return "\x1b[C";
    case Key::kLeft: return "\x1b[D";
    case Key::kHome: return "\x1b[H";
    case Key::kEnd: return "\x1b[F";
    case Key::kPgUp: return "\x1b[5~";
    case Key::kPgDn: return "\x1b[6~";
    case Key::kCtrlPgUp: return "\x1b[5;5~";
    case Key::kCtrlPgDn: return "\x1b[6;5~";
    case Key::kIns: return "\x1b[2~";
    case Key::kDel: return "\x1b[3~";
    case Key::kF1: return "\x1bOP";
    case Key::kF2: return "\x1bOQ";
    case Key::kF10: return "\x1b[21~";
    // Enter, Esc, Tab, Backspace and the Ctrl combinations of Enter, Esc, P and C end here as
    // empty text, so both callers must list them themselves. A new Key missing from the tables
    // sends nothing and raises no error.
    default: return "";
  }
}

std::string kitty_bytes(Key key) {
  switch (key) {
    case Key::kEnter: return "\x1b[13u";
    case Key::kEsc: return "\x1b[27u";
    case Key::kTab: return "\x1b[9u";
    case Key::kBackspace: return "\x1b[127u";
    case Key::kCtrlEnter: return "\x1b[13;5u";
    case Key::kCtrlEsc: return "\x1b[27;5u";
    case Key::kCtrlP: return "\x1b[112;5u";
    case Key::kCtrlC: return "\x1b[99;5u";
    // F1 and F2 need their own cases: the default would give the ESC O form.
    case Key::kF1: return "\x1b[P";
    case Key::kF2: return "\x1b[Q";
    default: return common_bytes(key);
  }
}

std::string legacy_bytes(Dialect dialect, Key key) {
  const bool plain = dialect == Dialect::kPlain;
  switch (key) {
    case Key::kEnter: return "\r";
    case Key::kEsc: return "\x1b";
    case Key::kTab: return "\t";
    case Key::kBackspace: return "\x7f";
    // In the long form 5 is the modifier field, one plus 4 for Ctrl, and 13 is Enter's code.
    case Key::kCtrlEnter: return plain ? "\n" : "\x1b[27;5;13~";
    case Key::kCtrlEsc: return plain ? "\x1e\x1b" : "\x1b[27;5;27~";
    case Key::kCtrlP: return "\x10";
    case Key::kCtrlC: return "\x03";
    default: return common_bytes(key);
  }
}

}  // namespace

std::string_view dialect_name(Dialect dialect) {
  switch (dialect) {
    case Dialect::kModifyOtherKeys: return "modifyOtherKeys";
    case Dialect::kKitty: return "kitty";
    case Dialect::kPlain: return "plain";
  }
  return "";
}

std::string key_bytes(Dialect dialect, Key key) {
  return dialect == Dialect::kKitty ? kitty_bytes(key) : legacy_bytes(dialect, key);
}

std::string text_bytes(Dialect dialect, std::string_view text) {
  if (dialect != Dialect::kKitty) return std::string(text);
  // Each key as CSI unshifted[:shifted];modifiers;text u, a capital with Shift.
  std::string bytes;
  for (char c : text) {
    // A negative char would be undefined behaviour in isupper and tolower.
    const int typed = static_cast<unsigned char>(c);
    if (std::isupper(typed)) {
      const int lower = std::tolower(typed);
      // "A" becomes ESC [97:65;2;65u, while "a" takes the other branch and becomes ESC [97;;97u,
      // its modifier field left empty.
      bytes += "\x1b[" + std::to_string(lower) + ":" + std::to_string(typed) + ";2;" + std::to_string(typed) + "u";
    } else {
      bytes += "\x1b[" + std::to_string(typed) + ";;" + std::to_string(typed) + "u";
    }
  }
  return bytes;
}

}  // namespace kelvano::e2e

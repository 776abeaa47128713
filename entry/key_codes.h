// The key codes the whole program sees: one 16-bit code per keystroke, as KEYCODE(), ACCEPT, the
// editors and the exit-key set work with them.
//
//   0x000-0x0FF  the character typed (plain or shifted)
//   0x100-0x122  the special keys below
//   0x200 + c    Ctrl with the key whose unshifted character is c (letters in upper case)
//   0x400 + c    Alt with a letter (upper case), a digit, minus or equals
//   0x801-0x80C  F1-F12;  0xE01 Shift-F1...;  0xA01 Ctrl-F1...;  0xC01 Alt-F1...
#pragma once

#include <cstdint>

namespace qvx::screen::keys {

inline constexpr std::uint16_t kEsc = 0x100;
inline constexpr std::uint16_t kEnter = 0x101;  // main and keypad Enter
inline constexpr std::uint16_t kBackspace = 0x102;
inline constexpr std::uint16_t kTab = 0x103;
inline constexpr std::uint16_t kPadStar = 0x104;
inline constexpr std::uint16_t kHome = 0x105;
inline constexpr std::uint16_t kUp = 0x106;
inline constexpr std::uint16_t kPgUp = 0x107;
inline constexpr std::uint16_t kPadMinus = 0x108;
inline constexpr std::uint16_t kLeft = 0x109;
inline constexpr std::uint16_t kRight = 0x10A;
inline constexpr std::uint16_t kPadPlus = 0x10B;
inline constexpr std::uint16_t kEnd = 0x10C;
inline constexpr std::uint16_t kDown = 0x10D;
inline constexpr std::uint16_t kPgDn = 0x10E;
inline constexpr std::uint16_t kIns = 0x10F;
inline constexpr std::uint16_t kDel = 0x110;
inline constexpr std::uint16_t kShiftEsc = 0x111;
inline constexpr std::uint16_t kShiftEnter = 0x112;
inline constexpr std::uint16_t kShiftBackspace = 0x113;
inline constexpr std::uint16_t kShiftTab = 0x114;
inline constexpr std::uint16_t kShiftPadMinus = 0x115;
inline constexpr std::uint16_t kShiftPadPlus = 0x116;
inline constexpr std::uint16_t kCtrlEsc = 0x117;
inline constexpr std::uint16_t kCtrlEnter = 0x118;
inline constexpr std::uint16_t kCtrlBackspace = 0x119;
inline constexpr std::uint16_t kCtrlPrtSc = 0x11A;
inline constexpr std::uint16_t kCtrlHome = 0x11B;
inline constexpr std::uint16_t kCtrlPgUp = 0x11C;
inline constexpr std::uint16_t kCtrlLeft = 0x11D;
inline constexpr std::uint16_t kCtrlRight = 0x11E;
inline constexpr std::uint16_t kCtrlEnd = 0x11F;
inline constexpr std::uint16_t kCtrlPgDn = 0x120;
inline constexpr std::uint16_t kShiftSpace = 0x121;
inline constexpr std::uint16_t kCtrlSpace = 0x122;

// Ctrl with the key whose unshifted character is c (c in upper case for letters).
inline constexpr std::uint16_t kCtrlBase = 0x200;
inline constexpr std::uint16_t ctrl(char c) {
  return static_cast<std::uint16_t>(kCtrlBase + static_cast<std::uint8_t>(c));
}
inline constexpr std::uint16_t kCtrlBackslash = kCtrlBase + '\\';

// Alt with a letter (upper case), a digit, minus or equals.
inline constexpr std::uint16_t kAltBase = 0x400;
inline constexpr std::uint16_t alt(char c) {
  return static_cast<std::uint16_t>(kAltBase + static_cast<std::uint8_t>(c));
}

// Function keys: n is 1-12.
inline constexpr std::uint16_t f(int n) { return static_cast<std::uint16_t>(0x800 + n); }
inline constexpr std::uint16_t shift_f(int n) { return static_cast<std::uint16_t>(0xE00 + n); }
inline constexpr std::uint16_t ctrl_f(int n) { return static_cast<std::uint16_t>(0xA00 + n); }
inline constexpr std::uint16_t alt_f(int n) { return static_cast<std::uint16_t>(0xC00 + n); }
inline constexpr std::uint16_t kF1 = 0x801;
inline constexpr std::uint16_t kShiftF1 = 0xE01;

// True for the codes of typed characters.
inline constexpr bool is_character(std::uint16_t code) { return code < 0x100; }

}  // namespace qvx::screen::keys

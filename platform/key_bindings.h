// The PC keyboard as the decoder sees it: which key was pressed with which modifiers (a TermKey),
// the key word and shift state the BIOS gives for it, and the fallback bindings for the keys a plain
// terminal cannot send.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/keyboard.h"

namespace qvx::platform {

// Modifier bits of a TermKey (the same bits as the terminals' modifier parameter minus one).
enum TermModifier : std::uint8_t {
  kModShift = 0x01,
  kModAlt = 0x02,
  kModCtrl = 0x04,
};

// The keys of a PC keyboard that a terminal can name. Keys that carry a character (`kChar`, the
// keypad digit keys) name it in TermKey::ch.
enum class PcKey : std::uint8_t {
  kChar,  // a key of the typewriter block, or a character typed by any other means
  kEsc,
  kEnter,
  kBackspace,
  kTab,
  kInsert,  // the grey cursor block (key words with 0xE0 as character)
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kUp,
  kDown,
  kLeft,
  kRight,
  kKeypadEnter,
  kKeypadStar,
  kKeypadMinus,
  kKeypadPlus,
  kKeypadSlash,
  kKeypadDigit,   // a keypad digit key with Num Lock on: ch is '0'-'9', '.' or ','
  kKeypadCursor,  // the same key with Num Lock off: ch names it ('7' is keypad Home, '5' the centre)
  kFunction,      // F1-F12: ch is the number 1-12
  kPrintScreen,
  kPause,  // with Ctrl this is Ctrl-Break
};

struct TermKey {
  PcKey key = PcKey::kChar;
  char32_t ch = 0;        // the character (kChar), keypad position (kKeypad*) or F-key number
  std::uint8_t mods = 0;  // TermModifier bits
  friend bool operator==(const TermKey&, const TermKey&) = default;
};

// The key word and shift state that the BIOS gives for `key`; nothing for a key the BIOS does not
// report (Ctrl-1, Alt with keypad digits, Ctrl or Alt with a character outside the US layout) or a
// character outside the PC code page.
// Where a key word can carry only one modifier, Alt wins over Ctrl and Ctrl over Shift; the shift
// state still shows every modifier held: kShiftLeft for Shift (also when the character, 'A' or
// '!', implies it), kShiftCtrl, kShiftAlt; never the lock bits, which terminals do not report.
std::optional<KeyStroke> bios_stroke(const TermKey& key);

// True when `key` is the break request (Ctrl-C, Ctrl-Break) rather than a key.
bool is_break_key(const TermKey& key);

// What a fallback binding does.
enum class BindingAction : std::uint8_t {
  kKey,     // the bytes stand for `key`
  kPrefix,  // the byte adds `adds` to the next key and turns a following `*` `-` `+` into the
            // keypad key with `adds_on_keypad`; typed twice it stands for `key` itself
};

// One fallback binding: bytes that a plain terminal sends, and the PC key they stand for.
struct FallbackBinding {
  std::string_view bytes;  // what arrives from the terminal
  std::string_view typed;  // how the user types it (for the user guide)
  std::string_view gives;  // what the program sees (for the user guide)
  BindingAction action;
  TermKey key;
  std::uint8_t adds = 0;            // kPrefix: TermModifier bits given to the next key
  std::uint8_t adds_on_keypad = 0;  // kPrefix: the same for a following `*` `-` `+`
};

// Every fallback binding, in the order the user guide lists them.
std::span<const FallbackBinding> fallback_bindings();

// The binding for exactly `bytes`, if there is one.
const FallbackBinding* find_binding(std::string_view bytes);

}  // namespace qvx::platform

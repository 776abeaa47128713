// The key words of the PC BIOS keyboard service (the enhanced read, which keeps the grey keys apart
// by giving 0xE0 as their character) for every key a terminal can name, and the fallback bindings.
//
// A key word is scan code x 256 + character. Shift changes the character of the typewriter keys;
// Ctrl and Alt give keys of their own, mostly with character 0. Keys that the BIOS does not report
// at all (Ctrl-1, Alt with keypad digits, which compose a character instead) have no word here.
#include "platform/key_bindings.h"

#include <array>

#include "platform/cp437.h"

namespace qvx::platform {
namespace {

// The four words of one key: plain, with Shift, with Ctrl, with Alt (0: the BIOS gives nothing).
struct KeyWords {
  std::uint16_t plain, shift, ctrl, alt;
};

// A key of the typewriter block on the US layout: its scan code, the characters without and with
// Shift, and its Ctrl and Alt words.
struct TypewriterKey {
  std::uint8_t scan;
  char plain;
  char shifted;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

constexpr std::array<TypewriterKey, 22> kSymbolKeys = {{
    {0x02, '1', '!', 0, 0x7800},      {0x03, '2', '@', 0x0300, 0x7900}, {0x04, '3', '#', 0, 0x7A00},
    {0x05, '4', '$', 0, 0x7B00},      {0x06, '5', '%', 0, 0x7C00},      {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},      {0x09, '8', '*', 0, 0x7F00},      {0x0A, '9', '(', 0, 0x8000},
    {0x0B, '0', ')', 0, 0x8100},      {0x0C, '-', '_', 0x0C1F, 0x8200}, {0x0D, '=', '+', 0, 0x8300},
    {0x1A, '[', '{', 0x1A1B, 0x1A00}, {0x1B, ']', '}', 0x1B1D, 0x1B00}, {0x27, ';', ':', 0, 0x2700},
    {0x28, '\'', '"', 0, 0x2800},     {0x29, '`', '~', 0, 0x2900},      {0x2B, '\\', '|', 0x2B1C, 0x2B00},
    {0x33, ',', '<', 0, 0x3300},      {0x34, '.', '>', 0, 0x3400},      {0x35, '/', '?', 0, 0x3500},
    {0x39, ' ', ' ', 0x3920, 0x3920},
}};

// The letter rows: the scan code of their first letter and the letters in order.
struct LetterRow {
  std::uint8_t first_scan;
  std::string_view letters;
};
constexpr std::array<LetterRow, 3> kLetterRows = {
    {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}}};

std::optional<TypewriterKey> typewriter_key(char32_t ch) {
  for (const TypewriterKey& key : kSymbolKeys) {
    if (ch == static_cast<char32_t>(key.plain) || ch == static_cast<char32_t>(key.shifted)) return key;
  }
  const char32_t lower = (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch;
  for (const LetterRow& row : kLetterRows) {
    const std::size_t at = row.letters.find(static_cast<char>(lower));
    if (lower < 0x80 && at != std::string_view::npos) {
      const auto scan = static_cast<std::uint8_t>(row.first_scan + at);
      const auto control = static_cast<std::uint16_t>(lower - 'a' + 1);
      return TypewriterKey{scan, static_cast<char>(lower), static_cast<char>(lower - 'a' + 'A'),
                           static_cast<std::uint16_t>(scan << 8 | control),
                           static_cast<std::uint16_t>(scan << 8)};
    }
  }
  return std::nullopt;
}

// Words of the keys without a character of their own, indexed by PcKey (rows for kChar, the
// keypad digit keys and the F-keys are unused: they are computed below).
constexpr std::array<KeyWords, 25> kFixedKeys = {{
    {0, 0, 0, 0},                      // kChar
    {0x011B, 0x011B, 0x011B, 0x0100},  // kEsc
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // kEnter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // kBackspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // kTab
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // kInsert
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // kDelete
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // kHome
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // kEnd
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // kPageUp
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // kPageDown
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // kUp
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // kDown
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // kLeft
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // kRight
    {0xE00D, 0xE00D, 0xE00A, 0xA600},  // kKeypadEnter
    {0x372A, 0x372A, 0x9600, 0x3700},  // kKeypadStar
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // kKeypadMinus
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // kKeypadPlus
    {0xE02F, 0xE02F, 0x9500, 0xA400},  // kKeypadSlash
    {0, 0, 0, 0},                      // kKeypadDigit
    {0, 0, 0, 0},                      // kKeypadCursor
    {0, 0, 0, 0},                      // kFunction
    {0, 0, 0x7200, 0},                 // kPrintScreen (Ctrl-PrtSc)
    {0, 0, 0, 0},                      // kPause (Ctrl-Break is the break request)
}};
static_assert(kFixedKeys.size() == static_cast<std::size_t>(PcKey::kPause) + 1);

// The keypad keys that carry a digit: their scan code and their Ctrl scan code.
struct KeypadKey {
  char ch;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
};
constexpr std::array<KeypadKey, 12> kKeypadKeys = {{
    {'7', 0x47, 0x77}, {'8', 0x48, 0x8D}, {'9', 0x49, 0x84}, {'4', 0x4B, 0x73},
    {'5', 0x4C, 0x8F}, {'6', 0x4D, 0x74}, {'1', 0x4F, 0x75}, {'2', 0x50, 0x91},
    {'3', 0x51, 0x76}, {'0', 0x52, 0x92}, {'.', 0x53, 0x93}, {',', 0x53, 0x93},
}};

// Scan codes of F1-F12, plain and with Shift, Ctrl and Alt.
constexpr KeyWords function_key_scans(int number) {
  if (number <= 10) {
    return {static_cast<std::uint16_t>(0x3A + number), static_cast<std::uint16_t>(0x53 + number),
            static_cast<std::uint16_t>(0x5D + number), static_cast<std::uint16_t>(0x67 + number)};
  }
  return number == 11 ? KeyWords{0x85, 0x87, 0x89, 0x8B} : KeyWords{0x86, 0x88, 0x8A, 0x8C};
}

std::uint16_t word_for(const KeyWords& words, std::uint8_t mods) {
  if (mods & kModAlt) return words.alt;
  if (mods & kModCtrl) return words.ctrl;
  if (mods & kModShift) return words.shift;
  return words.plain;
}

std::optional<KeyWords> character_words(char32_t ch, std::uint8_t& mods) {
  if (const std::optional<TypewriterKey> key = typewriter_key(ch)) {
    const bool typed_shifted = ch == static_cast<char32_t>(key->shifted) && key->shifted != key->plain;
    if (typed_shifted) mods |= kModShift;
    const auto scan = static_cast<std::uint16_t>(key->scan << 8);
    return KeyWords{static_cast<std::uint16_t>(
                        scan | static_cast<std::uint8_t>(typed_shifted ? key->shifted : key->plain)),
                    static_cast<std::uint16_t>(scan | static_cast<std::uint8_t>(key->shifted)), key->ctrl,
                    key->alt};
  }
  std::uint8_t byte = 0;
  if (ch < 0x80 || !unicode_to_cp437(ch, byte)) return std::nullopt;
  // A character the US layout has no key for is typed as Alt + keypad digits: scan code 0.
  return KeyWords{byte, byte, 0, 0};
}

std::optional<KeyWords> keypad_words(const TermKey& key) {
  for (const KeypadKey& pad : kKeypadKeys) {
    if (key.ch != static_cast<char32_t>(pad.ch)) continue;
    const auto cursor = static_cast<std::uint16_t>(pad.scan << 8);
    const auto digit = static_cast<std::uint16_t>(cursor | static_cast<std::uint8_t>(pad.ch));
    const auto ctrl = static_cast<std::uint16_t>(pad.ctrl_scan << 8);
    // Shift inverts Num Lock; Alt with a keypad key composes a character and gives no key.
    return key.key == PcKey::kKeypadDigit ? KeyWords{digit, cursor, ctrl, 0}
                                          : KeyWords{cursor, digit, ctrl, 0};
  }
  return std::nullopt;
}

std::optional<KeyWords> key_words(const TermKey& key, std::uint8_t& mods) {
  switch (key.key) {
    case PcKey::kChar:
      return character_words(key.ch, mods);
    case PcKey::kKeypadDigit:
    case PcKey::kKeypadCursor:
      return keypad_words(key);
    case PcKey::kFunction: {
      if (key.ch < 1 || key.ch > 12) return std::nullopt;
      const KeyWords scans = function_key_scans(static_cast<int>(key.ch));
      return KeyWords{
          static_cast<std::uint16_t>(scans.plain << 8), static_cast<std::uint16_t>(scans.shift << 8),
          static_cast<std::uint16_t>(scans.ctrl << 8), static_cast<std::uint16_t>(scans.alt << 8)};
    }
    default:
      return kFixedKeys[static_cast<std::size_t>(key.key)];
  }
}

std::uint8_t shift_state_for(std::uint8_t mods) {
  std::uint8_t state = 0;
  if (mods & kModShift) state |= kShiftLeft;
  if (mods & kModCtrl) state |= kShiftCtrl;
  if (mods & kModAlt) state |= kShiftAlt;
  return state;
}

constexpr std::array<FallbackBinding, 6> kFallbackBindings = {{
    {"\n", "Ctrl-J", "Ctrl-Enter", BindingAction::kKey, {PcKey::kEnter, 0, kModCtrl}},
    {"\x08",
     "Ctrl-H (what terminals send for Ctrl-Backspace)",
     "Ctrl-Backspace",
     BindingAction::kKey,
     {PcKey::kBackspace, 0, kModCtrl}},
    {std::string_view("\0", 1),
     "Ctrl-Space (also Ctrl-@, Ctrl-2)",
     "Ctrl-Space",
     BindingAction::kKey,
     {PcKey::kChar, ' ', kModCtrl}},
    {"\x1b\t",
     "Esc, then Tab (what the Linux console sends for Shift-Tab)",
     "Shift-Tab",
     BindingAction::kKey,
     {PcKey::kTab, 0, kModShift}},
    {"\x1e",
     "Ctrl-^ (Ctrl-6 or Ctrl-Shift-6), then a key",
     "that key with Ctrl (Ctrl-Enter, Ctrl-Esc, Ctrl-PgUp, Ctrl-F1 ...); before * - + the keypad * - +; "
     "Ctrl-^ twice gives Ctrl-6",
     BindingAction::kPrefix,
     {PcKey::kChar, '6', kModCtrl},
     kModCtrl,
     0},
    {"\x1f",
     "Ctrl-_ (Ctrl-Shift-minus, on some terminals Ctrl-7 or Ctrl-/), then a key",
     "that key with Shift (Shift-Enter, Shift-Esc, Shift-Backspace, Shift-Space, Shift-F1 ...); before * - + "
     "the keypad key with Shift; Ctrl-_ twice gives Ctrl-minus",
     BindingAction::kPrefix,
     {PcKey::kChar, '-', kModCtrl},
     kModShift,
     kModShift},
}};

}  // namespace

std::optional<KeyStroke> bios_stroke(const TermKey& key) {
  std::uint8_t mods = key.mods;
  const std::optional<KeyWords> words = key_words(key, mods);
  if (!words) return std::nullopt;
  const std::uint16_t word = word_for(*words, key.mods);
  if (word == 0) return std::nullopt;
  return KeyStroke{word, shift_state_for(mods)};
}

bool is_break_key(const TermKey& key) {
  if ((key.mods & kModCtrl) == 0 || (key.mods & kModAlt) != 0) return false;
  return (key.key == PcKey::kChar && (key.ch == 'c' || key.ch == 'C')) || key.key == PcKey::kPause;
}

std::span<const FallbackBinding> fallback_bindings() { return kFallbackBindings; }

const FallbackBinding* find_binding(std::string_view bytes) {
  for (const FallbackBinding& binding : kFallbackBindings) {
    if (binding.bytes == bytes) return &binding;
  }
  return nullptr;
}

}  // namespace qvx::platform

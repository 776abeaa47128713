// The key translation table is built at compile time from the keyboard's layout (the US typewriter
// block, the keypad, the grey cursor block, the function keys) and sorted by key word, so that a
// key is found by bisection. Words the BIOS gives for keys without a code of their own (Alt-Esc,
// Alt with punctuation, Ctrl-Up, the Alt forms of the grey keys ...) are in the table with code 0,
// so that they are thrown away instead of falling through to the Ctrl/Alt rule.
#include "entry/key_translation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "entry/key_codes.h"

namespace qvx::screen {
namespace {

constexpr std::uint16_t word(int scan, int character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// A key of the typewriter block outside the letter rows: scan code, plain and shifted character.
struct SymbolKey {
  std::uint8_t scan;
  char plain;
  char shifted;
};
constexpr std::array<SymbolKey, 21> kSymbolKeys = {{
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'},  {0x0D, '=', '+'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x27, ';', ':'},
    {0x28, '\'', '"'}, {0x29, '`', '~'},  {0x2B, '\\', '|'}, {0x33, ',', '<'}, {0x34, '.', '>'},
    {0x35, '/', '?'},
}};

// The letter rows: scan code of the first letter, the letters in order.
struct LetterRow {
  std::uint8_t first_scan;
  std::string_view letters;
};
constexpr std::array<LetterRow, 3> kLetterRows = {{{0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}}};

// Keys whose words are listed one by one: (key word, code).
constexpr std::array<KeyTranslation, 79> kListedKeys = {{
    // Esc, Backspace, Tab, Enter and their Ctrl and Alt words.
    {0x011B, keys::kEsc}, {0x0100, 0}, {0x0E08, keys::kBackspace}, {0x0E7F, keys::kCtrlBackspace},
    {0x0E00, 0}, {0x0F09, keys::kTab}, {0x0F00, keys::kShiftTab}, {0x9400, 0}, {0xA500, 0},
    {0x1C0D, keys::kEnter}, {0x1C0A, keys::kCtrlEnter}, {0x1C00, 0}, {0x7200, keys::kCtrlPrtSc},
    // Ctrl with the keys of the top rows that have a Ctrl word.
    {0x0300, keys::ctrl('2')}, {0x071E, keys::ctrl('6')}, {0x0C1F, keys::ctrl('-')}, {0x1A1B, keys::ctrl('[')},
    {0x1B1D, keys::ctrl(']')}, {0x2B1C, keys::ctrl('\\')},
    // Alt with digits, minus, equals; Alt with punctuation gives nothing.
    {0x7800, keys::alt('1')}, {0x7900, keys::alt('2')}, {0x7A00, keys::alt('3')}, {0x7B00, keys::alt('4')},
    {0x7C00, keys::alt('5')}, {0x7D00, keys::alt('6')}, {0x7E00, keys::alt('7')}, {0x7F00, keys::alt('8')},
    {0x8000, keys::alt('9')}, {0x8100, keys::alt('0')}, {0x8200, keys::alt('-')}, {0x8300, keys::alt('=')},
    {0x1A00, 0}, {0x1B00, 0}, {0x2700, 0}, {0x2800, 0}, {0x2900, 0}, {0x2B00, 0}, {0x3300, 0}, {0x3400, 0},
    {0x3500, 0},
    // The keypad with Num Lock on, and its operator keys.
    {0x4737, '7'}, {0x4838, '8'}, {0x4939, '9'}, {0x4B34, '4'}, {0x4C35, '5'}, {0x4D36, '6'}, {0x4F31, '1'},
    {0x5032, '2'}, {0x5133, '3'}, {0x5230, '0'}, {0x532E, '.'}, {0x532C, ','}, {0x4C00, 0}, {0x8F00, 0},
    {0x372A, keys::kPadStar}, {0x4A2D, keys::kPadMinus}, {0x4E2B, keys::kPadPlus}, {0xE02F, '/'},
    {0xE00D, keys::kEnter}, {0xE00A, keys::kCtrlEnter}, {0x9600, 0}, {0x8E00, 0}, {0x9000, 0}, {0x9500, 0},
    {0x3700, 0}, {0x4A00, 0}, {0x4E00, 0}, {0xA400, 0}, {0xA600, 0},
    // Alt with the grey cursor keys.
    {0x9700, 0}, {0x9800, 0}, {0x9900, 0}, {0x9B00, 0}, {0x9D00, 0}, {0x9F00, 0}, {0xA000, 0}, {0xA100, 0},
    {0xA200, 0}, {0xA300, 0},
}};

// The cursor keys: scan code and code, plain and with Ctrl. Each comes as scan x 256 from the keypad
// and as scan x 256 + 0xE0 from the grey block.
struct CursorKey {
  std::uint8_t scan;
  std::uint16_t code;
  std::uint8_t ctrl_scan;
  std::uint16_t ctrl_code;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {0x47, keys::kHome, 0x77, keys::kCtrlHome},  {0x48, keys::kUp, 0x8D, 0},
    {0x49, keys::kPgUp, 0x84, keys::kCtrlPgUp},  {0x4B, keys::kLeft, 0x73, keys::kCtrlLeft},
    {0x4D, keys::kRight, 0x74, keys::kCtrlRight}, {0x4F, keys::kEnd, 0x75, keys::kCtrlEnd},
    {0x50, keys::kDown, 0x91, 0},                {0x51, keys::kPgDn, 0x76, keys::kCtrlPgDn},
    {0x52, keys::kIns, 0x92, 0},                 {0x53, keys::kDel, 0x93, 0},
}};

// Scan codes of F1-F12: plain, Shift, Ctrl, Alt.
constexpr std::array<std::uint8_t, 4> function_scans(int n) {
  if (n <= 10) {
    return {static_cast<std::uint8_t>(0x3A + n), static_cast<std::uint8_t>(0x53 + n),
            static_cast<std::uint8_t>(0x5D + n), static_cast<std::uint8_t>(0x67 + n)};
  }
  return n == 11 ? std::array<std::uint8_t, 4>{0x85, 0x87, 0x89, 0x8B}
                 : std::array<std::uint8_t, 4>{0x86, 0x88, 0x8A, 0x8C};
}

constexpr std::size_t kLetterCount = 26;
constexpr std::size_t kTableSize = (kLetterCount + kSymbolKeys.size()) * 2 + 1  // printable characters
                                   + kLetterCount * 2                            // Ctrl and Alt letters
                                   + kListedKeys.size() + kCursorKeys.size() * 4 + 12 * 4;

using Table = std::array<KeyTranslation, kTableSize>;

constexpr Table build_table() {
  Table table{};
  std::size_t n = 0;
  auto add = [&](std::uint16_t key_word, std::uint16_t code) { table[n++] = KeyTranslation{key_word, code}; };
  for (const LetterRow& row : kLetterRows) {
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
      const int scan = row.first_scan + static_cast<int>(i);
      const char upper = row.letters[i];
      const char lower = static_cast<char>(upper - 'A' + 'a');
      add(word(scan, lower), static_cast<std::uint8_t>(lower));
      add(word(scan, upper), static_cast<std::uint8_t>(upper));
      add(word(scan, upper - 'A' + 1), keys::ctrl(upper));
      add(word(scan, 0), keys::alt(upper));
    }
  }
  for (const SymbolKey& key : kSymbolKeys) {
    add(word(key.scan, key.plain), static_cast<std::uint8_t>(key.plain));
    add(word(key.scan, key.shifted), static_cast<std::uint8_t>(key.shifted));
  }
  add(word(0x39, ' '), ' ');
  for (const KeyTranslation& entry : kListedKeys) add(entry.key_word, entry.code);
  for (const CursorKey& key : kCursorKeys) {
    add(word(key.scan, 0), key.code);
    add(word(key.scan, 0xE0), key.code);
    add(word(key.ctrl_scan, 0), key.ctrl_code);
    add(word(key.ctrl_scan, 0xE0), key.ctrl_code);
  }
  for (int f = 1; f <= 12; ++f) {
    const std::array<std::uint8_t, 4> scans = function_scans(f);
    add(word(scans[0], 0), keys::f(f));
    add(word(scans[1], 0), keys::shift_f(f));
    add(word(scans[2], 0), keys::ctrl_f(f));
    add(word(scans[3], 0), keys::alt_f(f));
  }
  std::sort(table.begin(), table.end(),
            [](const KeyTranslation& a, const KeyTranslation& b) { return a.key_word < b.key_word; });
  return table;
}

constexpr Table kTable = build_table();

constexpr bool strictly_sorted(const Table& table) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table[i - 1].key_word >= table[i].key_word) return false;
  }
  return true;
}
static_assert(strictly_sorted(kTable), "every key word once");

// The seven keys whose word does not change with Shift or Ctrl, and what Shift alone and Ctrl alone
// make of them.
struct ShiftedKey {
  std::uint16_t key_word;
  std::uint16_t with_shift;
  std::uint16_t with_ctrl;
};
constexpr std::array<ShiftedKey, 7> kShiftedKeys = {{
    {0x011B, keys::kShiftEsc, keys::kCtrlEsc},
    {0x0E08, keys::kShiftBackspace, 0},
    {0x1C0D, keys::kShiftEnter, 0},
    {0x3920, keys::kShiftSpace, keys::kCtrlSpace},
    {0x4A2D, keys::kShiftPadMinus, 0},
    {0x4E2B, keys::kShiftPadPlus, 0},
    {0xE00D, keys::kShiftEnter, 0},
}};

const ShiftedKey* shifted_key(std::uint16_t key_word) {
  for (const ShiftedKey& key : kShiftedKeys) {
    if (key.key_word == key_word) return &key;
  }
  return nullptr;
}

const KeyTranslation* find_entry(std::uint16_t key_word) {
  const auto* at = std::lower_bound(kTable.begin(), kTable.end(), key_word,
                                    [](const KeyTranslation& entry, std::uint16_t w) { return entry.key_word < w; });
  return at != kTable.end() && at->key_word == key_word ? at : nullptr;
}

}  // namespace

std::span<const KeyTranslation> key_translation_table() { return kTable; }

std::uint16_t translate_key(platform::KeyStroke stroke) {
  const std::uint16_t character = stroke.key_word & 0xFF;
  if ((stroke.key_word >> 8) == 0) return character;
  const bool shift = (stroke.shift_state & (platform::kShiftLeft | platform::kShiftRight)) != 0;
  const bool ctrl = (stroke.shift_state & platform::kShiftCtrl) != 0;
  const bool alt = (stroke.shift_state & platform::kShiftAlt) != 0;
  if (const ShiftedKey* key = shifted_key(stroke.key_word)) {
    if (shift && !ctrl && !alt) return key->with_shift;
    if (ctrl && !shift && !alt) return key->with_ctrl;
  }
  if (const KeyTranslation* entry = find_entry(stroke.key_word)) return entry->code;
  if (!ctrl && !alt) return character;
  for (const KeyTranslation& entry : kTable) {
    if ((entry.code & keys::kCtrlBase) != 0 && (entry.key_word & 0xFF) == character) return entry.code;
  }
  return character;
}

}  // namespace qvx::screen

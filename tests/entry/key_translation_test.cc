/*
 * Follows a key through two steps: the BIOS model turns it into a key word and shift state, and
 * translate_key turns those into the code the program sees. The first tests run both steps through
 * code_of for named keys, letters, digits and function keys. The later ones examine the
 * translation table, looking up the words the BIOS model produces and then checking order and
 * size. The last hands translate_key ready-made strokes to reach its rules around the table.
 */
#include "entry/key_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entry/key_codes.h"
#include "platform/key_bindings.h"

namespace qvx::screen {
namespace {

using platform::kModAlt;
using platform::kModCtrl;
using platform::kModShift;
using platform::PcKey;
using platform::TermKey;

// The code the program sees for a key pressed on a PC keyboard, through the BIOS model; nothing when
// the BIOS reports no key.
std::optional<std::uint16_t> code_of(TermKey key) {
  // The BIOS step may give no key at all. That empty result is kept apart from code 0, which
  // translate_key gives for a key it throws away.
  const std::optional<platform::KeyStroke> stroke = platform::bios_stroke(key);
  if (!stroke) return std::nullopt;
  return translate_key(*stroke);
}

// In the order of NamedKey::codes, since the test pairs the two by index.
constexpr std::uint8_t kMods[4] = {0, kModShift, kModCtrl, kModAlt};
// Negative, so it cannot be taken for a 16-bit code or for the 0 of a key thrown away.
constexpr int kNone = -1;  // the BIOS gives no key word

struct NamedKey {
  PcKey key;
  char32_t ch;
  int codes[4];  // plain, Shift, Ctrl, Alt
};

// A 0 means the BIOS gives a word that is then thrown away, as for Ctrl-Tab; kNone means no word
// comes, as for Ctrl with =. The two keypad kinds mirror each other: kKeypadDigit 7 gives its
// digit plain and Home with Shift, while kKeypadCursor 4 gives Left plain and its digit with
// Shift.
constexpr NamedKey kNamedKeys[] = {
    {PcKey::kEsc, 0, {keys::kEsc, keys::kShiftEsc, keys::kCtrlEsc, 0}},
    {PcKey::kEnter, 0, {keys::kEnter, keys::kShiftEnter, keys::kCtrlEnter, 0}},
    {PcKey::kKeypadEnter, 0, {keys::kEnter, keys::kShiftEnter, keys::kCtrlEnter, 0}},
    {PcKey::kBackspace, 0, {keys::kBackspace, keys::kShiftBackspace, keys::kCtrlBackspace, 0}},
    {PcKey::kTab, 0, {keys::kTab, keys::kShiftTab, 0, 0}},
    {PcKey::kInsert, 0, {keys::kIns, keys::kIns, 0, 0}},
    {PcKey::kDelete, 0, {keys::kDel, keys::kDel, 0, 0}},
    {PcKey::kHome, 0, {keys::kHome, keys::kHome, keys::kCtrlHome, 0}},
    {PcKey::kEnd, 0, {keys::kEnd, keys::kEnd, keys::kCtrlEnd, 0}},
    {PcKey::kPageUp, 0, {keys::kPgUp, keys::kPgUp, keys::kCtrlPgUp, 0}},
    {PcKey::kPageDown, 0, {keys::kPgDn, keys::kPgDn, keys::kCtrlPgDn, 0}},
    {PcKey::kUp, 0, {keys::kUp, keys::kUp, 0, 0}},
    {PcKey::kDown, 0, {keys::kDown, keys::kDown, 0, 0}},
    {PcKey::kLeft, 0, {keys::kLeft, keys::kLeft, keys::kCtrlLeft, 0}},
    {PcKey::kRight, 0, {keys::kRight, keys::kRight, keys::kCtrlRight, 0}},
    {PcKey::kKeypadStar, 0, {keys::kPadStar, keys::kPadStar, 0, 0}},
    {PcKey::kKeypadMinus, 0, {keys::kPadMinus, keys::kShiftPadMinus, 0, 0}},
    {PcKey::kKeypadPlus, 0, {keys::kPadPlus, keys::kShiftPadPlus, 0, 0}},
    {PcKey::kKeypadSlash, 0, {'/', '/', 0, 0}},
    {PcKey::kPrintScreen, 0, {kNone, kNone, keys::kCtrlPrtSc, kNone}},
    {PcKey::kChar, ' ', {' ', keys::kShiftSpace, keys::kCtrlSpace, ' '}},
    {PcKey::kChar, '2', {'2', '@', keys::ctrl('2'), keys::alt('2')}},
    {PcKey::kChar, '6', {'6', '^', keys::ctrl('6'), keys::alt('6')}},
    {PcKey::kChar, '-', {'-', '_', keys::ctrl('-'), keys::alt('-')}},
    {PcKey::kChar, '=', {'=', '+', kNone, keys::alt('=')}},
    {PcKey::kChar, '[', {'[', '{', keys::ctrl('['), 0}},
    {PcKey::kChar, ']', {']', '}', keys::ctrl(']'), 0}},
    {PcKey::kChar, '\\', {'\\', '|', keys::kCtrlBackslash, 0}},
    {PcKey::kChar, ';', {';', ':', kNone, 0}},
    {PcKey::kChar, '/', {'/', '?', kNone, 0}},
    {PcKey::kChar, '1', {'1', '!', kNone, keys::alt('1')}},
    {PcKey::kChar, '0', {'0', ')', kNone, keys::alt('0')}},
    {PcKey::kKeypadDigit, '7', {'7', keys::kHome, keys::kCtrlHome, kNone}},
    {PcKey::kKeypadDigit, '5', {'5', 0, 0, kNone}},
    {PcKey::kKeypadDigit, '.', {'.', keys::kDel, 0, kNone}},
    {PcKey::kKeypadCursor, '3', {keys::kPgDn, '3', keys::kCtrlPgDn, kNone}},
    {PcKey::kKeypadCursor, '4', {keys::kLeft, '4', keys::kCtrlLeft, kNone}},
    {PcKey::kKeypadCursor, '8', {keys::kUp, '8', 0, kNone}},
};

TEST(KeyTranslationTest, NamedKeysWithEachModifier) {
  for (const NamedKey& named : kNamedKeys) {
    for (int m = 0; m < 4; ++m) {
      const std::optional<std::uint16_t> code = code_of(TermKey{named.key, named.ch, kMods[m]});
      const std::string what = "key " + std::to_string(static_cast<int>(named.key)) + " ch " +
                               std::to_string(static_cast<int>(named.ch)) + " mods " + std::to_string(kMods[m]);
      if (named.codes[m] == kNone) {
        EXPECT_FALSE(code.has_value()) << what;
      } else {
        // Ends the test at a missing code, since reading an empty optional is undefined.
        ASSERT_TRUE(code.has_value()) << what;
        EXPECT_EQ(*code, named.codes[m]) << what;
      }
    }
  }
}

TEST(KeyTranslationTest, LettersGiveTheirCharactersAndCtrlAltCodes) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char upper = static_cast<char>(letter - 'a' + 'A');
    // An empty optional equals no character, so a letter for which the BIOS gives nothing fails
    // here too.
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(letter), 0}), letter);
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(upper), 0}), upper);
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(letter), kModShift}), upper);
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(letter), kModCtrl}), keys::ctrl(upper));
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(letter), kModCtrl | kModShift}), keys::ctrl(upper));
    EXPECT_EQ(code_of({PcKey::kChar, static_cast<char32_t>(letter), kModAlt}), keys::alt(upper));
  }
}

TEST(KeyTranslationTest, EveryPrintableCharacterGivesItself) {
  for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
    // No modifier is passed even for characters such as @ that need Shift on a keyboard; the
    // character alone has to be enough.
    EXPECT_EQ(code_of({PcKey::kChar, ch, 0}), ch) << static_cast<int>(ch);
  }
  for (char32_t digit = '0'; digit <= '9'; ++digit) {
    EXPECT_EQ(code_of({PcKey::kChar, digit, kModAlt}), keys::alt(static_cast<char>(digit)));
    EXPECT_EQ(code_of({PcKey::kKeypadDigit, digit, 0}), digit);
  }
}

TEST(KeyTranslationTest, FunctionKeysInAllFourForms) {
  for (int n = 1; n <= 12; ++n) {
    // A function key carries its number in the place of the character, so F10 is kFunction with
    // 10.
    const char32_t number = static_cast<char32_t>(n);
    EXPECT_EQ(code_of({PcKey::kFunction, number, 0}), keys::f(n));
    EXPECT_EQ(code_of({PcKey::kFunction, number, kModShift}), keys::shift_f(n));
    EXPECT_EQ(code_of({PcKey::kFunction, number, kModCtrl}), keys::ctrl_f(n));
    EXPECT_EQ(code_of({PcKey::kFunction, number, kModAlt}), keys::alt_f(n));
  }
}

TEST(KeyTranslationTest, EveryWordTheBiosGivesWithCtrlOrAltIsInTheTable) {
  // Otherwise the Ctrl/Alt rule would turn an extended key into some unrelated Ctrl code.
  const auto table = key_translation_table();
  auto in_table = [&](std::uint16_t word) {
    for (const KeyTranslation& entry : table) {
      if (entry.key_word == word) return true;
    }
    return false;
  };
  // Steps through the keys by enumerator value and tries each with every ch below 0x80, so no list
  // of the keys that use ch is needed. A key placed between kEsc and kPause is covered without a
  // change here.
  for (int key = static_cast<int>(PcKey::kEsc); key <= static_cast<int>(PcKey::kPause); ++key) {
    for (char32_t ch = 0; ch < 0x80; ++ch) {
      for (std::uint8_t mods = 0; mods < 8; ++mods) {
        const std::optional<platform::KeyStroke> stroke = platform::bios_stroke({static_cast<PcKey>(key), ch, mods});
        // A zero high byte means scan code 0, for which translate_key gives the character itself,
        // so the word need not be in the table.
        if (!stroke || (stroke->key_word >> 8) == 0) continue;
        EXPECT_TRUE(in_table(stroke->key_word)) << std::hex << stroke->key_word;
      }
    }
  }
  // Typed characters are held to more: no word is skipped here, not even one with scan code 0.
  for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
    for (std::uint8_t mods = 0; mods < 8; ++mods) {
      const std::optional<platform::KeyStroke> stroke = platform::bios_stroke({PcKey::kChar, ch, mods});
      if (stroke) {
        EXPECT_TRUE(in_table(stroke->key_word)) << std::hex << stroke->key_word;
      }
    }
  }
}

TEST(KeyTranslationTest, TableIsSortedWithEachWordOnce) {
  const auto table = key_translation_table();
  // Pins the size, so an entry added or dropped by mistake is noticed; a wanted change has to
  // alter this number too.
  EXPECT_EQ(table.size(), 314u);
  // Strictly less between neighbours proves the order and also that no word appears twice.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].key_word, table[i].key_word);
}

struct RuleCase {
  const char* name;
  // The key word, with the scan code in its high byte and the character in its low byte, then the
  // shift state: 0x1C0D is scan code 0x1C with character 0x0D.
  platform::KeyStroke stroke;
  std::uint16_t code;
};

// In 0xF001 the scan code 0xF0 is unknown, so with Ctrl down the character 1 leads to the first
// Ctrl entry that has it, Ctrl-A. With Alt down, 0xF078 finds no such entry and falls back to its
// character x.
TEST(KeyTranslationTest, RulesForKeysOutsideTheTable) {
  const RuleCase cases[] = {
      {"scan code 0 gives the composed character", {0x0082, 0}, 0x82},
      {"scan code 0 even with Alt down", {0x00E1, platform::kShiftAlt}, 0xE1},
      {"unknown key without Ctrl or Alt gives its character", {0x565C, 0}, '\\'},
      {"unknown key with Ctrl takes the first Ctrl entry with its character", {0xF001, platform::kShiftCtrl},
       keys::ctrl('A')},
      {"unknown key with Alt and character 0x1C finds Ctrl-backslash", {0xF01C, platform::kShiftAlt},
       keys::kCtrlBackslash},
      {"unknown key with Ctrl and character 0 finds Ctrl-2", {0xF000, platform::kShiftCtrl}, keys::ctrl('2')},
      {"unknown key with Alt and no Ctrl entry gives the character", {0xF078, platform::kShiftAlt}, 'x'},
      {"right Shift counts as Shift", {0x1C0D, platform::kShiftRight}, keys::kShiftEnter},
      {"two shift keys go through the table", {0x011B, platform::kShiftLeft | platform::kShiftCtrl}, keys::kEsc},
      {"Shift with Alt goes through the table", {0x3920, platform::kShiftLeft | platform::kShiftAlt}, ' '},
      {"Ctrl alone with Enter is thrown away", {0x1C0D, platform::kShiftCtrl}, 0},
      {"Ctrl alone with keypad plus is thrown away", {0x4E2B, platform::kShiftCtrl}, 0},
      {"lock bits do not count as shift keys", {0x0E08, platform::kShiftNumLock | platform::kShiftCapsLock},
       keys::kBackspace},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(translate_key(c.stroke), c.code) << c.name;
}

}  // namespace
}  // namespace qvx::screen

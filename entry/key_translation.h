// The translation of a BIOS key word (scan code x 256 + character) and the shift state that came
// with it into the key code the program sees (entry/key_codes.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/keyboard.h"

namespace qvx::screen {

// One entry of the translation table: a key word and its code (0: the key is thrown away).
struct KeyTranslation {
  std::uint16_t key_word;
  std::uint16_t code;
};

// The translation table, sorted by key word, without repeated key words.
std::span<const KeyTranslation> key_translation_table();

// The code of `stroke`; 0 for a key that is thrown away.
// - A key with scan code 0 (a character composed on the keypad) gives its character.
// - Esc, Backspace, Enter, Space, keypad minus, keypad plus and keypad Enter arrive with the same key
//   word whatever shift key is down; the stroke's shift state decides: Shift alone gives their Shift
//   codes, Ctrl alone gives Ctrl-Esc, Ctrl-Space or 0; anything else goes through the table.
// - A key word found in the table gives the entry's code.
// - Otherwise, with neither Ctrl nor Alt down, the character; with Ctrl or Alt down, the code of the
//   first entry in table order whose code has bit 0x200 and whose key word has the same character,
//   or the character when there is none.
std::uint16_t translate_key(platform::KeyStroke stroke);

}  // namespace qvx::screen

// What the entry of a menu field asks of its choices: the text each stands for, its key character,
// whether it shows on the screen, and which one a value names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/field_entry.h"
#include "screen/screen_context.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// Entry flag of a menu field: typing a choice's key character takes the choice at once.
inline constexpr std::uint8_t kMenuImmediate = 0x10;

// The text of a choice: its stored text, or for a choice without one, the characters its cells show.
std::string choice_text(Runtime& runtime, const ScreenContext& screen, const ChoiceEntry& choice);

// True when every cell of the choice on the screen is blank (BLANK wrote over it): such a choice is
// never stopped on. A choice of no width is hidden.
bool choice_hidden(Runtime& runtime, const ChoiceEntry& choice);

// True when at least one choice of the field shows on the screen.
bool any_choice_shown(Runtime& runtime, const FieldEntry& field);

// The key character of a choice, in upper case: the first character of its key-character variable,
// else the first non-blank character of its text; 0 when there is none.
char choice_key(Runtime& runtime, const ScreenContext& screen, const ChoiceEntry& choice);

// The first choice whose text equals `value` over the text's length (the value padded with blanks),
// as an index into the field's choices, or -1. A choice whose text is blank (or
// empty) matches nothing.
int choice_matching(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field, std::string_view value);

}  // namespace qvx::screen

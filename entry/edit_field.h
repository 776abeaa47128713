// What every field editor shares: the field being edited with its repeat index and place, the key
// it reads next (none in complete mode), the flash, and the moves of a value into the field's
// variable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/values/value_descriptor.h"
#include "entry/accept_state.h"
#include "screen/field_entry.h"
#include "screen/screen_context.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

// Entry flags (byte 2 of a field item).
inline constexpr std::uint8_t kEntryRequired = 0x01;
inline constexpr std::uint8_t kEntryUpperCase = 0x02;
inline constexpr std::uint8_t kEntryLeftJustify = 0x04;  // text fields: word wrap
// Num Lock would be switched on while such a field is edited (with the start-up setting for it on);
// a terminal keeps no Num Lock state the program could switch, so the flag and the setting are kept
// but change nothing.
inline constexpr std::uint8_t kEntryKeypad = 0x08;
inline constexpr std::uint8_t kEntryAutoAdvance = 0x10;
inline constexpr std::uint8_t kEntryOverwrite = 0x20;
inline constexpr std::uint8_t kEntryInsert = 0x40;

// The field an editor works on.
struct FieldEdit {
  Runtime& runtime;
  ScreenContext& screen;
  FieldEntry& field;
  int number;  // the field's number in the screen's list
  int index;   // the repeat index in force
  Area at;     // where the field stands at that index

  std::uint8_t flags() const;
  bool has(std::uint8_t flag) const { return (flags() & flag) != 0; }
  bool has_variable() const;
  EntryState& entry() const { return entry_state(runtime); }
  // The field's screen value at its index.
  std::string_view shown() const { return field.value(index); }
};

// The editor of a field kind: returns the number of the field to go to (number + 1 forward,
// number - 1 back).
int edit_string(FieldEdit& edit);
int edit_digits(FieldEdit& edit);
int edit_pause(FieldEdit& edit);
int edit_text(FieldEdit& edit);

// The next key for the editor: Enter without reading in complete mode, else a key read with exit keys.
std::uint16_t edit_key(FieldEdit& edit);

// The flash: the cursor hidden, a beep, the field filled with solid blocks in its select colour
// until the next key (used up), then the field shown again in its colour.
void field_flash(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index);

// Stores `text` into the field's variable, converted to its type.
void store_text(FieldEdit& edit, std::string_view text);
// Stores a number into the field's variable (a picture string formats it through its own picture).
void store_number(FieldEdit& edit, double value);

// The field's variable described for reading or writing.
ValueDescriptor variable_of(FieldEdit& edit, Access access);

// The capital of a typed letter (the national table's letters included); other characters unchanged.
char upper_case(Runtime& runtime, char c);
// The letter in the other case: lower case for a capital, else upper case (Ctrl-\).
char other_case(Runtime& runtime, char c);

// True when the text holds nothing but blanks.
bool is_blank(std::string_view text);

// The character a typed key stands for in a text or string field (keypad minus, keypad plus and
// Shift-Space type "-", "+" and a blank), or -1 for a key that types nothing.
int typed_character(std::uint16_t code);

}  // namespace qvx::screen

/*
 * Supplies the steps the field editors share around their own key loops. Keys come in through
 * edit_key, which answers Enter by itself while the screen is complete, so that a loop built on it
 * can reach its forward exit without the keyboard. A finished value goes out through store_text or
 * store_number, which wrap it in a temporary descriptor and leave one conversion to fit it to the
 * variable. A field without a variable takes the same path and stores nothing.
 */
#include "entry/edit_field.h"

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "entry/keyboard_wait.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

std::uint8_t FieldEdit::flags() const { return item_entry_flags(field.item); }

bool FieldEdit::has_variable() const { return field_variable(field.item) != kNoVariable; }

std::uint16_t edit_key(FieldEdit& edit) {
  if (edit.screen.complete) return keys::kEnter;
  return key_read(edit.runtime);
}

void field_flash(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index) {
  platform::ScreenBuffer& cells = runtime.platform.screen;
  const std::uint16_t shape = cells.cursor_shape;
  cells.cursor_shape = platform::kCursorHidden;
  beep(runtime);
  const std::string text(field.value(index));
  const Area at = item_area(runtime, screen, field.item, index);
  const int height = field.kind() == DK_TEXT_FIELD ? field_height(field.item) : 1;
  const int width = field.kind() == DK_TEXT_FIELD ? field_width(field.item) : field.screen_value.length;
  // Places count from 1 and cells from 0, hence the subtractions below. The area is cut at the
  // screen edge: a field five wide that starts two columns before the last one fills three cells.
  for (int row = at.row; row < at.row + height && row <= platform::kScreenRows; ++row) {
    for (int column = at.column; column < at.column + width && column <= platform::kScreenColumns; ++column) {
      cells.at(row - 1, column - 1) = platform::Cell{219, field_select_colour(field.item)};
    }
  }
  // This waits for a real key even in complete mode, where edit_key would return at once and the
  // flash would not be seen.
  key_read_plain(runtime);
  field_show(runtime, screen, field, index, text);
  cells.cursor_shape = shape;
}

ValueDescriptor variable_of(FieldEdit& edit, Access access) {
  return field_variable_descriptor(edit.runtime, edit.screen, edit.field, access);
}

namespace {

void store(FieldEdit& edit, ValueDescriptor& value) {
  if (!edit.has_variable()) return;
  // The variable is described inside the callback, so that the description and the conversion both
  // happen while in_structure is in effect.
  in_structure(edit.runtime, edit.screen, [&] {
    ValueDescriptor variable = describe_variable(edit.runtime, field_variable(edit.field.item), Access::kWrite);
    convert_value(edit.runtime, value, variable);
    return 0;
  });
}

}  // namespace

void store_text(FieldEdit& edit, std::string_view text) {
  ValueDescriptor value = string_temp(text);
  store(edit, value);
}

void store_number(FieldEdit& edit, double number) {
  ValueDescriptor value = real_temp(number);
  store(edit, value);
}

char upper_case(Runtime& runtime, char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return static_cast<char>(runtime.national_table.to_upper(static_cast<std::uint8_t>(c)));
}

char other_case(Runtime& runtime, char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  const char lower = static_cast<char>(runtime.national_table.to_lower(static_cast<std::uint8_t>(c)));
  // A character that the table's lower case leaves as it is was no capital, so it is raised
  // instead: "q" gives "Q".
  return lower != c ? lower : upper_case(runtime, c);
}

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

int typed_character(std::uint16_t code) {
  if (keys::is_character(code)) return code;
  if (code == keys::kPadMinus) return '-';
  if (code == keys::kPadPlus) return '+';
  if (code == keys::kShiftSpace) return ' ';
  return -1;
}

}  // namespace qvx::screen

/*
 * Works out where the items of an open screen stand and moves field text between three places: the
 * program's variable, the text kept per repeat index in the FieldEntry, and the screen cells.
 * build_field_entry comes first, since the width and picture it puts in the entry's descriptor
 * steer the later moves. field_load turns the variable into text and hands it to field_show, which
 * keeps it, paints it and records the last area. field_store goes the other way, and writes only
 * when the kept text differs from what the variable would show now. Variables are described and
 * converted inside in_structure.
 */
#include "screen/screen_fields.h"

#include <algorithm>
#include <cstring>

#include "core/values/conversion.h"
#include "screen/paint_cells.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

namespace {

// The item's repeat group record, or null when it has none (or names no DK_REPEAT).
const std::uint8_t* repeat_group(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  const std::uint8_t* group = structure_record(runtime, screen, item_repeat(item));
  return group != nullptr && group[0] == DK_REPEAT ? group : nullptr;
}

bool has_variable(const FieldEntry& field) { return field_variable(field.item) != kNoVariable; }

// The width of a field's screen value.
int field_value_width(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  const std::uint8_t kind = item_kind(item);
  if (kind == DK_POINT_FIELD) return field_width(item);
  // -1 marks a field without a variable, which keeps it apart from a variable of length 0.
  int variable_length = -1;
  if (field_variable(item) != kNoVariable) {
    variable_length = in_structure(runtime, screen, [&] {
      return static_cast<int>(describe_variable(runtime, field_variable(item), Access::kRead).length);
    });
  }
  // A text field is as long as its variable, whatever its rectangle. Without a variable the
  // rectangle decides: 3 rows of 20 give 60.
  if (kind == DK_TEXT_FIELD) return variable_length >= 0 ? variable_length : field_height(item) * field_width(item);
  const std::uint8_t* picture = item_picture(runtime, screen, item);
  if (picture == nullptr) return std::max(variable_length, 0);
  const int width = picture_width(picture);
  // A string picture never makes the value wider than its variable: picture width 10 over a
  // variable of 6 gives 6. Other pictures keep their full width, since their formatted text need
  // not match the variable's length.
  return is_string_picture(picture) && variable_length >= 0 ? std::min(width, variable_length) : width;
}

// A work descriptor over `text` that reads and writes it like a variable of the field's kind: through
// the field's picture, or as a plain string.
ValueDescriptor text_descriptor(const FieldEntry& field, std::string& text) {
  ValueDescriptor value;
  value.kind = field.screen_value.picture != nullptr ? VK_PICTURE_VAR : VK_STRING_VAR;
  value.picture = field.screen_value.picture;
  value.length = static_cast<std::uint16_t>(text.size());
  // The descriptor points into `text` and owns nothing, so the string must outlive it and must not
  // be resized while it is in use.
  value.address = reinterpret_cast<std::uint8_t*>(text.data());
  return value;
}

// The field's screen value for the value its variable holds. REQUIRES: the field has a variable.
std::string variable_text(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field) {
  ValueDescriptor variable = field_variable_descriptor(runtime, screen, field, Access::kRead);
  // The text starts as blanks at the full screen width, so a shorter variable copied below leaves
  // a blank tail.
  std::string text(field.screen_value.length, ' ');
  // A string variable of a text field is copied byte for byte, without conversion. Other cases are
  // converted straight into `text` through the descriptor.
  if (field.kind() == DK_TEXT_FIELD && variable.kind == VK_STRING_VAR) {
    std::memcpy(text.data(), variable.address, std::min<std::size_t>(variable.length, text.size()));
  } else {
    ValueDescriptor shown = text_descriptor(field, text);
    in_structure(runtime, screen, [&] {
      convert_value(runtime, variable, shown);
      return 0;
    });
  }
  return text;
}

}  // namespace

int repeat_count(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  const std::uint8_t* group = repeat_group(runtime, screen, item);
  return group == nullptr ? 1 : repeat_index_count(group);
}

int repeat_index(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  const std::uint8_t* group = repeat_group(runtime, screen, item);
  if (group == nullptr) return 1;
  const std::int32_t index = structure_long(runtime, screen, repeat_index_variable(group));
  return index < 1 || index > repeat_index_count(group) ? 1 : static_cast<int>(index);
}

Area item_area(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item, int index) {
  // Both positions count from 1, hence the -1: an item at row 3 of a screen whose top is 5 stands
  // at row 7.
  Area area{screen.top + item_row(item) - 1, screen.left + item_column(item) - 1, item_height(runtime, screen, item),
            item_width(runtime, screen, item)};
  if (const std::uint8_t* group = repeat_group(runtime, screen, item)) {
    if (index == 0) index = repeat_index(runtime, screen, item);
    if (index < 1 || index > repeat_index_count(group)) index = 1;
    // Indexes run down a column first, then on to the next. With 3 rows, index 5 lies one row step
    // down (4 % 3) and one column step right (4 / 3). A row count of 0 is taken as 1 to avoid
    // dividing by zero.
    const int rows = std::max(repeat_rows(group), 1);
    area.row += ((index - 1) % rows) * repeat_row_step(group);
    area.column += ((index - 1) / rows) * repeat_column_step(group);
  }
  // Only the corner is clamped. Height and width stay as they are, so the area can still reach
  // past the edge of the screen.
  area.row = std::clamp(area.row, 1, platform::kScreenRows);
  area.column = std::clamp(area.column, 1, platform::kScreenColumns);
  return area;
}

int item_width(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  switch (item_kind(item)) {
    case DK_SCREEN: return header_width(item) == 0 ? platform::kScreenColumns : header_width(item);
    case DK_AREA: return area_width(item);
    case DK_REPEAT: return 0;
    case DK_TEXT_FIELD: return field_width(item);
    case DK_SCREEN_TEXT:
      // A text without kItemHasText has its width in the record. One with stored text falls
      // through to the choice case, where the same test holds and the text is measured. A choice
      // without text falls on to its picture.
      if (!item_has_text(item)) return screen_text_width(item);
      [[fallthrough]];
    case DK_CHOICE:
      if (item_has_text(item)) return static_cast<int>(item_text(screen, item).size());
      [[fallthrough]];
    case DK_SCREEN_PICTURE:
    case DK_BARE_CHOICE: {
      const std::uint8_t* picture = item_picture(runtime, screen, item);
      return picture == nullptr ? 0 : picture_width(picture);
    }
    default: {
      // An entry already in the screen's list gives its stored width. While build_field_entry is
      // still making the entry it is not in the list, so the width is computed. The const_cast
      // serves the lookup alone, and nothing is changed through it.
      const FieldEntry* field = field_of_item(const_cast<ScreenContext&>(screen), item);
      return field != nullptr ? field->screen_value.length : field_value_width(runtime, screen, item);
    }
  }
}

int item_height(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  switch (item_kind(item)) {
    case DK_SCREEN: return header_height(item) == 0 ? platform::kScreenRows : header_height(item);
    case DK_AREA: return area_height(item);
    case DK_REPEAT: return 0;
    case DK_ENTRY_FIELD:
    // An entry or menu field without a picture has height 0, so it takes up no row.
    case DK_MENU_FIELD: return item_picture(runtime, screen, item) != nullptr ? 1 : 0;
    case DK_POINT_FIELD:
    case DK_TEXT_FIELD: return field_height(item);
    default: return 1;
  }
}

ValueDescriptor field_variable_descriptor(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field,
                                          Access access) {
  return in_structure(runtime, screen,
                      [&] { return describe_variable(runtime, field_variable(field.item), access); });
}

ValueDescriptor field_screen_descriptor(const FieldEntry& field, const Area& at) {
  // The entry's descriptor is copied, then given the position asked for and the colour now in the
  // item, which may have changed since the entry was built.
  ValueDescriptor value = field.screen_value;
  value.row = static_cast<std::uint8_t>(at.row);
  value.column = static_cast<std::uint8_t>(at.column);
  value.colour = item_colour(field.item);
  return value;
}

FieldEntry build_field_entry(Runtime& runtime, const ScreenContext& screen, VariableRef item_ref,
                             std::uint8_t* item) {
  FieldEntry field;
  field.item_ref = item_ref;
  field.item = item;
  const std::uint8_t* picture = item_picture(runtime, screen, item);
  // A string picture does not count as a picture here, so value.picture stays null.
  // text_descriptor later tests that null to treat the text as a plain string.
  const bool through_picture = picture != nullptr && !is_string_picture(picture) && item_kind(item) != DK_TEXT_FIELD;
  ValueDescriptor& value = field.screen_value;
  value.kind = through_picture ? VK_SCREEN_PICTURE : VK_SCREEN_TEXT;
  value.picture = through_picture ? picture : nullptr;
  value.declaration = item;
  value.declaration_block = screen.structure_declarations;
  value.data_block = screen.structure_data;
  value.length = static_cast<std::uint16_t>(field_value_width(runtime, screen, item));
  const Area first = item_area(runtime, screen, item, 1);
  value.row = static_cast<std::uint8_t>(first.row);
  value.column = static_cast<std::uint8_t>(first.column);
  value.colour = item_colour(item);
  // There is one blank text per repeat index, so the width must be set before this: a group of 3
  // rows by 2 columns gets 6 strings of value.length blanks.
  field.values.assign(static_cast<std::size_t>(repeat_count(runtime, screen, item)),
                      std::string(value.length, ' '));
  return field;
}

FieldEntry* field_of_item(ScreenContext& screen, const std::uint8_t* item) {
  for (FieldEntry& field : screen.fields) {
    if (field.item == item) return &field;
  }
  return nullptr;
}

void field_show(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index, std::string_view text,
                bool selected) {
  // An index out of range is ignored here, whereas item_area would take it as 1 and paint over the
  // first occurrence.
  if (index < 1 || index > field.index_count()) return;
  std::string& value = field.values[static_cast<std::size_t>(index - 1)];
  value.assign(text.substr(0, std::min<std::size_t>(text.size(), field.screen_value.length)));
  // The kept text is always exactly screen_value.length long. field_store depends on this when it
  // compares it with variable_text, which has the same length.
  value.resize(field.screen_value.length, ' ');
  const Area at = item_area(runtime, screen, field.item, index);
  const std::uint8_t colour = selected ? field_select_colour(field.item) : item_colour(field.item);
  platform::ScreenBuffer& cells = runtime.platform.screen;
  const WriteMode mode{AttributeMode::kGiven, ZeroMode::kSpace, false};
  if (field.kind() == DK_TEXT_FIELD) {
    const int width = std::max(field_width(field.item), 1);
    for (int line = 0; line < field_height(field.item); ++line) {
      const std::size_t start = static_cast<std::size_t>(line * width);
      // The value is cut into rows of the rectangle, and cells past its end get character 177.
      // With width 20, height 3 and 45 characters, the last row shows 5 characters and 15 fillers.
      // The test on `start` is needed because substr throws when it begins beyond the end.
      std::string shown = start < value.size() ? value.substr(start, static_cast<std::size_t>(width)) : "";
      shown.resize(static_cast<std::size_t>(width), static_cast<char>(177));
      paint_text(cells, at.row + line, at.column, shown, colour, mode);
    }
    // The last area of a text field is its whole rectangle. Other fields record a single row.
    last_area_set(runtime, at.row, at.column, field_height(field.item), width);
    return;
  }
  paint_text(cells, at.row, at.column, value, colour, mode);
  last_area_set(runtime, at.row, at.column, 1, field.screen_value.length);
}

void field_load(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index) {
  if (!has_variable(field)) return;
  // The index selects only the slot and the position; the text comes from the variable and does
  // not depend on it.
  field_show(runtime, screen, field, index, variable_text(runtime, screen, field));
}

void field_store(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index) {
  if (!has_variable(field) || index < 1 || index > field.index_count()) return;
  // This is a copy because the descriptor made below needs a writable buffer, and the field's kept
  // text should not be exposed to the conversion.
  std::string text = field.values[static_cast<std::size_t>(index - 1)];
  if (text == variable_text(runtime, screen, field)) return;
  ValueDescriptor variable = field_variable_descriptor(runtime, screen, field, Access::kWrite);
  if (field.kind() == DK_TEXT_FIELD && variable.kind == VK_STRING_VAR) {
    // The variable is blanked first so that no old characters remain behind a shorter text.
    std::memset(variable.address, ' ', variable.length);
    std::memcpy(variable.address, text.data(), std::min<std::size_t>(variable.length, text.size()));
    return;
  }
  ValueDescriptor stored = text_descriptor(field, text);
  in_structure(runtime, screen, [&] {
    convert_value(runtime, stored, variable);
    return 0;
  });
}

int field_number_of(const ScreenContext& screen, const FieldEntry& field) {
  // The number is the entry's offset in the `fields` array, so the reference must be to the
  // element itself; a copy of the entry would give a meaningless result.
  return static_cast<int>(&field - screen.fields.data()) + 1;
}

}  // namespace qvx::screen

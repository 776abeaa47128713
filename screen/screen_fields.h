// The fields and screen variables of an open screen: where an item stands at a repeat index, and
// the moves between a field's variable, its screen value and the cells that show it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/values/value_descriptor.h"
#include "screen/field_entry.h"
#include "screen/screen_context.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

// The index of the item's repeat group that is in force: the group's index variable, taken as 1
// when it is 0, out of range, or when there is none. 1 for an item outside a repeat group.
int repeat_index(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item);

// The number of repeat indexes of an item (rows x columns of its group; 1 outside a group).
int repeat_count(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item);

// The absolute screen position of `item` at repeat index `index` (0: the index in force; out of
// range: 1), with the item's height and width. Rows and columns are clamped to the screen.
Area item_area(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item, int index);

// Width and height of an item as ROWS and COLS answer them (a field: of its screen value; a text
// field or list point field: its designed rectangle).
int item_width(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item);
int item_height(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item);

// The descriptor of the field's variable in the structure's blocks. REQUIRES: the field has a variable.
ValueDescriptor field_variable_descriptor(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field,
                                          Access access);

// The field's screen value at repeat index `index` as a descriptor (its position at that index).
ValueDescriptor field_screen_descriptor(const FieldEntry& field, const Area& at);

// Sets the field's screen value at `index` (1-based) to `text`, cut or blank-padded to its width, and
// shows it at the field's position in the field's colour (the select colour when `selected`).
void field_show(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index, std::string_view text,
                bool selected = false);

// Sets the field's screen value at `index` from its variable (through its picture) and shows it.
// Nothing for a field without a variable.
void field_load(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index);

// Sets the field's variable from its screen value at `index`. Nothing for a field without a variable,
// nor for one whose screen value is what its variable shows: storing that text back could only lose
// what the field cannot show (a number too wide for its picture, which shows as stars).
void field_store(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int index);

// The FieldEntry of the field item `item` (reference `item_ref`) of an opening screen: its screen value
// descriptor (kind, width, colour, picture, position of index 1) and blank values at every index.
FieldEntry build_field_entry(Runtime& runtime, const ScreenContext& screen, VariableRef item_ref,
                             std::uint8_t* item);

// The field of the screen whose item is `item`, or null.
FieldEntry* field_of_item(ScreenContext& screen, const std::uint8_t* item);

// The number of a field in the screen's list (1-based). REQUIRES: `field` is one of the screen's fields.
int field_number_of(const ScreenContext& screen, const FieldEntry& field);

}  // namespace qvx::screen

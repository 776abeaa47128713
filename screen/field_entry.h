// The entry fields of an open screen: one FieldEntry per field item, in structure order (field 1
// first), with its screen value at every repeat index and, for a menu field, its choices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/values/value_descriptor.h"
#include "core/values/variable_ref.h"

namespace qvx::screen {

// One choice of a menu field (DK_CHOICE, DK_BARE_CHOICE or a DK_REPEAT inside the field's run). The
// links name other choices of the same field by their index in FieldEntry::choices, -1 none.
struct ChoiceEntry {
  int up = -1;
  int down = -1;
  int left = -1;
  int right = -1;
  VariableRef item_ref = kNoVariable;  // in the block the screen structure lives in
  std::uint8_t* item = nullptr;
  // Where the choice stands on the screen (absolute, 1-based) and how wide it is.
  int row = 1;
  int column = 1;
  int width = 0;
};

struct FieldEntry {
  // 1 once ACCEPT has stopped on the field.
  bool visited = false;
  // The field item, its reference in the block the structure lives in, and its kind.
  VariableRef item_ref = kNoVariable;
  std::uint8_t* item = nullptr;
  // The field's screen value as a descriptor: kind VK_SCREEN_TEXT or VK_SCREEN_PICTURE, `declaration`
  // the field item, `length` the width, `row`/`column` the position of repeat index 1 on the screen,
  // `colour` the colour in effect, `picture` the field's picture (null for text).
  ValueDescriptor screen_value;
  // The screen value's text at each repeat index (values[0] is index 1); each `screen_value.length`
  // characters. Fields without a variable hold blanks.
  std::vector<std::string> values;
  // Menu fields: the choices in structure order, and the current one (index into choices, -1 none).
  std::vector<ChoiceEntry> choices;
  int current_choice = -1;

  std::uint8_t kind() const { return item[0]; }
  // Number of repeat indexes of the field (1 outside a repeat group).
  int index_count() const { return static_cast<int>(values.size()); }
  // The screen value at repeat index `index` (1-based). REQUIRES: 1 <= index <= index_count().
  std::string_view value(int index) const { return values[static_cast<std::size_t>(index - 1)]; }
};

// The value of a relative field number for the field ACCEPT last returned: 0 and 0xC000 + n
// (-16384 + n as a signed 16-bit number) name that field plus n. Numbers of 1 and above are absolute
// and come back unchanged.
int resolve_field_number(int number, int last_returned);

}  // namespace qvx::screen

// The pause field: the variable shown at the field's place in the field's colour over what was
// there, one key, and the cells put back.
#include <algorithm>
#include <vector>

#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "screen/screen_fields.h"

namespace qvx::screen {

int edit_pause(FieldEdit& edit) {
  platform::ScreenBuffer& cells = edit.runtime.platform.screen;
  const int row = edit.at.row - 1;
  const int first = edit.at.column - 1;
  const int end = std::min<int>(first + edit.field.screen_value.length, platform::kScreenColumns);
  std::vector<platform::Cell> under;
  for (int column = first; column < end; ++column) under.push_back(cells.at(row, column));
  field_load(edit.runtime, edit.screen, edit.field, edit.index);
  const std::uint16_t key = edit_key(edit);
  for (int column = first; column < end; ++column) {
    cells.at(row, column) = under[static_cast<std::size_t>(column - first)];
  }
  const bool back = key == keys::kEsc || key == keys::kUp;
  edit.entry().changed = !back;
  return back ? edit.number - 1 : edit.number + 1;
}

}  // namespace qvx::screen

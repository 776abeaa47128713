/*
 * Connects value conversion to the current screen by filling in a descriptor's place, then reading
 * or showing text there. A descriptor carries a position but no repeat index, so for fields the
 * index is recovered by comparing positions, and the value goes through the FieldEntry. Other
 * items have no stored value: the screen cells themselves are read and painted.
 */
#include "screen/screen_hooks.h"

#include <algorithm>
#include <cstring>

#include "screen/paint_cells.h"
#include "screen/screen_engine.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"

namespace qvx::screen {

namespace {

// True when `item` is one of the current screen's items.
bool on_current_screen(Runtime& runtime, const std::uint8_t* item) {
  ScreenContext* screen = screen_engine(runtime).current();
  // Items match by record address, so an equal-looking record of another screen does not count.
  return screen != nullptr && std::find(screen->items.begin(), screen->items.end(), item) != screen->items.end();
}

// The repeat index of `field` whose position is the descriptor's, or 0.
int index_at(Runtime& runtime, ScreenContext& screen, const FieldEntry& field, const ValueDescriptor& at) {
  for (int index = 1; index <= field.index_count(); ++index) {
    const Area area = item_area(runtime, screen, field.item, index);
    // If clamping puts two indexes on the same cell, the lower one wins.
    if (area.row == at.row && area.column == at.column) return index;
  }
  return 0;
}

}  // namespace

void ScreenHooks::describe_screen_field(Runtime& runtime, ValueDescriptor& field) {
  ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr || !on_current_screen(runtime, field.declaration)) {
    // Off the current screen only the length is reset; position and colour keep their earlier
    // values.
    field.length = 0;
    return;
  }
  const Area at = item_area(runtime, *screen, field.declaration, 0);
  // A negative width must become 0 before the unsigned cast, or it would turn into a huge length.
  field.length = static_cast<std::uint16_t>(std::max(at.width, 0));
  field.row = static_cast<std::uint8_t>(at.row);
  field.column = static_cast<std::uint8_t>(at.column);
  field.colour = item_colour(field.declaration);
}

bool ScreenHooks::read_screen_field(Runtime& runtime, const ValueDescriptor& field, char* text) {
  if (!on_current_screen(runtime, field.declaration)) return false;
  ScreenContext& screen = *screen_engine(runtime).current();
  if (FieldEntry* entry = field_of_item(screen, field.declaration)) {
    const int index = index_at(runtime, screen, *entry, field);
    // On failure the caller's buffer is left untouched.
    if (index == 0) return false;
    std::string_view value = entry->value(index);
    const std::size_t copied = std::min<std::size_t>(value.size(), field.length);
    std::memcpy(text, value.data(), copied);
    // A 6-character value read with length 10 gets 4 trailing blanks.
    std::memset(text + copied, ' ', field.length - copied);
    return true;
  }
  const platform::ScreenBuffer& cells = runtime.platform.screen;
  for (int i = 0; i < field.length; ++i) {
    // Positions count from 1, cells from 0. Length 5 at column 79 reads columns 79 and 80, then
    // yields three blanks.
    const int column = field.column + i;
    text[i] = column <= platform::kScreenColumns ? static_cast<char>(cells.at(field.row - 1, column - 1).character)
                                                 : ' ';
  }
  return true;
}

void ScreenHooks::show_screen_field(Runtime& runtime, const ValueDescriptor& field, std::string_view text) {
  if (!on_current_screen(runtime, field.declaration)) return;
  ScreenContext& screen = *screen_engine(runtime).current();
  if (FieldEntry* entry = field_of_item(screen, field.declaration)) {
    const int index = index_at(runtime, screen, *entry, field);
    if (index != 0) field_show(runtime, screen, *entry, index, text);
    return;
  }
  std::string shown(text.substr(0, std::min<std::size_t>(text.size(), field.length)));
  // Padding to full length wipes the tail of a longer text shown before.
  shown.resize(field.length, ' ');
  paint_text(runtime.platform.screen, field.row, field.column, shown, field.colour,
             WriteMode{AttributeMode::kGiven, ZeroMode::kSpace, false});
  runtime.platform.display.present_if_stale(runtime.platform.screen);
}

}  // namespace qvx::screen

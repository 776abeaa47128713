// OPEN, in order:
//   1. the header, followed through a parameter to the caller's structure; its items walked;
//   2. the whole screen captured (what areas and shadows copy from);
//   3. a full screen closes the running procedure's screens and covers its callers' (saving the
//      whole display); a window is placed next to the last area or at its position variables and
//      saves what it covers;
//   4. the screen colour, border, clearing (unless transparent), help topic;
//   5. pass one: areas drawn, fields listed with their choices;
//   6. pass two: the colours in effect of every item and the select colours of fields and choices;
//   7. the fields' screen values set from their variables;
//   8. pass three: texts drawn, fields recoloured.
#include "screen/screen_open.h"

#include <algorithm>
#include <array>

#include "core/calls/module_context.h"
#include "core/errors/fatal_error.h"
#include "screen/colour.h"
#include "screen/paint_cells.h"
#include "screen/screen_choice_links.h"
#include "screen/screen_engine.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_saved_area.h"
#include "screen/screen_structure.h"
#include "screen/window_placement.h"

namespace qvx::screen {

namespace {

using platform::Cell;
using platform::kScreenColumns;
using platform::kScreenRows;
using Cells = std::array<Cell, kScreenRows * kScreenColumns>;
using ColourMap = std::array<std::uint8_t, kScreenRows * kScreenColumns>;

std::size_t cell_index(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

// What an opening screen works with besides its context.
struct Painting {
  ScreenContext& screen;
  Cells captured;
  ColourMap colours;
};

// Walks the structure's items after the header; internal error 1011 when it runs past its block.
void list_items(Runtime& runtime, ScreenContext& screen, std::size_t header_offset) {
  const DeclarationBlock& block = *screen.structure_declarations;
  std::size_t offset = header_offset;
  for (int i = 0; i < header_item_count(screen.header); ++i) {
    offset = next_record_offset(block, offset);
    if (offset == 0 || offset >= block.bytes.size() ||
        block.bytes.size() - offset < kRecordLengthProbe ||
        next_record_offset(block, offset) == 0) {
      raise_fatal_error(runtime, "", kUndefinedVariable);
    }
    screen.items.push_back(screen.structure_declarations->record(offset));
  }
}

// The screen's own colour: byte 3 or the current colour, its display flags, the override, the mapping.
std::uint8_t screen_colour(const ScreenEngine& engine, const std::uint8_t* header) {
  const std::uint8_t flags = header_flags(header);
  std::uint8_t colour = (flags & kScreenCurrentColour) != 0 ? engine.current_colour : header_colour(header);
  colour = apply_display_flags(colour, flags);
  if (engine.override.active) colour = engine.override.colour;
  return mapped_colour(colour, engine.display.monochrome_mapping);
}

// A full screen closes its own procedure's screens and saves the display when callers' remain.
void make_room_for_full_screen(Runtime& runtime, ScreenContext& screen) {
  close_procedure_screens(runtime, screen.owner_declarations);
  if (!screen_engine(runtime).stack.empty()) {
    const SavedRectangle saved = save_area(runtime, Area{1, 1, kScreenRows, kScreenColumns});
    screen.saved = saved.handle;
    screen.saved_size = saved.size;
  }
}

// Places a window and saves what it covers.
void place_and_save(Runtime& runtime, ScreenContext& screen) {
  const ScreenEngine& engine = screen_engine(runtime);
  const std::uint8_t* header = screen.header;
  screen.height = std::clamp(header_height(header), 1, kScreenRows);
  screen.width = header_width(header) == 0 ? kScreenColumns : std::min(header_width(header), kScreenColumns);
  int row = engine.last_area.row;
  int column = engine.last_area.column;
  int area_width = engine.last_area.width;
  const VariableRef row_variable = header_row_variable(header);
  const VariableRef column_variable = header_column_variable(header);
  // A wanted row off the screen is taken as its nearest row, as every coordinate is.
  if (row_variable != kNoVariable) {
    row = std::clamp<int>(structure_long(runtime, screen, row_variable), 1, kScreenRows);
  }
  if (column_variable != kNoVariable) column = static_cast<int>(structure_long(runtime, screen, column_variable));
  if (row_variable != kNoVariable || column_variable != kNoVariable) area_width = 0;
  // A wanted top row where the window fits is where it opens (as if the area lay just above it);
  // elsewhere the window is placed next to that row like next to an area.
  const bool fits_at_wanted_row = row_variable != kNoVariable && row >= 1 && kScreenRows - row + 1 >= screen.height;
  const WindowOrigin origin =
      place_window(fits_at_wanted_row ? row - 1 : row, column, area_width, screen.height, screen.width);
  screen.top = origin.top;
  screen.left = origin.left;
  const SavedRectangle saved = save_area(runtime, Area{screen.top, screen.left, screen.height, screen.width});
  screen.saved = saved.handle;
  screen.saved_size = saved.size;
}

// Clears or recolours the screen's rectangle and starts the colour map.
void prepare_rectangle(Runtime& runtime, Painting& painting) {
  ScreenContext& screen = painting.screen;
  platform::ScreenBuffer& cells = runtime.platform.screen;
  const std::uint8_t flags = header_flags(screen.header);
  const bool transparent = (flags & kScreenTransparent) != 0;
  const bool keeps_colours = transparent && (flags & kScreenCurrentColour) != 0;
  for (std::size_t i = 0; i < painting.colours.size(); ++i) {
    painting.colours[i] = keeps_colours ? painting.captured[i].attribute : screen.colour;
  }
  for (int row = screen.top; row < screen.top + screen.height; ++row) {
    if (!transparent) {
      fill_cells(cells, row, screen.left, screen.width, Cell{' ', screen.colour});
    } else if (!keeps_colours) {
      recolour_cells(cells, row, screen.left, screen.width, screen.colour);
    }
  }
}

// The colour an item paints in: the colour under it or as designed, the override, its display
// flags, the mapping.
std::uint8_t item_colour_in_effect(Runtime& runtime, const Painting& painting, const std::uint8_t* item) {
  const ScreenEngine& engine = screen_engine(runtime);
  std::uint8_t colour = item_designed_colour(item);
  if ((item_flags(item) & kItemColourUnder) != 0) {
    const Area at = item_area(runtime, painting.screen, item, 1);
    colour = painting.colours[cell_index(at.row, at.column)];
  }
  if (engine.override.active) colour = engine.override.colour;
  colour = apply_display_flags(colour, item_flags(item));
  return mapped_colour(colour, engine.display.monochrome_mapping);
}

// Draws an area at every index: captured characters or spaces, captured colours, the colours as they
// are, or the area's colour.
void draw_area(Runtime& runtime, Painting& painting, const std::uint8_t* area) {
  ScreenContext& screen = painting.screen;
  platform::ScreenBuffer& cells = runtime.platform.screen;
  const bool captured_characters = (item_flags(area) & kItemCaptured) != 0;
  const bool colours_as_they_come = (item_flags(area) & kItemColourUnder) != 0;
  const ScreenEngine& engine = screen_engine(runtime);
  std::uint8_t own = engine.override.active ? engine.override.colour : item_designed_colour(area);
  own = mapped_colour(apply_display_flags(own, item_flags(area)), engine.display.monochrome_mapping);
  for (int index = 1; index <= repeat_count(runtime, screen, area); ++index) {
    const Area at = item_area(runtime, screen, area, index);
    const int width = std::min(at.width, kScreenColumns - at.column + 1);
    for (int row = at.row; row < at.row + at.height && row <= kScreenRows; ++row) {
      for (int column = at.column; column < at.column + width; ++column) {
        const std::size_t i = cell_index(row, column);
        Cell& cell = cells.at(row - 1, column - 1);
        cell.character = captured_characters ? painting.captured[i].character : ' ';
        if (!colours_as_they_come) cell.attribute = own;
        else if (captured_characters) cell.attribute = painting.captured[i].attribute;
        painting.colours[i] = cell.attribute;
      }
    }
  }
}

// The choices of a menu field: the following items of kinds 10, 56 and 9, up to its choice count.
void list_choices(Runtime& runtime, ScreenContext& screen, FieldEntry& field, std::size_t menu_position) {
  const int wanted = menu_choice_count(field.item);
  for (std::size_t i = menu_position + 1; i < screen.items.size() && static_cast<int>(field.choices.size()) < wanted;
       ++i) {
    std::uint8_t* item = screen.items[i];
    const std::uint8_t kind = item_kind(item);
    if (kind != DK_CHOICE && kind != DK_BARE_CHOICE && kind != DK_REPEAT) continue;
    ChoiceEntry choice;
    choice.item = item;
    choice.item_ref = make_variable_ref(
        static_cast<std::uint16_t>(item - screen.structure_declarations->bytes.data()),
        is_global_ref(screen.header_ref));
    const Area at = item_area(runtime, screen, item, 1);
    choice.row = at.row;
    choice.column = at.column;
    choice.width = at.width;
    field.choices.push_back(choice);
  }
  link_choices(field.choices, (item_entry_flags(field.item) & kMenuWrap) != 0);
}

// Pass one: areas drawn, fields listed.
void first_pass(Runtime& runtime, Painting& painting) {
  ScreenContext& screen = painting.screen;
  for (std::size_t i = 0; i < screen.items.size(); ++i) {
    std::uint8_t* item = screen.items[i];
    if (item_kind(item) == DK_AREA) {
      draw_area(runtime, painting, item);
    } else if (is_field_kind(item_kind(item))) {
      const auto offset = static_cast<std::uint16_t>(item - screen.structure_declarations->bytes.data());
      screen.fields.push_back(
          build_field_entry(runtime, screen, make_variable_ref(offset, is_global_ref(screen.header_ref)), item));
      if (item_kind(item) == DK_MENU_FIELD) list_choices(runtime, screen, screen.fields.back(), i);
    }
  }
}

bool has_select_colour(std::uint8_t kind) {
  return kind != DK_REPEAT && kind != DK_SCREEN_TEXT && kind != DK_SCREEN_PICTURE && kind != DK_AREA;
}

// Pass two: colours in effect (byte 4) and select colours (byte 10).
void colour_pass(Runtime& runtime, Painting& painting) {
  const ScreenEngine& engine = screen_engine(runtime);
  for (std::uint8_t* item : painting.screen.items) {
    if (item_kind(item) == DK_REPEAT) continue;
    const std::uint8_t colour = item_colour_in_effect(runtime, painting, item);
    set_item_colour(item, colour);
    if (!has_select_colour(item_kind(item))) continue;
    const bool reverse = (item_flags(item) & kItemSelectReverse) != 0;
    std::uint8_t select = reverse ? reverse_colour(colour) : field_designed_select(item);
    if (engine.override.active) select = reverse_colour(engine.override.colour);
    select = mapped_colour(select, engine.display.monochrome_mapping);
    if (reverse && select == colour) select = reverse_colour(colour);
    set_field_select_colour(item, select);
  }
}

// The fields' screen values from their variables, at every index.
void load_fields(Runtime& runtime, ScreenContext& screen) {
  for (FieldEntry& field : screen.fields) {
    if (field_variable(field.item) == kNoVariable) continue;
    for (int index = 1; index <= field.index_count(); ++index) field_load(runtime, screen, field, index);
    field.screen_value.colour = item_colour(field.item);
  }
}

// Pass three: texts written (0x00 transparent) or recoloured, fields recoloured.
void drawing_pass(Runtime& runtime, Painting& painting) {
  ScreenContext& screen = painting.screen;
  platform::ScreenBuffer& cells = runtime.platform.screen;
  for (const std::uint8_t* item : screen.items) {
    const std::uint8_t kind = item_kind(item);
    const bool text_kind =
        kind == DK_CHOICE || kind == DK_SCREEN_TEXT || kind == DK_SCREEN_PICTURE || kind == DK_BARE_CHOICE;
    const bool recoloured_field = (kind == DK_ENTRY_FIELD || kind == DK_MENU_FIELD) &&
                                  item_picture(runtime, screen, item) != nullptr;
    if (!text_kind && !recoloured_field && kind != DK_TEXT_FIELD) continue;
    const std::string text = item_text(screen, item);
    for (int index = 1; index <= repeat_count(runtime, screen, item); ++index) {
      const Area at = item_area(runtime, screen, item, index);
      if (text_kind && item_has_text(item)) {
        paint_text(cells, at.row, at.column, text, item_colour(item));
        continue;
      }
      for (int row = at.row; row < at.row + std::max(at.height, 1) && row <= kScreenRows; ++row) {
        recolour_cells(cells, row, at.column, at.width, item_colour(item));
      }
    }
  }
}

}  // namespace

void screen_open(Runtime& runtime, VariableRef screen_ref) {
  ScreenEngine& engine = screen_engine(runtime);
  auto context = std::make_unique<ScreenContext>();
  ScreenContext& screen = *context;
  screen.owner_declarations = runtime.contexts.current.declarations;
  screen.owner_data = runtime.contexts.current.data;
  const VariableRef ref = resolve_reference(runtime, screen_ref);
  const LocatedRecord header = locate_record(runtime, ref);
  pop_context(runtime);
  if (header.record[0] != DK_SCREEN || header.declaration_block->bytes.size() - record_offset(ref) <
                                           kScreenHeaderLength) {
    raise_fatal_error(runtime, "", kUndefinedVariable);
  }
  screen.header = header.record;
  screen.header_ref = ref;
  screen.structure_declarations = header.declaration_block;
  screen.structure_data = header.data_block;
  list_items(runtime, screen, record_offset(ref));

  auto painting = std::make_unique<Painting>(Painting{screen, {}, {}});
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      painting->captured[cell_index(row, column)] = runtime.platform.screen.at(row - 1, column - 1);
    }
  }
  screen.full_screen = header_is_full_screen(screen.header);
  screen.help_topic = header_help_topic(screen.header);
  if (screen.full_screen) make_room_for_full_screen(runtime, screen);
  else place_and_save(runtime, screen);
  engine.stack.push_back(std::move(context));

  screen.colour = screen_colour(engine, screen.header);
  engine.current_colour = screen.colour;
  screen.border = header_border(screen.header);
  if (engine.override.border >= 0) screen.border = static_cast<std::uint8_t>(engine.override.border);
  if (screen.border != kBorderUnchanged) runtime.platform.screen.border_colour = screen.border;
  engine.help_topic = help_topic_or_default(runtime, screen, screen.help_topic);
  prepare_rectangle(runtime, *painting);

  first_pass(runtime, *painting);
  colour_pass(runtime, *painting);
  load_fields(runtime, screen);
  drawing_pass(runtime, *painting);

  screen.next_field = 1;
  screen.wrapped = false;
  engine.keycode = 0;
  runtime.platform.display.present_if_stale(runtime.platform.screen);
}

void screen_close(Runtime& runtime) {
  ScreenEngine& engine = screen_engine(runtime);
  if (engine.stack.empty()) return;
  std::unique_ptr<ScreenContext> closed = std::move(engine.stack.back());
  engine.stack.pop_back();
  if (closed->saved != kNoVmHandle) restore_area(runtime, SavedRectangle{closed->saved, closed->saved_size});
  if (ScreenContext* below = engine.current()) {
    if (engine.override.border < 0 && below->border != kBorderUnchanged) {
      runtime.platform.screen.border_colour = below->border;
    }
    engine.help_topic = help_topic_or_default(runtime, *below, below->help_topic);
    engine.current_colour = below->colour;
  } else if (closed->full_screen) {
    runtime.platform.screen.fill(Cell{' ', engine.current_colour});
  }
  runtime.platform.display.present_if_stale(runtime.platform.screen);
}

void close_procedure_screens(Runtime& runtime, const DeclarationBlock* owner) {
  ScreenEngine& engine = screen_engine(runtime);
  while (!engine.stack.empty() && engine.stack.back()->owner_declarations == owner) screen_close(runtime);
}

void close_all_screens(Runtime& runtime) {
  ScreenEngine& engine = screen_engine(runtime);
  while (!engine.stack.empty()) screen_close(runtime);
}

FieldEntry* field_entry_at(Runtime& runtime, int n) {
  ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr) return nullptr;
  n = resolve_field_number(n, screen->field_number);
  return n >= 1 && n <= screen->field_count() ? &screen->field(n) : nullptr;
}

}  // namespace qvx::screen

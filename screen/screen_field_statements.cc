// ROW, COL, ROWS, COLS of fields, screen variables and screens; ERASE, DISPLAY and UPDATE over a
// range of the current screen's fields.
#include <algorithm>

#include "core/calls/module_context.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "screen/paint_cells.h"
#include "screen/screen_engine.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

namespace {

bool is_screen_variable_kind(std::uint8_t kind) {
  return kind == DK_CHOICE || kind == DK_SCREEN_TEXT || kind == DK_SCREEN_PICTURE || kind == DK_BARE_CHOICE;
}

// The open screen (newest first) whose structure holds `record`, as its header or one of its items.
ScreenContext* screen_holding(ScreenEngine& engine, const std::uint8_t* record) {
  // Records are matched by address, not by content. The search runs from the top of the stack
  // down, so a structure that is open twice answers with its later opening.
  for (auto it = engine.stack.rbegin(); it != engine.stack.rend(); ++it) {
    ScreenContext& screen = **it;
    if (screen.header == record) return &screen;
    if (std::find(screen.items.begin(), screen.items.end(), record) != screen.items.end()) return &screen;
  }
  return nullptr;
}

// The rectangle ROW, COL, ROWS and COLS answer for `of`.
Area area_of(Runtime& runtime, VariableRef of) {
  ScreenEngine& engine = screen_engine(runtime);
  if (of == kNoVariable) return engine.last_area;
  // A pseudo variable has no record to look up, so it goes straight to the last step, where its
  // value is taken as a field number.
  if (!is_pseudo_variable(of)) {
    const VariableRef ref = resolve_reference(runtime, of);
    const LocatedRecord located = locate_record(runtime, ref);
    // The context is popped here, before the branches on the record's kind, so that none of the
    // returns below can leave it behind.
    pop_context(runtime);
    const std::uint8_t kind = located.record[0];
    if (kind == DK_SCREEN) {
      // An open screen answers with the position and size it has now. A closed one has only its
      // header to go by, which gives 1,1 and the designed size, with 25 rows or 80 columns where
      // the header holds 0.
      if (const ScreenContext* screen = screen_holding(engine, located.record)) {
        return Area{screen->top, screen->left, screen->height, screen->width};
      }
      return Area{1, 1, header_height(located.record) == 0 ? 25 : header_height(located.record),
                  header_width(located.record) == 0 ? 80 : header_width(located.record)};
    }
    if (is_screen_variable_kind(kind) || is_field_kind(kind)) {
      ScreenContext* screen = screen_holding(engine, located.record);
      if (screen == nullptr) return Area{0, 0, 0, 0};
      // A field is measured at repeat index 1, while a screen variable passes 0 and so gets the
      // index its group's index variable holds now. An item whose structure is not open has no
      // position and answers four zeros.
      return item_area(runtime, *screen, located.record, is_field_kind(kind) ? 1 : 0);
    }
  }
  ScreenContext* screen = engine.current();
  // What is left is a number: the reference's value names a field of the current screen, and a
  // number with no field answers four zeros.
  FieldEntry* field = field_entry_at(runtime, static_cast<int>(value_as_long(runtime, of)));
  if (field == nullptr) return Area{0, 0, 0, 0};
  return item_area(runtime, *screen, field->item, 1);
}

// The result is both left on the runtime's value stack and returned. Each of the four functions
// below pushes exactly one long.
int pushed(Runtime& runtime, int value) {
  runtime.stacks.push_long(value);
  return value;
}

// The fields first..last of the current screen, or nothing (first > last) without a screen.
struct FieldRange {
  int first = 1;
  int last = 0;
};

FieldRange field_range(Runtime& runtime, VariableRef first, VariableRef last) {
  ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr) return {};
  const int count = screen->field_count();
  if (first == kNoVariable && last == kNoVariable) return {1, count};
  // A single given bound stands for both ends, so the statement then covers that one field.
  const VariableRef given_last = last == kNoVariable ? first : last;
  const VariableRef given_first = first == kNoVariable ? last : first;
  int from = resolve_field_number(static_cast<int>(value_as_long(runtime, given_first)), screen->field_number);
  int to = resolve_field_number(static_cast<int>(value_as_long(runtime, given_last)), screen->field_number);
  if (from > to) std::swap(from, to);
  // With 5 fields, bounds 4 and 2 become 2..4, and 3 and 9 become 3..5. Bounds 7 and 9 become
  // 7..5, which is empty, so the callers' loops do not run.
  return {std::max(from, 1), std::min(to, count)};
}

// Fields whose variable the range statements set or read: not pause fields, not list point fields.
bool moves_variable(const FieldEntry& field) {
  return field.kind() != DK_PAUSE_FIELD && field.kind() != DK_POINT_FIELD && field_variable(field.item) != kNoVariable;
}

// DISPLAY of a menu field: its choices with text repainted, the one equal to the value current.
void display_choices(Runtime& runtime, ScreenContext& screen, FieldEntry& field) {
  // The choice is cleared first, so a value that equals none of the choices leaves -1.
  field.current_choice = -1;
  const std::string value(field.value(1));
  for (std::size_t i = 0; i < field.choices.size(); ++i) {
    const ChoiceEntry& choice = field.choices[i];
    // Choices without text are passed over but still count in `i`, because current_choice is an
    // index into the whole `choices` list.
    if (item_kind(choice.item) != DK_CHOICE || !item_has_text(choice.item)) continue;
    const std::string text = item_text(screen, choice.item);
    paint_text(runtime.platform.screen, choice.row, choice.column, text, item_colour(choice.item));
    // The value is brought to the length of the choice's text before comparing, so trailing blanks
    // do not matter: "NO   " is cut to "NO" and matches "NO", while "N" becomes "N " and does not.
    // The first match is kept, but the loop goes on because the remaining choices still have to be
    // painted.
    std::string padded = value.substr(0, std::min(value.size(), text.size()));
    padded.resize(text.size(), ' ');
    if (field.current_choice < 0 && padded == text) field.current_choice = static_cast<int>(i);
  }
}

}  // namespace

int fn_row(Runtime& runtime, VariableRef of) { return pushed(runtime, area_of(runtime, of).row); }
int fn_col(Runtime& runtime, VariableRef of) { return pushed(runtime, area_of(runtime, of).column); }
int fn_rows(Runtime& runtime, VariableRef of) { return pushed(runtime, area_of(runtime, of).height); }
int fn_cols(Runtime& runtime, VariableRef of) { return pushed(runtime, area_of(runtime, of).width); }

void op_display(Runtime& runtime, VariableRef first, VariableRef last) {
  const FieldRange range = field_range(runtime, first, last);
  for (int n = range.first; n <= range.last; ++n) {
    // The dereference relies on field_range giving an empty range when no screen is open.
    ScreenContext& screen = *screen_engine(runtime).current();
    FieldEntry& field = screen.field(n);
    if (!moves_variable(field)) continue;
    // The load must come before display_choices, which compares the choices with the screen value
    // set here.
    for (int index = 1; index <= field.index_count(); ++index) field_load(runtime, screen, field, index);
    if (field.kind() == DK_MENU_FIELD) display_choices(runtime, screen, field);
  }
  // The display is brought up to date once, after the whole range, and not after each field.
  runtime.platform.display.present_if_stale(runtime.platform.screen);
}

void op_update(Runtime& runtime, VariableRef first, VariableRef last) {
  const FieldRange range = field_range(runtime, first, last);
  for (int n = range.first; n <= range.last; ++n) {
    ScreenContext& screen = *screen_engine(runtime).current();
    FieldEntry& field = screen.field(n);
    if (!moves_variable(field)) continue;
    for (int index = 1; index <= field.index_count(); ++index) field_store(runtime, screen, field, index);
  }
}

void op_erase(Runtime& runtime, VariableRef first, VariableRef last) {
  const FieldRange range = field_range(runtime, first, last);
  for (int n = range.first; n <= range.last; ++n) {
    ScreenContext& screen = *screen_engine(runtime).current();
    FieldEntry& field = screen.field(n);
    // A pause field is left alone, but a list point field is not: its cells are blanked here, and
    // the test below then keeps its variable untouched.
    if (field.kind() == DK_PAUSE_FIELD) continue;
    for (int index = 1; index <= field.index_count(); ++index) field_show(runtime, screen, field, index, "");
    if (!moves_variable(field)) continue;
    ValueDescriptor blank = string_temp("");
    ValueDescriptor variable = field_variable_descriptor(runtime, screen, field, Access::kWrite);
    // The variable is cleared by converting an empty string into it, so the conversion rules
    // decide what blank means for its type.
    in_structure(runtime, screen, [&] {
      convert_value(runtime, blank, variable);
      return 0;
    });
    // The fields are loaded again because the blanks painted above need not be what the cleared
    // variable looks like through its picture.
    for (int index = 1; index <= field.index_count(); ++index) field_load(runtime, screen, field, index);
  }
  runtime.platform.display.present_if_stale(runtime.platform.screen);
}

}  // namespace qvx::screen

#include "entry/accept.h"

#include <algorithm>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/edit_field.h"
#include "entry/key_statements.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_open.h"
#include "screen/screen_structure.h"

namespace qvx::screen {
namespace {

// The repeat group record of a field, or null.
const std::uint8_t* group_of(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field) {
  const std::uint8_t* group = structure_record(runtime, screen, item_repeat(field.item));
  return group != nullptr && group[0] == DK_REPEAT ? group : nullptr;
}

void set_group_index(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* group, std::int32_t value) {
  const VariableRef ref = repeat_index_variable(group);
  if (ref == kNoVariable) return;
  in_structure(runtime, screen, [&] {
    ValueDescriptor variable = describe_variable(runtime, ref, Access::kWrite);
    ValueDescriptor number = long_temp(value);
    convert_value(runtime, number, variable);
    return 0;
  });
}

std::int32_t group_index(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* group) {
  return structure_long(runtime, screen, repeat_index_variable(group));
}

// The index in force: the variable's value, 1 when it is out of range.
int index_in_force(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* group) {
  const std::int32_t index = group_index(runtime, screen, group);
  return index < 1 || index > repeat_index_count(group) ? 1 : static_cast<int>(index);
}

// The field becomes the one entry stands on. Its help topic (its name) is the current one;
// a field without one has the screen's, and without that the default topic HELP set (never the
// topic of the field worked on before).
void enter_field(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number, const Area& at) {
  field.visited = true;
  screen.field_help_topic = field_help_topic(field.item);
  const VariableRef topic = screen.field_help_topic != kNoVariable ? screen.field_help_topic : screen.help_topic;
  screen_engine(runtime).help_topic = help_topic_or_default(runtime, screen, topic);
  last_area_set(runtime, at.row, at.column, std::max(at.height, 1), at.width);
  screen.field_number = number;
}

// Runs the field's editor; returns the field to go to.
int run_editor(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number) {
  EntryState& entry = entry_state(runtime);
  const int index = repeat_index(runtime, screen, field.item);
  FieldEdit edit{runtime, screen, field, number, index, item_area(runtime, screen, field.item, index)};
  switch (field.kind()) {
    case DK_ENTRY_FIELD: {
      const std::uint8_t* picture = item_picture(runtime, screen, field.item);
      if (picture == nullptr) {
        // A control point: never visited, passed at once.
        field.visited = false;
        return number + 1;
      }
      return is_string_picture(picture) ? edit_string(edit) : edit_digits(edit);
    }
    case DK_PAUSE_FIELD: return edit_pause(edit);
    case DK_TEXT_FIELD: return edit_text(edit);
    case DK_MENU_FIELD:
      return entry.menu_editor ? entry.menu_editor(runtime, screen, field, number) : number + 1;
    case DK_POINT_FIELD:
      return entry.point_editor ? entry.point_editor(runtime, screen, field, number) : number + 1;
    default: return number + 1;
  }
}

// Where entry goes on after field `number` was completed forward: a repeat group's last field goes
// round to the group's first field at the next index until the group's last index.
int next_after(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number) {
  if (const std::uint8_t* group = group_of(runtime, screen, field)) {
    if (repeat_last_field(group) == number && field.kind() != DK_POINT_FIELD &&
        index_in_force(runtime, screen, group) < repeat_index_count(group) && repeat_first_field(group) >= 1) {
      screen.wrapped = true;
      return repeat_first_field(group);
    }
  }
  return number + 1;
}

// Backwards without a back field: the first visited field before `number`, through the indexes of
// repeat groups; the first field when the search runs off the front.
int search_back(Runtime& runtime, ScreenContext& screen, int number) {
  // A list point field's own group never steps back: Esc on the bar leaves the list's rows.
  const FieldEntry& start = screen.field(number);
  const std::uint8_t* kept = start.kind() == DK_POINT_FIELD ? group_of(runtime, screen, start) : nullptr;
  int at = number;
  for (bool first_step = true;; first_step = false) {
    FieldEntry& field = screen.field(at);
    const std::uint8_t* group = group_of(runtime, screen, field);
    if (group != nullptr && group != kept && repeat_first_field(group) == at &&
        group_index(runtime, screen, group) > 1 && repeat_last_field(group) >= at &&
        repeat_last_field(group) <= screen.field_count()) {
      set_group_index(runtime, screen, group, group_index(runtime, screen, group) - 1);
      at = repeat_last_field(group);
    } else {
      --at;
    }
    if (at < 1) {
      if (first_step) beep(runtime);
      return 1;
    }
    if (screen.field(at).visited) return at;
  }
}

// The field a back-field variable names, or 0 when the field has none (or it names no field).
int back_field(Runtime& runtime, ScreenContext& screen, const FieldEntry& field) {
  const VariableRef ref = field_back_variable(field.item);
  if (ref == kNoVariable) return 0;
  const int target = resolve_field_number(static_cast<int>(structure_long(runtime, screen, ref)), screen.field_number);
  return target >= 1 && target <= screen.field_count() ? target : 0;
}

}  // namespace

void op_accept(Runtime& runtime) {
  runtime.error_code = 0;
  ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr) raise_fatal_error(runtime, "", kNoOpenScreen);
  refuse_in_idle_procedure(runtime);
  entry_state(runtime).changed = false;
  if (screen->field_count() == 0) return;
  int number = screen->next_field;
  for (;;) {
    if (number < 1 || number > screen->field_count()) number = 1;
    FieldEntry& field = screen->field(number);
    if (screen->wrapped) {
      screen->wrapped = false;
      if (const std::uint8_t* group = group_of(runtime, *screen, field)) {
        set_group_index(runtime, *screen, group, index_in_force(runtime, *screen, group) + 1);
      }
    }
    enter_field(runtime, *screen, field, number,
                item_area(runtime, *screen, field.item, repeat_index(runtime, *screen, field.item)));
    const int next = run_editor(runtime, *screen, field, number);
    if (next >= number) {
      const int following = next_after(runtime, *screen, field, number);
      if (following > screen->field_count()) screen->complete = false;
      screen->next_field = following;
      screen->last_completed = number;
      return;
    }
    const int back = back_field(runtime, *screen, field);
    number = back != 0 ? back : search_back(runtime, *screen, number);
  }
}

namespace {

void select_complete(Runtime& runtime) {
  ScreenEngine& engine = screen_engine(runtime);
  engine.keycode = 0;
  entry_state(runtime).exit_flag = false;
  if (ScreenContext* screen = engine.current()) screen->complete = true;
}

}  // namespace

void op_select(Runtime& runtime, VariableRef ref) {
  if (ref == kNoVariable) {
    select_complete(runtime);
    return;
  }
  ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr) return;
  const int target = resolve_field_number(static_cast<int>(value_as_long(runtime, ref)), screen->field_number);
  if (target < 1 || target > screen->field_count()) return;
  const int low = std::min(target, screen->last_completed);
  const int high = std::max(target, screen->last_completed);
  for (int n = std::max(low + 1, 1); n < high && n <= screen->field_count(); ++n) screen->field(n).visited = false;
  if (target == screen->field_number) screen->complete = false;
  // The selected field replaces the one a repeat group's wrap chose: its index stays.
  screen->wrapped = false;
  screen->next_field = target;
}

int fn_field(Runtime& runtime) {
  const ScreenContext* screen = screen_engine(runtime).current();
  return push_result(runtime, screen == nullptr ? 0 : screen->field_number);
}

int fn_pendingfield(Runtime& runtime) {
  const ScreenContext* screen = screen_engine(runtime).current();
  if (screen == nullptr || screen->field_count() == 0) return push_result(runtime, 0);
  const bool in_list = screen->next_field >= 1 && screen->next_field <= screen->field_count();
  return push_result(runtime, in_list ? screen->next_field : 1);
}

}  // namespace qvx::screen

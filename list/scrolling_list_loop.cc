// The list procedure's entry and main loop: one ACCEPT per turn, then the step of the field it
// returned. After the point field's step the next ACCEPT starts at the point field again (unless
// the step chose another field), so that a scroll, a page, a locator search or a form's result
// stays on the screen; the first page is built again only when field 1 is really reached.
#include <string>

#include "core/calls/call_frame.h"
#include "core/calls/operations_call.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/accept.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "files/records/cache.h"
#include "files/records/record_statements.h"
#include "list/scrolling_list.h"
#include "list/update_request.h"
#include "picture/picture.h"
#include "picture/text_functions.h"
#include "screen/screen_fields.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"
#include "table/clear.h"
#include "table/memory_table.h"

namespace qvx::screen {

class ListLoop {
 public:
  explicit ListLoop(ScrollingList& list) : list_(list), runtime_(list.runtime_), d_(list.list_) {}
  void run();

 private:
  void enter();
  bool turn();
  bool point_step(std::uint16_t key);
  bool empty_table_step();
  bool key_step(std::uint16_t key);
  bool enter_step(std::uint16_t key);
  bool extra_key_step(const ListExtraKey& extra, int field);
  void call_form_to_add();
  void show_file_record();
  void locator_key(std::uint16_t key);
  bool key_value_to_field();
  void locate();
  void show_locator();
  void cursor_at_locator();
  void hide_cursor() { op_setcursor(runtime_, kNoVariable, kNoVariable); }
  void select(int field);
  void call(VariableRef procedure);
  void call_form(std::int16_t request);
  std::int16_t request() { return update_request(runtime_, d_.update_request); }
  void set_request(std::int16_t value) { set_update_request(runtime_, d_.update_request, value); }
  int popped(int value) {
    runtime_.stacks.pop_long();
    return value;
  }
  std::int32_t pointer() { return popped(files::fn_pointer(runtime_, d_.file)); }
  void leave();

  ScrollingList& list_;
  Runtime& runtime_;
  const ListDescription& d_;
  std::int16_t saved_request_ = 0;
  bool records_exist_ = true;
  std::string locator_;
  bool selected_other_ = false;
};

void ListLoop::select(int field) {
  op_select(runtime_, list_.number(field));
  if (field != kListPointField) selected_other_ = true;
}

void ListLoop::call(VariableRef procedure) {
  if (procedure != kNoVariable) op_call(runtime_, {}, procedure, CALL_PROCEDURE);
}

void ListLoop::call_form(std::int16_t value) {
  set_request(value);
  call(d_.form);
}

void ListLoop::show_locator() {
  ValueDescriptor destination = describe_variable(runtime_, d_.locator, Access::kWrite);
  ValueDescriptor source = string_temp(locator_);
  convert_value(runtime_, source, destination);
}

void ListLoop::cursor_at_locator() {
  const int row = popped(fn_row(runtime_, d_.locator));
  const int column = popped(fn_col(runtime_, d_.locator));
  op_setcursor(runtime_, list_.number(row), list_.second_number(column + static_cast<int>(locator_.size())));
}

void ListLoop::enter() {
  const ListVariables& v = d_.variables;
  saved_request_ = request();
  screen_open(runtime_, d_.screen);
  list_.screen_ = screen_engine(runtime_).current();
  hide_cursor();
  list_.assign_long(d_.entry_pointer, 1);
  list_.set_bar(1);
  list_.assign_long(v.area_row, popped(fn_row(runtime_, v.point_field)));
  list_.assign_long(v.area_column, popped(fn_col(runtime_, v.point_field)));
  list_.assign_long(v.area_height, d_.page_rows);
  list_.assign_long(v.area_width, popped(fn_cols(runtime_, v.point_field)));
  files::op_cache(runtime_, d_.key, v.cache_amount);
  if (saved_request_ == REQ_LOOKUP) {
    // The page at the caller's record stays: the first ACCEPT goes to the bar, not to field 1.
    list_.assign_long(v.target_pointer, pointer());
    if (list_.long_of(v.target_pointer) == 0) {
      files::op_set(runtime_, d_.key, d_.key);
      files::op_next(runtime_, d_.file);
      list_.assign_long(v.target_pointer, pointer());
    }
    list_.list_find_record();
    select(kListPointField);
    cursor_at_locator();
  } else {
    list_.set_bar(1);
    list_.list_first_page();
  }
  records_exist_ = true;
}

void ListLoop::leave() {
  op_table_free(runtime_, d_.table);
  files::op_cache_release(runtime_, d_.key);
}

void ListLoop::run() {
  enter();
  while (turn()) {
  }
}

// One loop turn; false when the list ends.
bool ListLoop::turn() {
  set_request(saved_request_);
  if (d_.turn_start) d_.turn_start(runtime_);
  op_exitkey(runtime_, kNoVariable, kNoVariable);
  op_exitkey(runtime_, list_.number(keys::kCtrlEsc));
  op_exitkey(runtime_, list_.number(keys::kCtrlEnter));
  for (const ListExtraKey& extra : d_.extra_keys) op_exitkey(runtime_, list_.number(extra.code));
  op_accept(runtime_);
  const int field = popped(fn_field(runtime_));
  const std::uint16_t key = screen_engine(runtime_).keycode;
  selected_other_ = false;
  for (const ListExtraKey& extra : d_.extra_keys) {
    if (key == extra.code) return extra_key_step(extra, field);
  }
  if (key == keys::kCtrlEsc) {
    files::op_cache_release(runtime_, d_.key);
    return false;
  }
  if (key == keys::kCtrlEnter && field != kListPointField) {
    op_update(runtime_);
    op_select(runtime_, list_.number(field));
    op_select(runtime_);
    return true;
  }
  switch (field) {
    case kListStartField:
      if (key == keys::kEsc || !records_exist_) {
        leave();
        return false;
      }
      // Only the way in (no key yet) builds the first page; a key that ran off the top of the
      // bar goes back to the bar.
      if (key == 0) {
        list_.list_first_page();
      } else {
        select(kListPointField);
      }
      return true;
    case kListLocatorField:
      if (key == keys::kEsc) {
        select(kListStartField);
        locator_.clear();
        show_locator();
        hide_cursor();
      } else {
        select(kListPointField);
        locator_.clear();
        cursor_at_locator();
      }
      return true;
    case kListPointField: {
      if (!point_step(key)) return false;
      if (!selected_other_) select(kListPointField);
      return true;
    }
    default: return true;
  }
}

// The record buffer blank, no current record, the request to add, the new record's first fields,
// then the form.
void ListLoop::call_form_to_add() {
  op_clear(runtime_, d_.file);
  set_request(REQ_ADD);
  files::op_get(runtime_, d_.file, list_.number(0));
  if (d_.prepare_add) d_.prepare_add(runtime_);
  call(d_.form);
}

// The page that shows the record the file stands on (or the place where it was).
void ListLoop::show_file_record() {
  list_.assign_long(d_.variables.target_pointer, pointer());
  list_.list_find_record();
}

bool ListLoop::extra_key_step(const ListExtraKey& extra, int field) {
  if (field == kListPointField) {
    list_.list_get_selected();
    if (runtime_.error_code != 0) {
      show_file_record();
      select(kListPointField);
      return true;
    }
  }
  call(extra.procedure);
  list_.list_same_page();
  if (field == kListPointField) select(kListPointField);
  return true;
}

bool ListLoop::empty_table_step() {
  call_form_to_add();
  list_.assign_long(d_.variables.target_pointer, pointer());
  list_.list_first_page();
  if (list_.records() == 0) {
    records_exist_ = false;
    select(kListStartField);
  }
  return true;
}

namespace {

bool typeable(int code) { return code > 31 && code < 255; }

}  // namespace

void ListLoop::locator_key(std::uint16_t key) {
  if (typeable(key)) {
    if (static_cast<int>(locator_.size()) < d_.locator_length) locator_ += static_cast<char>(key);
  } else if (key == keys::kBackspace) {
    if (!locator_.empty()) locator_.pop_back();
  } else {
    locator_.clear();
  }
  show_locator();
}

// The key field from the locator text: the clipped text, or for a date key the date read through
// the locator's picture and formatted through the key field's own. False (nothing set) while the
// typed date does not read as a date.
bool ListLoop::key_value_to_field() {
  ValueDescriptor destination = describe_variable(runtime_, d_.key_field, Access::kWrite);
  if (d_.locator_picture == kNoVariable) {
    ValueDescriptor source = string_temp(locator_);
    convert_value(runtime_, source, destination);
    return true;
  }
  const double day = deformat_function(compiled_picture(locate_record(runtime_, d_.locator_picture).record), locator_);
  if (day <= 0) return false;
  ValueDescriptor source = real_temp(day);
  convert_value(runtime_, source, destination);
  return true;
}

// Positions at the first record whose key value is the locator's or greater (the last record
// when every key value is smaller) and shows the page from there.
void ListLoop::locate() {
  const VariableRef target = d_.variables.target_pointer;
  files::op_set(runtime_, d_.key, d_.key);
  files::op_next(runtime_, d_.file);
  const bool failed = runtime_.error_code != 0;
  if (popped(files::fn_eof(runtime_, d_.file)) != 0 && failed) {
    files::op_set(runtime_, d_.key);
    files::op_previous(runtime_, d_.file);
  }
  list_.assign_long(target, pointer());
  files::op_skip(runtime_, d_.file, list_.number(-1));
  op_table_free(runtime_, d_.table);
  list_.list_next_page();
}

bool ListLoop::point_step(std::uint16_t key) {
  if (list_.records() == 0) return empty_table_step();
  locator_key(key);
  cursor_at_locator();
  // A fast typist's waiting keys are taken first, so that the search runs once.
  if (typeable(key) || key == keys::kBackspace) {
    const int waiting = popped(fn_keyboard(runtime_));
    if (typeable(waiting) || waiting == keys::kBackspace) return true;
  }
  if (!locator_.empty() && key_value_to_field()) locate();
  return key_step(key);
}

bool ListLoop::enter_step(std::uint16_t key) {
  list_.list_get_selected();
  const bool read = runtime_.error_code == 0;
  if (read && request() == REQ_LOOKUP && key == keys::kEnter) {
    set_request(REQ_DONE);
    leave();
    return false;
  }
  if (read) {
    call_form(REQ_CHANGE);
    if (request() != REQ_DONE) return true;
  }
  show_file_record();
  return true;
}

bool ListLoop::key_step(std::uint16_t key) {
  const int bar_height = popped(fn_rows(runtime_, d_.variables.point_field));
  switch (key) {
    case keys::kIns:
      call_form_to_add();
      if (request() == REQ_DONE) show_file_record();
      return true;
    case keys::kEnter:
    case keys::kCtrlEnter: return enter_step(key);
    case keys::kDel: {
      list_.list_get_selected();
      if (runtime_.error_code != 0) return true;
      call_form(REQ_DELETE);
      if (request() != REQ_DONE) return true;
      const int kept = list_.bar();
      list_.list_same_page();
      list_.set_bar(kept);
      return true;
    }
    case keys::kDown:
      list_.list_set_forward();
      list_.list_fill_forward();
      if (list_.record_found()) {
        list_.scroll_area(bar_height);
        op_table_get(runtime_, d_.table, list_.number(list_.records()));
        list_.paint_row();
      }
      return true;
    case keys::kUp:
      list_.list_set_backward();
      list_.list_fill_backward();
      if (list_.record_found()) {
        list_.scroll_area(-bar_height);
        op_table_get(runtime_, d_.table, list_.number(1));
        list_.paint_row();
      }
      return true;
    case keys::kPgDn:
      list_.list_set_forward();
      list_.list_next_page();
      return true;
    case keys::kCtrlPgDn:
      list_.list_last_page();
      list_.set_bar(static_cast<int>(list_.records()));
      return true;
    case keys::kPgUp:
      list_.list_set_backward();
      list_.list_previous_page();
      return true;
    case keys::kCtrlPgUp:
      list_.list_first_page();
      list_.set_bar(1);
      return true;
    default: return true;
  }
}

void ScrollingList::run() {
  // While the list runs, its point field counts a row as filled when something was painted there
  // since the list area was last blanked, not by what the row shows.
  EntryState& entry = entry_state(runtime_);
  struct Restore {
    EntryState& entry;
    FieldEditorHook previous;
    ~Restore() { entry.point_editor = std::move(previous); }
  } restore{entry, entry.point_editor};
  entry.point_editor = [this, &restore](Runtime& runtime, ScreenContext& on, FieldEntry& field, int number) {
    if (&on != screen_ && restore.previous) return restore.previous(runtime, on, field, number);
    const int index = repeat_index(runtime, on, field.item);
    FieldEdit edit{runtime, on, field, number, index, item_area(runtime, on, field.item, index)};
    return edit_point(edit, &on == screen_ ? &painted_ : nullptr);
  };
  ListLoop(*this).run();
}

void run_list(Runtime& runtime, const ListDescription& list) { ScrollingList(runtime, list).run(); }

}  // namespace qvx::screen

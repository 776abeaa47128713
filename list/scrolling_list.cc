// The page routines of the list pattern. The memory table holds exactly the rows on the screen:
// entry i is row i of the list area. Scrolling by a row reads one record and moves the area by one
// line; a page is built by filling the table from the file's position.
#include "list/scrolling_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "files/engine/file_engine.h"
#include "files/records/declared_file.h"
#include "files/records/record_statements.h"
#include "screen/screen_statements.h"
#include "table/clear.h"
#include "table/memory_table.h"

namespace qvx::screen {

ListVariables declare_list_variables(DeclarationBuilder& builder) {
  ListVariables v;
  v.bar_index = builder.byte_variable();
  v.area_row = builder.byte_variable();
  v.area_column = builder.byte_variable();
  v.area_height = builder.byte_variable();
  v.area_width = builder.byte_variable();
  v.target_pointer = builder.long_variable();
  v.first_number = builder.long_variable();
  v.second_number = builder.long_variable();
  v.point_field = builder.byte_constant(kListPointField);
  v.cache_amount = builder.real_constant(0.25);
  return v;
}

bool key_texts_equal(Runtime& runtime, VariableRef key, std::string_view a, std::string_view b) {
  bool folds = false;
  const std::array<std::uint8_t, 256>* collation = nullptr;
  if (std::optional<files::FileArgument> argument = files::resolve_file_argument(runtime, key, "FILTER");
      argument && argument->key != nullptr) {
    folds = (argument->key->definition.flags & files::KF_NOCASE) != 0;
    const auto& table = files::file_engine(runtime).collating_table;
    collation = table ? &*table : nullptr;
  }
  auto weight = [&](std::string_view text, std::size_t at) {
    std::uint8_t byte = at < text.size() ? static_cast<std::uint8_t>(text[at]) : ' ';
    if (folds && byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    return collation != nullptr ? (*collation)[byte] : byte;
  };
  for (std::size_t at = 0; at < std::max(a.size(), b.size()); ++at) {
    if (weight(a, at) != weight(b, at)) return false;
  }
  return true;
}

ScrollingList::ScrollingList(Runtime& runtime, const ListDescription& list)
    : runtime_(runtime), list_(list), painted_(list.page_rows) {}

VariableRef ScrollingList::number(std::int32_t value) {
  assign_long(list_.variables.first_number, value);
  return list_.variables.first_number;
}

VariableRef ScrollingList::second_number(std::int32_t value) {
  assign_long(list_.variables.second_number, value);
  return list_.variables.second_number;
}

std::int32_t ScrollingList::long_of(VariableRef ref) { return value_as_long(runtime_, ref); }

void ScrollingList::assign_long(VariableRef ref, std::int32_t value) {
  ValueDescriptor destination = describe_variable(runtime_, ref, Access::kWrite);
  ValueDescriptor source = long_temp(value);
  convert_value(runtime_, source, destination);
}

void ScrollingList::assign(VariableRef from, VariableRef to) {
  ValueDescriptor source = describe_variable(runtime_, from, Access::kRead);
  ValueDescriptor destination = describe_variable(runtime_, to, Access::kWrite);
  convert_value(runtime_, source, destination);
}

std::int32_t ScrollingList::records() {
  const std::int32_t count = fn_table_records(runtime_, list_.table);
  runtime_.stacks.pop_long();
  return count;
}

bool ScrollingList::passes_filter() {
  if (list_.filter.field == kNoVariable) return true;
  ValueDescriptor field = describe_variable(runtime_, list_.filter.field, Access::kRead);
  const std::string value(field.text());
  ValueDescriptor equals = describe_variable(runtime_, list_.filter.equals, Access::kRead);
  return key_texts_equal(runtime_, list_.filter.key, value, equals.text());
}

// The record in the buffer becomes the entry buffer: its display fields and its record pointer.
void ScrollingList::take_record() {
  for (const ListColumn& column : list_.columns) assign(column.file_field, column.entry_field);
  const std::int32_t pointer = files::fn_pointer(runtime_, list_.file);
  runtime_.stacks.pop_long();
  assign_long(list_.entry_pointer, pointer);
}

// The entry buffer's fields into the column variables, at the row of the bar index.
void ScrollingList::paint_row() {
  for (const ListColumn& column : list_.columns) assign(column.entry_field, column.screen_column);
  painted_.mark(bar());
}

void ScrollingList::blank_area() {
  const ListVariables& v = list_.variables;
  op_blank(runtime_, v.area_row, v.area_column, v.area_height, v.area_width);
  painted_.clear();
}

void ScrollingList::scroll_area(int count) {
  const ListVariables& v = list_.variables;
  op_scroll(runtime_, v.area_row, v.area_column, v.area_height, v.area_width, number(count));
  painted_.scroll(count);
}

// The key field from the entry buffer's key column, and the file set on that entry's record.
void ScrollingList::set_key_from_entry() {
  assign(list_.key_column, list_.key_field);
  files::op_set(runtime_, list_.key, list_.key, list_.entry_pointer);
}

// Reading ahead past records the filter refuses; the trimming GET and DELETE fail harmlessly
// (entry 0 or less) while the page is not over-full.
void ScrollingList::list_fill_forward() {
  record_found_ = false;
  do {
    const bool at_end = files::fn_eof(runtime_, list_.file) != 0;
    runtime_.stacks.pop_long();
    if (at_end) return;
    files::op_next(runtime_, list_.file);
    if (runtime_.error_code != 0) return;
  } while (!passes_filter());
  record_found_ = true;
  take_record();
  op_table_add(runtime_, list_.table);
  op_table_get(runtime_, list_.table, number(records() - list_.page_rows));
  op_table_delete(runtime_, list_.table);
}

void ScrollingList::list_fill_backward() {
  record_found_ = false;
  do {
    const bool at_start = files::fn_bof(runtime_, list_.file) != 0;
    runtime_.stacks.pop_long();
    if (at_start) return;
    files::op_previous(runtime_, list_.file);
    if (runtime_.error_code != 0) return;
  } while (!passes_filter());
  record_found_ = true;
  take_record();
  op_table_add(runtime_, list_.table, number(1));
  op_table_get(runtime_, list_.table, number(list_.page_rows + 1));
  op_table_delete(runtime_, list_.table);
}

void ScrollingList::list_set_forward() {
  op_table_get(runtime_, list_.table, number(records()));
  set_key_from_entry();
  files::op_next(runtime_, list_.file);
}

void ScrollingList::list_set_backward() {
  op_table_get(runtime_, list_.table, number(1));
  set_key_from_entry();
  files::op_previous(runtime_, list_.file);
}

void ScrollingList::list_first_page() {
  blank_area();
  op_table_free(runtime_, list_.table);
  op_clear(runtime_, list_.file, number(-1));
  op_clear(runtime_, list_.entry_pointer);
  files::op_set(runtime_, list_.key);
  for (int row = 1; row <= list_.page_rows; ++row) {
    set_bar(row);
    list_fill_forward();
    if (!record_found_) break;
  }
  set_bar(1);
  list_show_page();
}

void ScrollingList::list_last_page() {
  const int kept = bar();
  blank_area();
  op_table_free(runtime_, list_.table);
  op_clear(runtime_, list_.file, number(1));
  op_clear(runtime_, list_.entry_pointer, number(1));
  files::op_set(runtime_, list_.key);
  for (int row = list_.page_rows; row >= 1; --row) {
    set_bar(row);
    list_fill_backward();
    if (!record_found_) break;
  }
  set_bar(kept);
  list_show_page();
}

void ScrollingList::list_next_page() {
  const std::int32_t before = records();
  for (int n = 0; n < list_.page_rows; ++n) {
    list_fill_forward();
    if (record_found_) continue;
    if (before == 0) {
      list_last_page();
      return;
    }
    break;
  }
  list_show_page();
}

void ScrollingList::list_previous_page() {
  for (int n = 0; n < list_.page_rows; ++n) {
    list_fill_backward();
    if (!record_found_) break;
  }
  list_show_page();
}

void ScrollingList::list_same_page() {
  op_table_get(runtime_, list_.table, number(1));
  set_key_from_entry();
  op_table_free(runtime_, list_.table);
  list_next_page();
}

void ScrollingList::list_find_record() {
  const VariableRef target = list_.variables.target_pointer;
  files::op_set(runtime_, list_.key, list_.key, target);
  if (long_of(target) == 0) {
    files::op_next(runtime_, list_.file);
    const std::int32_t pointer = files::fn_pointer(runtime_, list_.file);
    runtime_.stacks.pop_long();
    assign_long(target, pointer);
    files::op_skip(runtime_, list_.file, number(-1));
  }
  blank_area();
  op_table_free(runtime_, list_.table);
  list_next_page();
}

void ScrollingList::list_show_page() {
  int chosen = bar();
  const std::int32_t target = long_of(list_.variables.target_pointer);
  const std::int32_t count = records();
  for (int row = 1; row <= count; ++row) {
    set_bar(row);
    op_table_get(runtime_, list_.table, number(row));
    paint_row();
    if (long_of(list_.entry_pointer) == target) chosen = row;
  }
  set_bar(chosen);
  assign_long(list_.variables.target_pointer, 0);
  op_clear(runtime_, list_.file);
}

void ScrollingList::list_get_selected() {
  op_table_get(runtime_, list_.table, number(bar()));
  files::op_get(runtime_, list_.file, list_.entry_pointer);
}

}  // namespace qvx::screen

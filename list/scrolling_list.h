// list/ is the room of the scrolling list, the pattern every list procedure follows: the list loop,
// its point field (the highlight bar) and the update request of its form procedure.
//
// The scrolling list: one page of a data file in the order of one of its keys, held in a memory
// table (one entry per row: the row's display columns, then the record pointer), a highlight bar
// (the point field) over it, a locator that jumps to the first record whose key value begins with
// what is typed, and a form procedure that adds, changes and deletes records. Every list procedure
// is the same pattern; a ListDescription says what one list is made of.
//
// The list screen's fields: 1 and 2 are control points right of the locator, 3 is the point field
// in a repeat group of `page_rows` rows and one column whose index variable is the list's bar
// index; the column variables are the group's display items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "core/values/variable_ref.h"
#include "list/edit_point.h"
#include "screen/screen_context.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// The field numbers of every list screen.
inline constexpr int kListStartField = 1;
inline constexpr int kListLocatorField = 2;
inline constexpr int kListPointField = 3;

// One column of the list: the record field it comes from, the table entry's field that holds it,
// and the column variable of the repeat group that shows it.
struct ListColumn {
  VariableRef file_field = kNoVariable;
  VariableRef entry_field = kNoVariable;
  VariableRef screen_column = kNoVariable;
};

// A record filter: only records whose `field` equals `equals` are taken into the list. They are
// compared as `key`, the key built on `field`, compares its values: over the longer of the two with
// blanks after the shorter, letters folded to upper case when the key ignores case, and every byte
// through the collating table when one is loaded, so that the filter takes every record the key
// finds. Without a key the bytes are compared as they stand. Without a field every record is taken.
struct ListFilter {
  VariableRef field = kNoVariable;
  VariableRef equals = kNoVariable;
  VariableRef key = kNoVariable;
};

// An extra key of the list (an exit key): with the bar on a row the row's record is read, then the
// procedure is called and the page rebuilt from its first row. When the row's record cannot be read
// (another program deleted it) nothing is called and the page is built again at the file's
// position, as Enter does.
struct ListExtraKey {
  std::uint16_t code = 0;
  VariableRef procedure = kNoVariable;  // directory entry
};

// The variables the list's statements name, in the list procedure's blocks.
struct ListVariables {
  VariableRef bar_index = kNoVariable;  // byte: the repeat group's index variable
  VariableRef area_row = kNoVariable;   // bytes: the list area (top row, left column, height, width)
  VariableRef area_column = kNoVariable;
  VariableRef area_height = kNoVariable;
  VariableRef area_width = kNoVariable;
  VariableRef target_pointer = kNoVariable;  // long: the record the next page shows the bar on
  VariableRef first_number = kNoVariable;    // longs: numbers handed to statements
  VariableRef second_number = kNoVariable;
  VariableRef point_field = kNoVariable;     // byte constant 3, for ROW, COL and COLS of the bar
  VariableRef cache_amount = kNoVariable;    // real constant 0.25: the key's share of node memory
};

// True when two texts are equal as `key` compares its values: over the longer of the two with
// blanks after the shorter, letters folded to upper case when the key ignores case, every byte
// through the collating table when one is loaded. Without a key (kNoVariable, or no key) the bytes
// are compared as they stand, trailing blanks not counted.
bool key_texts_equal(Runtime& runtime, VariableRef key, std::string_view a, std::string_view b);

// Appends the list variables to a procedure's blocks (before its screen, whose repeat group names
// the bar index).
ListVariables declare_list_variables(DeclarationBuilder& builder);

struct ListDescription {
  VariableRef screen = kNoVariable;
  VariableRef file = kNoVariable;
  VariableRef key = kNoVariable;        // the list's order
  VariableRef key_field = kNoVariable;  // the record field the key is built on; the locator sets it
  VariableRef key_column = kNoVariable; // the table entry's field holding the key field's value
  VariableRef locator = kNoVariable;    // the locator's screen variable
  int locator_length = 10;              // the most characters the locator takes
  // A date key: the locator text is read through this picture (the key field's picture string is
  // formatted from the value). kNoVariable: the clipped text is the key value.
  VariableRef locator_picture = kNoVariable;
  VariableRef table = kNoVariable;
  VariableRef entry_pointer = kNoVariable;  // the long at the end of the table entry
  std::vector<ListColumn> columns;
  int page_rows = 15;
  VariableRef update_request = kNoVariable;  // the global request code (a short)
  VariableRef form = kNoVariable;            // directory entry of the form procedure, or none
  ListFilter filter;
  std::vector<ListExtraKey> extra_keys;
  // Runs at the start of every loop turn, after the request code was restored (a heading that
  // follows the record buffer of another file); may be empty.
  std::function<void(Runtime&)> turn_start;
  // Runs before the form is called to add a record (the point field reached with an empty table,
  // and Ins), once the record buffer is blank: the fields a new record starts with; may be empty.
  std::function<void(Runtime&)> prepare_add;
  ListVariables variables;
};

// Runs a list procedure: opens the list screen, builds the first page (in lookup mode the page at
// the record in the file's record buffer) and lets the user work with the list until it ends.
// REQUIRES: the running procedure's blocks hold everything `list` names, and the file is open.
void run_list(Runtime& runtime, const ListDescription& list);

// The routines of the list pattern over one running list.
class ScrollingList {
 public:
  // REQUIRES: `list` outlives this object.
  ScrollingList(Runtime& runtime, const ListDescription& list);

  // Runs the list: entry, then one ACCEPT per loop turn until the list is left.
  void run();

  // Reads the next record of the order (passing the filter) into a new last entry and trims the
  // first entry off when the page is over-full; record_found() tells whether one was read.
  void list_fill_forward();
  // The same backwards: a new first entry, the entry beyond the page's last row trimmed off.
  void list_fill_backward();
  // Positions the file on the last (first) listed record, so that NEXT (PREVIOUS) reads the one
  // after (before) it.
  void list_set_forward();
  void list_set_backward();
  // Pages built from nothing (first and last of the order), from the file's position onwards or
  // backwards, from the page's own first record, and at the record of the target pointer.
  void list_first_page();
  void list_last_page();
  void list_next_page();
  void list_previous_page();
  void list_same_page();
  void list_find_record();
  // Paints every entry at its row; the bar goes to the target pointer's row when it is listed.
  void list_show_page();
  // Reads the record of the entry under the bar into the record buffer (ERROR() tells).
  void list_get_selected();

  bool record_found() const { return record_found_; }
  const PaintedRows& painted() const { return painted_; }

 private:
  friend class ListLoop;

  VariableRef number(std::int32_t value);
  VariableRef second_number(std::int32_t value);
  std::int32_t long_of(VariableRef ref);
  void assign_long(VariableRef ref, std::int32_t value);
  void assign(VariableRef from, VariableRef to);
  std::int32_t records();
  int bar() { return static_cast<int>(long_of(list_.variables.bar_index)); }
  void set_bar(int row) { assign_long(list_.variables.bar_index, row); }
  bool passes_filter();
  void take_record();
  void paint_row();
  void blank_area();
  void scroll_area(int count);
  void set_key_from_entry();

  Runtime& runtime_;
  const ListDescription& list_;
  bool record_found_ = false;
  PaintedRows painted_;
  // The list's open screen (null until it is opened).
  ScreenContext* screen_ = nullptr;
};

}  // namespace qvx::screen

// GET, PUT, ADD, DELETE, FREE, POINTER and RECORDS of memory tables (SORT is in
// memory_table_sort.cc). The control record in the table's data block carries everything that
// lasts between statements: the store, the current entry with its number, and the state that says
// whether PUT and DELETE may act.
#include "table/memory_table.h"

#include <optional>

#include "core/errors/error_table.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "table/memory_table_access.h"

namespace qvx::screen {
namespace {

// A second argument: a key field of the table, or a number.
struct TableArgument {
  // When this is set the argument is a key field and number stays 0, unread.
  std::optional<TableKey> key;
  std::int32_t number = 0;
};

TableArgument read_argument(Runtime& runtime, const OpenTable& table, VariableRef argument) {
  TableArgument result;
  // The key test comes first, so a field of the table itself selects by key and its value is not
  // taken as an entry number.
  result.key = table_key_field(runtime, table.located, table.control.last_field(), argument);
  if (!result.key) result.number = value_as_long(runtime, argument);
  return result;
}

// Where a walk to an entry number starts: the current entry when there is one, else the first.
TableCursor walk_start(TableStore& store, const TableControl& control) {
  // Both parts are tested because a freshly initialised control record holds number 0xFFFF with no
  // current handle.
  if (control.current() != kNoVmHandle && control.number() >= 1) return {control.current(), control.number()};
  return first_entry(store);
}

// Number 0 means no entry, even when the cursor's node is the store's end marker, so the marker's
// handle is not kept as current. The number fits in 16 bits because ADD refuses to grow a table
// past kMaxTableEntries.
void finish(TableControl& control, TableCursor current, TableState state) {
  control.set_current(current.number == 0 ? kNoVmHandle : current.node, static_cast<std::uint16_t>(current.number));
  control.set_state(state);
}

const TableCursor kNoEntry{kNoVmHandle, 0};

// A number out of range still moves the current entry. With 5 entries and n = 9, error 30 is set,
// the walk goes to entry 1, the buffer is left alone and the state becomes TS_GET_FAILED.
void get_by_number(Runtime& runtime, OpenTable& table, TableStore& store, std::int32_t n) {
  const std::uint32_t count = store.count();
  const bool in_range = n >= 1 && static_cast<std::uint32_t>(n) <= count;
  if (!in_range) runtime.error_code = kErrorEntryNotFound;
  // An empty store has no entry to seek, and the range test above has already set the error for
  // it.
  if (count == 0) return finish(table.control, kNoEntry, TS_GET_FAILED);
  TableCursor cursor = walk_start(store, table.control);
  seek_entry(store, cursor, in_range ? static_cast<std::uint32_t>(n) : 1);
  if (in_range) store.read_entry(cursor.node, table.entry);
  finish(table.control, cursor, in_range ? TS_GOT : TS_GET_FAILED);
}

void get_by_key(Runtime& runtime, OpenTable& table, TableStore& store, const TableKey& key) {
  // The searched value lies in the entry buffer itself, so the buffer must stay unchanged until
  // the search is over.
  const KeySearch search = search_table_key(runtime, store, key, table.entry.data() + key.offset);
  if (search.found.number == 0) {
    runtime.error_code = kErrorEntryNotAvailable;
    return finish(table.control, kNoEntry, TS_GET_FAILED);
  }
  // The first greater entry becomes current, so POINTER reports its number, but TS_GET_FAILED
  // makes PUT and DELETE refuse to act on it.
  if (!search.equal) {
    runtime.error_code = kErrorEntryNotFound;
    return finish(table.control, search.found, TS_GET_FAILED);
  }
  store.read_entry(search.found.node, table.entry);
  finish(table.control, search.found, TS_GOT);
}

// Where ADD by a key field inserts: after every entry equal to the buffer's value, before the
// first greater one.
TableCursor insertion_by_key(const Runtime& runtime, const OpenTable& table, TableStore& store, const TableKey& key) {
  const std::uint8_t* value = table.entry.data() + key.offset;
  KeySearch search = search_table_key(runtime, store, key, value);
  TableCursor at = search.found;
  // The search stops at the first equal entry, so the loop steps past the rest. With keys 10, 20,
  // 20, 30 and 20 in the buffer, it starts at entry 2, passes entry 3 and stops at entry 4, before
  // which the new entry goes.
  if (search.equal) {
    while (at.number != 0 && entry_key_equals(runtime, store, key, at.node, value)) {
      at.node = store.next(at.node);
      // Number 0 at the end marker stops the loop before a key is read from it. The node stays on
      // the marker, so the insertion becomes an append.
      at.number = store.is_end(at.node) ? 0 : at.number + 1;
    }
  }
  return at;
}

// The entry before which ADD inserts (the end marker with number 0: at the end).
TableCursor insertion_point(const Runtime& runtime, const OpenTable& table, TableStore& store,
                            const std::optional<TableArgument>& where) {
  const TableCursor at_end{store.header(), 0};
  if (!where) return at_end;
  if (where->key) return insertion_by_key(runtime, table, store, *where->key);
  // seek_entry requires a number within 1..count, so anything else is sent to the end here.
  if (where->number < 1 || static_cast<std::uint32_t>(where->number) > store.count()) return at_end;
  TableCursor cursor = walk_start(store, table.control);
  seek_entry(store, cursor, static_cast<std::uint32_t>(where->number));
  return cursor;
}

}  // namespace

void op_table_free(Runtime& runtime, VariableRef table_ref) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  // The store is destroyed while the control record still holds its handle. A table without a
  // store is left without one, since FREE does not call ensure_table_store.
  if (table.control.store() != kNoVmHandle) table_store(runtime, table).destroy();
  table.control.set_store(kNoVmHandle);
  finish(table.control, kNoEntry, TS_NONE);
}

void op_table_get(Runtime& runtime, VariableRef table_ref, VariableRef which) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  const TableArgument argument = read_argument(runtime, table, which);
  if (!ensure_table_store(runtime, table)) return;
  TableStore store = table_store(runtime, table);
  if (argument.key) get_by_key(runtime, table, store, *argument.key);
  else get_by_number(runtime, table, store, argument.number);
}

void op_table_put(Runtime& runtime, VariableRef table_ref) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  if (!ensure_table_store(runtime, table)) return;
  const TableState state = table.control.state();
  const VmHandle current = table.control.current();
  // TS_PUT is accepted, so the same entry can be written several times in a row. A refusal leaves
  // the state and the current entry as they are.
  if ((state != TS_GOT && state != TS_ADDED && state != TS_PUT) || current == kNoVmHandle) {
    runtime.error_code = kErrorEntryNotAvailable;
    return;
  }
  // The handle that rewrite returns replaces the current one, while the number is kept because the
  // entry stays in its place.
  const VmHandle node = table_store(runtime, table).rewrite(current, table.entry);
  if (node == kNoVmHandle) {
    runtime.error_code = kErrorInsufficientMemory;
    return finish(table.control, kNoEntry, TS_PUT_FAILED);
  }
  finish(table.control, {node, table.control.number()}, TS_PUT);
}

void op_table_add(Runtime& runtime, VariableRef table_ref, VariableRef where) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  std::optional<TableArgument> argument;
  if (where != kNoVariable) argument = read_argument(runtime, table, where);
  if (!ensure_table_store(runtime, table)) return;
  TableStore store = table_store(runtime, table);
  // The count is taken before the insertion, and the new entry's number at the end of the function
  // is worked out from it.
  const std::uint32_t count = store.count();
  if (count >= kMaxTableEntries) {
    runtime.error_code = kErrorInsufficientMemory;
    // Only the state changes, so the current entry and its number survive a failed ADD. PUT and
    // DELETE are refused until a GET or ADD succeeds.
    return table.control.set_state(TS_ADD_FAILED);
  }
  const TableCursor before = insertion_point(runtime, table, store, argument);
  const VmHandle node = store.insert_before(before.node, table.entry);
  if (node == kNoVmHandle) {
    runtime.error_code = kErrorInsufficientMemory;
    return table.control.set_state(TS_ADD_FAILED);
  }
  // Appending to 4 entries gives before.number 0 and so number 5. Inserting before entry 2 gives
  // the new entry number 2, and the old entry 2 becomes 3.
  finish(table.control, {node, before.number == 0 ? count + 1 : before.number}, TS_ADDED);
}

void op_table_delete(Runtime& runtime, VariableRef table_ref) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  if (!ensure_table_store(runtime, table)) return;
  const TableState state = table.control.state();
  const VmHandle current = table.control.current();
  // Unlike PUT, this does not accept TS_PUT, so a DELETE straight after a PUT ends with error 31.
  if ((state == TS_GOT || state == TS_ADDED) && current != kNoVmHandle) table_store(runtime, table).remove(current);
  else runtime.error_code = kErrorEntryNotAvailable;
  // The current entry is dropped even after a refusal, so a second DELETE needs a new GET or ADD
  // first.
  finish(table.control, kNoEntry, TS_DELETED);
}

std::int32_t fn_table_pointer(Runtime& runtime, VariableRef table_ref) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  // The store must be ensured before the number is read, because creating one resets the number of
  // a fresh control record from 0xFFFF to 0.
  const std::int32_t number = ensure_table_store(runtime, table) ? table.control.number() : 0;
  runtime.stacks.push_long(number);
  return number;
}

std::int32_t fn_table_records(Runtime& runtime, VariableRef table_ref) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  const std::int32_t count = ensure_table_store(runtime, table) ? table_store(runtime, table).count() : 0;
  runtime.stacks.push_long(count);
  return count;
}

}  // namespace qvx::screen

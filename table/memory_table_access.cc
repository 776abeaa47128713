/*
 * Opens a table for one statement and finds entries in its store. begin_table_statement checks the
 * reference and returns views into the table's own blocks, and ensure_table_store must then
 * succeed before table_store may be called. Places in the store are cursors that pair a node with
 * its number, and seek_entry relies on that pair being right. The key search is built on
 * seek_entry, with each probe starting from the last.
 */
#include "table/memory_table_access.h"

#include <vector>

#include "core/calls/decl_kind.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"

namespace qvx::screen {
namespace {

// Whether the table record, its entry buffer and its control record lie inside their blocks.
bool is_table(const LocatedRecord& located, VariableRef ref) {
  if (located.record[0] != DK_TABLE) return false;
  if (located.declaration_block->bytes.size() - record_offset(ref) < kTableRecordLength) return false;
  // The declaration's fields may be read only now that the record is known to be long enough.
  // Entry buffer and control record must each end within the data block, so an entry buffer at
  // offset 90 with length 20 needs at least 110 bytes.
  const TableDeclaration declaration(located.record);
  const std::size_t data_size = located.data_block->bytes.size();
  return std::size_t{declaration.entry_buffer_offset()} + declaration.entry_length() <= data_size &&
         std::size_t{declaration.control_offset()} + kTableControlSize <= data_size;
}

// `value` compared with the key of the entry at `node`.
int compare_with_entry(const Runtime& runtime, TableStore& store, const TableKey& key, VmHandle node,
                       const std::uint8_t* value) {
  std::vector<std::uint8_t> stored(key.length);
  store.read_part(node, key.offset, stored);
  // The searched value is the left operand, so a result below 0 means it sorts before the stored
  // entry.
  return compare_table_keys(runtime, key, value, stored.data());
}

}  // namespace

OpenTable begin_table_statement(Runtime& runtime, VariableRef table) {
  const VariableRef ref = resolve_reference(runtime, table);
  if (is_pseudo_variable(ref)) {
    // The context from resolve_reference has to be popped on this path too, before the error is
    // raised.
    pop_context(runtime);
    raise_fatal_error(runtime, "", kInternalInvalidVariable);
  }
  const LocatedRecord located = locate_record(runtime, ref);
  // The located record keeps its own block pointers, so the context can go back now, and later
  // arguments are resolved in the caller's context.
  pop_context(runtime);
  if (!is_table(located, ref)) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  const TableDeclaration declaration(located.record);
  TableControl control(located.data_block->at(declaration.control_offset()));
  runtime.error_code = kErrorNone;
  control.mark_statement();
  // The entry span lies directly over the table's buffer in the data block, so reading an entry
  // into it changes the program's fields at once.
  return OpenTable{located, declaration, control,
                   {located.data_block->at(declaration.entry_buffer_offset()), declaration.entry_length()}};
}

bool ensure_table_store(Runtime& runtime, OpenTable& table) {
  if (table.control.store() != kNoVmHandle) return true;
  const VmHandle store = TableStore::create(runtime.memory, table.declaration.entry_length());
  if (store == kNoVmHandle) {
    runtime.error_code = kErrorInsufficientMemory;
    return false;
  }
  table.control.set_store(store);
  table.control.set_current(kNoVmHandle, 0);
  table.control.set_state(TS_NONE);
  return true;
}

TableStore table_store(Runtime& runtime, const OpenTable& table) {
  return TableStore(runtime.memory, table.control.store());
}

TableCursor first_entry(TableStore& store) {
  const VmHandle first = store.first();
  return {first, store.is_end(first) ? 0u : 1u};
}

void seek_entry(TableStore& store, TableCursor& cursor, std::uint32_t n) {
  const std::uint32_t count = store.count();
  const auto distance = [n](std::uint32_t from) { return from > n ? from - n : n - from; };
  // A cursor with number 0 stands on the end marker and has no position to count from, so it is
  // moved to the first entry.
  if (cursor.number == 0 || distance(1) < distance(cursor.number)) cursor = {store.first(), 1};
  // With 100 entries, the cursor at 40 and n = 90, the distances are 89 from the first, 50 from
  // the cursor and 10 from the last, so the walk goes back 10 steps from entry 100.
  if (distance(count) < distance(cursor.number)) cursor = {store.last(), count};
  cursor.node = store.walk(cursor.node, static_cast<long>(n) - static_cast<long>(cursor.number));
  cursor.number = n;
}

bool entry_key_equals(const Runtime& runtime, TableStore& store, const TableKey& key, VmHandle node,
                      const std::uint8_t* value) {
  return compare_with_entry(runtime, store, key, node, value) == 0;
}

KeySearch search_table_key(const Runtime& runtime, TableStore& store, const TableKey& key,
                           const std::uint8_t* value) {
  const std::uint32_t count = store.count();
  const KeySearch none{{store.header(), 0}, false};
  if (count == 0) return none;
  std::uint32_t low = 1;
  std::uint32_t high = count;
  TableCursor probe = first_entry(store);
  // The entries must already ascend by this key. An equal probe moves high down, so the first of
  // several equals is found: for keys 2, 4, 4, 9 and value 4, mid 2 sets high to 2, mid 1 sets low
  // to 2, and entry 2 is the result.
  while (low < high) {
    const std::uint32_t mid = (low + high) / 2;
    seek_entry(store, probe, mid);
    if (compare_with_entry(runtime, store, key, probe.node, value) <= 0) high = mid;
    else low = mid + 1;
  }
  seek_entry(store, probe, low);
  const int at_low = compare_with_entry(runtime, store, key, probe.node, value);
  if (at_low <= 0) return {probe, at_low == 0};
  if (low == count) return none;
  seek_entry(store, probe, low + 1);
  return {probe, entry_key_equals(runtime, store, key, probe.node, value)};
}

}  // namespace qvx::screen

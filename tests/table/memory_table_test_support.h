// A runtime with a procedure's blocks holding one memory table whose entry is a name (string of 6),
// a number (long) and a note (string of 12), and helpers that fill the entry buffer, run the table
// statements and read the table back through its store without running a statement.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "table/memory_table.h"
#include "table/memory_table_control.h"
#include "table/table_builder.h"
#include "table/table_store.h"
#include "tests/core/value_test_support.h"

namespace qvx::testing {

class MemoryTableTest : public ValueTest {
 protected:
  static constexpr std::size_t kEntryLength = 22;

  MemoryTableTest() {
    const screen::TableField fields[] = {screen::table_string(6), screen::table_long(), screen::table_string(12)};
    declared = screen::declare_table(local, fields);
    table = declared.table;
    name = declared.fields[0];
    number = declared.fields[1];
    note = declared.fields[2];
  }

  void assign_text(VariableRef ref, std::string_view text) {
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    ValueDescriptor source = string_temp(text);
    convert_value(runtime, source, destination);
  }
  void assign_long(VariableRef ref, std::int32_t value) {
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    ValueDescriptor source = long_temp(value);
    convert_value(runtime, source, destination);
  }

  // Fills the entry buffer.
  void set_entry(std::string_view entry_name, std::int32_t entry_number = 0, std::string_view entry_note = "") {
    assign_text(name, entry_name);
    assign_long(number, entry_number);
    assign_text(note, entry_note);
  }
  // Fills the entry buffer and adds it (at the end, or where `where` says).
  void add(std::string_view entry_name, std::int32_t entry_number = 0, VariableRef where = kNoVariable) {
    set_entry(entry_name, entry_number);
    screen::op_table_add(runtime, table, where);
  }

  // The entry buffer's fields.
  std::string buffer_name() { return trimmed(text_of(name)); }
  std::int32_t buffer_number() { return value_as_long(runtime, number); }
  std::string buffer_bytes() { return std::string(reinterpret_cast<const char*>(entry_buffer()), kEntryLength); }
  std::uint8_t* entry_buffer() { return local_data.at(local.data_offset_of(table)); }

  screen::TableControl control() { return screen::TableControl(local_data.at(local.data_offset_of(table, 8))); }
  screen::TableState state() { return control().state(); }

  // RECORDS(t) and POINTER(t), taken back from the long stack they push on.
  std::int32_t records() {
    const std::int32_t count = screen::fn_table_records(runtime, table);
    EXPECT_EQ(runtime.stacks.pop_long(), count);
    return count;
  }
  std::int32_t pointer() {
    const std::int32_t current = screen::fn_table_pointer(runtime, table);
    EXPECT_EQ(runtime.stacks.pop_long(), current);
    return current;
  }

  // Each stored entry as the entry buffer would receive it, in table order.
  std::vector<std::string> stored_entries() {
    std::vector<std::string> entries;
    if (control().store() == kNoVmHandle) return entries;
    screen::TableStore store(runtime.memory, control().store());
    std::vector<std::uint8_t> buffer(kEntryLength);
    for (VmHandle node = store.first(); !store.is_end(node); node = store.next(node)) {
      store.read_entry(node, buffer);
      entries.emplace_back(buffer.begin(), buffer.end());
    }
    return entries;
  }
  // The names of the stored entries, trailing blanks removed.
  std::vector<std::string> stored_names() {
    std::vector<std::string> names;
    for (const std::string& entry : stored_entries()) names.push_back(trimmed(entry.substr(0, 6)));
    return names;
  }
  // The names with their numbers, as "NAME/7".
  std::vector<std::string> stored_names_and_numbers() {
    std::vector<std::string> result;
    for (const std::string& entry : stored_entries()) {
      result.push_back(trimmed(entry.substr(0, 6)) + "/" +
                       std::to_string(read_i32(reinterpret_cast<const std::uint8_t*>(entry.data()) + 6)));
    }
    return result;
  }

  static std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  screen::DeclaredTable declared;
  VariableRef table = kNoVariable;
  VariableRef name = kNoVariable;
  VariableRef number = kNoVariable;
  VariableRef note = kNoVariable;
};

}  // namespace qvx::testing

// Random sequences of memory-table statements checked step by step against a plain vector model
// that follows the statements' rules literally: the entries, the current entry and its number, the
// state, the error code and the entry buffer must agree after every statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/errors/error_table.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "core/values/packed_decimal.h"
#include "table/memory_table.h"
#include "table/memory_table_access.h"
#include "table/memory_table_control.h"
#include "table/table_builder.h"
#include "table/table_store.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

using screen::TableState;

// Entry layout: name string(3) at 0, number long at 3, amount decimal(3, 1) at 7, note string(8) at 10.
constexpr std::size_t kEntryLength = 18;

// The fields a statement may be keyed by; kWhole stands for the table itself, which compares
// complete entries.
enum class Key { kName, kNumber, kAmount, kWhole };

// Length without trailing blanks, 0 for a blank entry. The model uses it to tell whether a PUT
// changes the stored size: with the note "x" at offset 10 the length is 11, with "note" it is 14.
std::uint16_t stored_length(const std::string& entry) {
  const std::size_t last = entry.find_last_not_of(' ');
  return static_cast<std::uint16_t>(last == std::string::npos ? 0 : last + 1);
}

// The model's own ordering of two entries by a key field.
int compare_by(Key key, const std::string& left, const std::string& right) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(left.data());
  const auto* b = reinterpret_cast<const std::uint8_t*>(right.data());
  // Built on < alone, so it serves strings, longs and doubles alike. For std::string that means
  // unsigned byte order.
  const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (key) {
    case Key::kName: return sign(left.substr(0, 3), right.substr(0, 3));
    case Key::kNumber: return sign(read_i32(a + 3), read_i32(b + 3));
    case Key::kAmount: return sign(unpack_decimal(a + 7, 3, 1), unpack_decimal(b + 7, 3, 1));
    case Key::kWhole: return sign(left, right);
  }
  return 0;
}

// Each method applies one statement to plain data, with `buffer` standing for the entry buffer.
// Before each step the caller sets `buffer` and `no_memory`; afterwards the remaining members are
// compared with the real table.
struct Model {
  bool has_store = false;
  std::vector<std::string> entries;
  std::uint32_t current = 0;  // 1-based; 0 = none
  std::uint16_t number = 0xFFFF;
  std::uint8_t state = 0xFF;
  std::string buffer;
  int error = 0;
  bool no_memory = false;

  void set_current(std::uint32_t entry) {
    current = entry;
    // Entry and number are set together. The initial 0xFFFF therefore survives only until the
    // first statement that sets a current entry, even if that is entry 0.
    number = static_cast<std::uint16_t>(entry);
  }

  bool ensure_store() {
    error = 0;
    // A store that exists needs no memory, so statements can still get past this point when memory
    // is short. If the store can't be created, state and current entry stay as they were.
    if (has_store) return true;
    if (no_memory) {
      error = kErrorInsufficientMemory;
      return false;
    }
    has_store = true;
    set_current(0);
    state = screen::TS_NONE;
    return true;
  }

  // The literal binary search: the first entry not less than the buffer (0 = none) and equality.
  std::pair<std::uint32_t, bool> search(Key key) const {
    // The probes are spelled out because the entries may be in the order of another key, or none,
    // and then the result depends on which entries are compared. With names A, B, C and "AB" in
    // the buffer, mid 2 lowers high to 2, mid 1 raises low to 2, and the result is entry 2, not
    // equal.
    const auto c = static_cast<std::uint32_t>(entries.size());
    if (c == 0) return {0, false};
    std::uint32_t low = 1, high = c;
    while (low < high) {
      const std::uint32_t mid = (low + high) / 2;
      if (compare_by(key, buffer, entries[mid - 1]) <= 0) high = mid;
      else low = mid + 1;
    }
    const int at_low = compare_by(key, buffer, entries[low - 1]);
    if (at_low <= 0) return {low, at_low == 0};
    // The last entry is less than the buffer too, so there is nothing at or after the key.
    if (low == c) return {0, false};
    return {low + 1, compare_by(key, buffer, entries[low]) == 0};
  }

  void free() {
    error = 0;
    has_store = false;
    entries.clear();
    // After FREE the number is 0 and not the 0xFFFF of a table that was never used.
    set_current(0);
    state = screen::TS_NONE;
  }

  void get_number(std::int32_t n) {
    if (!ensure_store()) return;
    const auto c = static_cast<std::int32_t>(entries.size());
    const bool in_range = n >= 1 && n <= c;
    if (!in_range) error = screen::kErrorEntryNotFound;
    if (c == 0) {
      set_current(0);
      state = screen::TS_GET_FAILED;
      return;
    }
    if (in_range) buffer = entries[n - 1];
    // A number out of range makes entry 1 current but leaves the buffer alone. With three entries,
    // GET 5 reports that the entry was not found and the number becomes 1.
    set_current(in_range ? static_cast<std::uint32_t>(n) : 1);
    state = in_range ? screen::TS_GOT : screen::TS_GET_FAILED;
  }

  void get_key(Key key) {
    if (!ensure_store()) return;
    const auto [found, equal] = search(key);
    // Set before equality is looked at: a near miss fails, but the next greater entry stays
    // current and the buffer keeps the key that was searched for.
    set_current(found);
    if (found == 0) error = screen::kErrorEntryNotAvailable;
    else if (!equal) error = screen::kErrorEntryNotFound;
    else buffer = entries[found - 1];
    state = error == 0 ? screen::TS_GOT : screen::TS_GET_FAILED;
  }

  void put() {
    if (!ensure_store()) return;
    // A refused PUT sets only the error. State and current entry stay, so what was allowed before
    // it is still allowed after it.
    if ((state != screen::TS_GOT && state != screen::TS_ADDED && state != screen::TS_PUT) || current == 0) {
      error = screen::kErrorEntryNotAvailable;
      return;
    }
    // Rewriting an entry at the same stored length needs no new memory and succeeds even without
    // any. Only a change of length can fail, and then the current entry is lost.
    if (no_memory && stored_length(buffer) != stored_length(entries[current - 1])) {
      error = kErrorInsufficientMemory;
      set_current(0);
      state = screen::TS_PUT_FAILED;
      return;
    }
    entries[current - 1] = buffer;
    state = screen::TS_PUT;
  }

  // `where`: 0 omitted, 1 by number n, 2 by key.
  void add(int where, std::int32_t n, Key key) {
    if (!ensure_store()) return;
    const auto c = static_cast<std::uint32_t>(entries.size());
    std::uint32_t position = c + 1;
    // A number outside 1 to c is no error here; the entry is appended at c + 1 as if the argument
    // were omitted.
    if (where == 1 && n >= 1 && static_cast<std::uint32_t>(n) <= c) position = static_cast<std::uint32_t>(n);
    if (where == 2) {
      const auto [found, equal] = search(key);
      position = found == 0 ? c + 1 : found;
      // New entries go behind those with an equal key. With keys A, B, B, C and B in the buffer,
      // the search gives 2 and the loop moves on to 4. The test against c comes first so that the
      // index stays in range.
      if (equal) {
        while (position <= c && compare_by(key, buffer, entries[position - 1]) == 0) ++position;
      }
    }
    // Checked after the position is worked out but before anything is stored. A failed ADD changes
    // the error and the state and keeps the current entry.
    if (no_memory) {
      error = kErrorInsufficientMemory;
      state = screen::TS_ADD_FAILED;
      return;
    }
    entries.insert(entries.begin() + (position - 1), buffer);
    set_current(position);
    state = screen::TS_ADDED;
  }

  void remove() {
    if (!ensure_store()) return;
    // Unlike PUT, this does not accept the state after a PUT, so an entry has to be fetched or
    // added before it can be deleted. The state becomes TS_DELETED even when the statement is
    // refused.
    if ((state == screen::TS_GOT || state == screen::TS_ADDED) && current != 0) {
      entries.erase(entries.begin() + (current - 1));
    } else {
      error = screen::kErrorEntryNotAvailable;
    }
    set_current(0);
    state = screen::TS_DELETED;
  }

  // Covers only the current entry and the state; the caller has already copied the sorted entries
  // into the model.
  void sorted() {
    set_current(0);
    state = screen::TS_SORTED;
  }
};

class MemoryTableModelTest : public testing::ValueTest {
 protected:
  MemoryTableModelTest() {
    const screen::TableField fields[] = {screen::table_string(3), screen::table_long(), screen::table_decimal(3, 1),
                                         screen::table_string(8)};
    const screen::DeclaredTable declared = screen::declare_table(local, fields);
    table = declared.table;
    name = declared.fields[0];
    number = declared.fields[1];
    amount = declared.fields[2];
    note = declared.fields[3];
    // Declared after the table and so outside its fields, which makes the statements take it as an
    // entry number and not as a key.
    argument = local.long_variable();
  }

  // The number argument of a statement.
  VariableRef number_argument(std::int32_t value) {
    assign(argument, long_temp(value));
    return argument;
  }

  VariableRef key_ref(Key key) const {
    switch (key) {
      case Key::kName: return name;
      case Key::kNumber: return number;
      case Key::kAmount: return amount;
      case Key::kWhole: return table;
    }
    return table;
  }

  std::uint8_t* buffer() { return local_data.at(local.data_offset_of(table)); }
  std::string buffer_bytes() { return std::string(reinterpret_cast<const char*>(buffer()), kEntryLength); }
  screen::TableControl control() { return screen::TableControl(local_data.at(local.data_offset_of(table, 8))); }

  void assign(VariableRef ref, ValueDescriptor source) {
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, source, destination);
  }

  // Puts random values into some fields of the entry buffer.
  void scramble_buffer(std::mt19937& random) {
    static const char* const kNames[] = {"", "A", "AB", "B", "C", "CA"};
    static const char* const kNotes[] = {"", "x", "note", "a long n"};
    // The fields draw on few values and often keep their old one, so equal keys, exact hits and
    // near misses all come up often.
    if (random() % 2) assign(name, string_temp(kNames[random() % 6]));
    if (random() % 2) assign(number, long_temp(static_cast<std::int32_t>(random() % 7) - 3));
    // Tenths from -2.0 to 2.0, so negative amounts are ordered as well.
    if (random() % 3 == 0) assign(amount, real_temp((static_cast<int>(random() % 41) - 20) / 10.0));
    if (random() % 2) assign(note, string_temp(kNotes[random() % 4]));
  }

  std::vector<std::string> stored_entries() {
    std::vector<std::string> entries;
    if (control().store() == kNoVmHandle) return entries;
    screen::TableStore store(runtime.memory, control().store());
    std::vector<std::uint8_t> bytes(kEntryLength);
    for (VmHandle node = store.first(); !store.is_end(node); node = store.next(node)) {
      store.read_entry(node, bytes);
      entries.emplace_back(bytes.begin(), bytes.end());
    }
    return entries;
  }

  // The node of entry `n` found by walking the store from its first entry.
  VmHandle node_of(std::uint32_t n) {
    screen::TableStore store(runtime.memory, control().store());
    // Needs an existing store and n of at least 1, since entry n lies n - 1 steps after the first.
    return store.walk(store.first(), static_cast<long>(n) - 1);
  }

  void expect_agreement(const Model& model, const std::string& step) {
    SCOPED_TRACE(step);
    // A failed ASSERT leaves only this helper, so run_sequence has to ask HasFatalFailure after
    // the call.
    ASSERT_EQ(runtime.error_code, model.error);
    ASSERT_EQ(control().store() != kNoVmHandle, model.has_store);
    ASSERT_EQ(stored_entries(), model.entries);
    ASSERT_EQ(control().state(), model.state);
    ASSERT_EQ(control().number(), model.number);
    if (model.current == 0) ASSERT_EQ(control().current(), kNoVmHandle);
    else ASSERT_EQ(control().current(), node_of(model.current));
    ASSERT_EQ(buffer_bytes(), model.buffer);
  }

  void run_sequence(std::uint32_t seed, int steps) {
    std::mt19937 random(seed);
    Model model;
    for (int step = 0; step < steps; ++step) {
      scramble_buffer(random);
      // Copied after scrambling, so both sides enter the statement with the same buffer and a
      // later difference is the statement's doing.
      model.buffer = buffer_bytes();
      model.no_memory = random() % 25 == 0;
      // Set anew in every step, so a shortage lasts for one statement only; about one step in 25
      // has it.
      runtime.memory.set_heap_limit(model.no_memory ? 0 : std::uint64_t{1} << 30);
      const auto key = static_cast<Key>(random() % 4);
      const auto count = static_cast<std::int32_t>(model.entries.size());
      // Runs from -1 to count + 2, so with three entries the numbers -1, 0, 4 and 5 try both ends
      // of the range.
      const std::int32_t n = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(count + 4)) - 1;
      // Out of 100 draws 36 are ADD, 15 DELETE and 2 FREE, so tables tend to grow long enough for
      // the searches to matter.
      const std::uint32_t choice = random() % 100;
      std::string description;
      if (choice < 2) {
        description = "FREE";
        screen::op_table_free(runtime, table);
        model.free();
      } else if (choice < 14) {
        description = "GET " + std::to_string(n);
        screen::op_table_get(runtime, table, number_argument(n));
        model.get_number(n);
      } else if (choice < 24) {
        description = "GET by key";
        screen::op_table_get(runtime, table, key_ref(key));
        model.get_key(key);
      } else if (choice < 34) {
        description = "PUT";
        screen::op_table_put(runtime, table);
        model.put();
      } else if (choice < 70) {
        const int where = static_cast<int>(random() % 3);
        description = "ADD " + std::to_string(where) + " " + std::to_string(n);
        screen::op_table_add(runtime, table,
                             where == 0 ? kNoVariable : (where == 1 ? number_argument(n) : key_ref(key)));
        model.add(where, n, key);
      } else if (choice < 85) {
        description = "DELETE";
        screen::op_table_delete(runtime, table);
        model.remove();
      } else if (choice < 90) {
        description = "SORT";
        screen::op_table_sort(runtime, table, key_ref(key));
        if (model.ensure_store()) {
          std::vector<std::string> entries = stored_entries();
          // The order among equal keys is left open. The result only has to hold the same entries
          // in ascending order, and the model then adopts it so that later steps can be compared
          // exactly.
          ASSERT_TRUE(std::is_permutation(entries.begin(), entries.end(), model.entries.begin(), model.entries.end()));
          for (std::size_t i = 1; i < entries.size(); ++i) {
            ASSERT_LE(compare_by(key, entries[i - 1], entries[i]), 0) << "seed " << seed << " step " << step;
          }
          model.entries = entries;
          model.sorted();
        }
      } else if (choice < 95) {
        description = "POINTER";
        const std::int32_t pointer = screen::fn_table_pointer(runtime, table);
        // The function leaves its result on the long stack as well as returning it; popping it
        // keeps the stack from growing over the steps.
        runtime.stacks.pop_long();
        // Asking for the pointer also creates a missing store, so the model has to do the same; if
        // that fails, the result is 0.
        ASSERT_EQ(pointer, model.ensure_store() ? model.number : 0);
      } else {
        description = "RECORDS";
        const std::int32_t records = screen::fn_table_records(runtime, table);
        runtime.stacks.pop_long();
        ASSERT_EQ(records, model.ensure_store() ? static_cast<std::int32_t>(model.entries.size()) : 0);
      }
      expect_agreement(model, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + description);
      if (HasFatalFailure()) return;
    }
  }

  VariableRef table = kNoVariable;
  VariableRef name = kNoVariable;
  VariableRef number = kNoVariable;
  VariableRef amount = kNoVariable;
  VariableRef note = kNoVariable;
  VariableRef argument = kNoVariable;
};

TEST_F(MemoryTableModelTest, RandomStatementSequencesAgreeWithTheVectorModel) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    run_sequence(seed, 500);
    if (HasFatalFailure()) return;
    // The next run begins with a new model that has no store, so the entries of this one must not
    // remain in the shared table.
    screen::op_table_free(runtime, table);
  }
}

}  // namespace
}  // namespace qvx

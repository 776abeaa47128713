/*
 * Runs the memory table statements (ADD, GET, PUT, DELETE, SORT, FREE) and the functions RECORDS
 * and POINTER against a small table, and checks the error code, the current entry, the state and
 * the stored entries after them. Data passes through the entry buffer: ADD and PUT store it, and a
 * successful GET fills it. The state left by one statement decides whether a following PUT or
 * DELETE is allowed, so the order of calls in a test matters. Stored entries are read directly
 * from the store, which leaves state, current entry and buffer as they were.
 */
#include "table/memory_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/errors/error_table.h"
#include "table/memory_table_access.h"
#include "tests/table/memory_table_test_support.h"

namespace qvx {
namespace {

using screen::TableState;
using Names = std::vector<std::string>;

class MemoryTableStatementTest : public testing::MemoryTableTest {
 protected:
  // Adds entries named by `names` at the end, numbered 1, 2, ...
  void add_all(const Names& names) {
    std::int32_t n = 0;
    for (const std::string& entry : names) add(entry, ++n);
  }
  // Gives a statement a number as its argument, which selects an entry by position. Passing a
  // field such as `name` instead selects by key, with the value taken from the entry buffer.
  VariableRef n(std::int32_t value) { return local.long_constant(value); }
};

TEST_F(MemoryTableStatementTest, ATableNeverUsedOrJustFreedHasNoEntriesAndNoCurrentEntry) {
  EXPECT_EQ(control().store(), kNoVmHandle);
  // RECORDS has to create the missing store to do its work, yet the state stays TS_NONE because it
  // adds and fetches nothing.
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(pointer(), 0);
  EXPECT_NE(control().store(), kNoVmHandle) << "the first statement creates the store";
  EXPECT_EQ(state(), screen::TS_NONE);
  add_all({"A", "B"});
  screen::op_table_free(runtime, table);
  EXPECT_EQ(control().store(), kNoVmHandle);
  EXPECT_EQ(state(), screen::TS_NONE);
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(pointer(), 0);
}

TEST_F(MemoryTableStatementTest, GetOfEntryZeroFailsLeavesTheBufferAndMakesEntryOneCurrent) {
  add_all({"A", "B", "C", "D", "E"});
  set_entry("KEEP", 99);
  screen::op_table_get(runtime, table, n(0));
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotFound);
  EXPECT_EQ(buffer_name(), "KEEP");
  EXPECT_EQ(buffer_number(), 99);
  EXPECT_EQ(pointer(), 1);
  EXPECT_EQ(state(), screen::TS_GET_FAILED);
  // Entry 1 is current at this point, but the state is TS_GET_FAILED, and it is the state that
  // makes the DELETE fail.
  screen::op_table_delete(runtime, table);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable);
  EXPECT_EQ(stored_names(), (Names{"A", "B", "C", "D", "E"}));
}

TEST_F(MemoryTableStatementTest, GetByNumberOutsideTheTableInEveryDirection) {
  add_all({"A", "B", "C"});
  // The numbers lie below the first entry, just past the last of three, and beyond the 65535
  // entries a table can hold. All of them make entry 1 current.
  for (std::int32_t outside : {-1, 0, 4, 70000}) {
    screen::op_table_get(runtime, table, n(outside));
    EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotFound) << outside;
    EXPECT_EQ(pointer(), 1) << outside;
  }
  screen::op_table_free(runtime, table);
  screen::op_table_get(runtime, table, n(1));
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotFound);
  EXPECT_EQ(pointer(), 0) << "an empty table has no entry 1 to make current";
}

TEST_F(MemoryTableStatementTest, TheSecondDeleteFails) {
  add_all({"A", "B", "C"});
  screen::op_table_get(runtime, table, n(2));
  EXPECT_EQ(buffer_name(), "B");
  screen::op_table_delete(runtime, table);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(pointer(), 0);
  // The first DELETE left no current entry, so this one is refused and must not remove a
  // neighbour. It still leaves TS_DELETED as the state.
  screen::op_table_delete(runtime, table);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable);
  EXPECT_EQ(state(), screen::TS_DELETED);
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(stored_names(), (Names{"A", "C"}));
}

TEST_F(MemoryTableStatementTest, AddBeforeEntryOnePutsTheNewEntryFirst) {
  Names names;
  for (int i = 1; i <= 15; ++i) names.push_back("E" + std::to_string(i));
  add_all(names);
  add("NEW", 0, n(1));
  EXPECT_EQ(pointer(), 1);
  EXPECT_EQ(records(), 16);
  screen::op_table_get(runtime, table, n(16));
  EXPECT_EQ(buffer_name(), "E15");
  screen::op_table_get(runtime, table, n(1));
  EXPECT_EQ(buffer_name(), "NEW");
}

TEST_F(MemoryTableStatementTest, AddByNumberInsertsBeforeThatEntryOrAtTheEnd) {
  struct Case {
    std::int32_t where;
    Names expected;
    std::int32_t number;
  };
  // A number from 1 to 3 inserts before that entry, so 3 puts X ahead of C. One past the end, zero
  // and negative numbers all append, and the new entry becomes current as number 4.
  const Case cases[] = {{1, {"X", "A", "B", "C"}, 1}, {3, {"A", "B", "X", "C"}, 3}, {4, {"A", "B", "C", "X"}, 4},
                        {0, {"A", "B", "C", "X"}, 4}, {-5, {"A", "B", "C", "X"}, 4}};
  for (const Case& c : cases) {
    screen::op_table_free(runtime, table);
    add_all({"A", "B", "C"});
    add("X", 0, n(c.where));
    EXPECT_EQ(runtime.error_code, 0);
    EXPECT_EQ(stored_names(), c.expected) << c.where;
    EXPECT_EQ(pointer(), c.number) << c.where;
    EXPECT_EQ(state(), screen::TS_ADDED);
  }
}

TEST_F(MemoryTableStatementTest, AddByKeyPutsAnEqualValueAfterTheEntriesWithIt) {
  add("B", 1, name);
  EXPECT_EQ(pointer(), 1);
  add("A", 2, name);
  EXPECT_EQ(pointer(), 1);
  // The equal B goes behind B/1, so it becomes entry 3 of A, B, B. The later B/5 likewise lands
  // behind B/3 as entry 4 and moves C to 5, while "0" sorts before the letters and becomes entry
  // 1.
  add("B", 3, name);
  EXPECT_EQ(pointer(), 3);
  add("C", 4, name);
  EXPECT_EQ(pointer(), 4);
  EXPECT_EQ(stored_names_and_numbers(), (Names{"A/2", "B/1", "B/3", "C/4"}));
  add("B", 5, name);
  EXPECT_EQ(pointer(), 4);
  add("0", 6, name);
  EXPECT_EQ(pointer(), 1);
  EXPECT_EQ(stored_names_and_numbers(), (Names{"0/6", "A/2", "B/1", "B/3", "B/5", "C/4"}));
}

TEST_F(MemoryTableStatementTest, GetByKeyFindsTheFirstEqualEntry) {
  // The number is worked out before the entry is added, so the entries become B/1, D/2, D/3 and
  // F/4. Finding number 2 then proves that the first D was taken.
  for (const char* entry : {"B", "D", "D", "F"}) add(entry, static_cast<std::int32_t>(records()) + 1, name);
  set_entry("D");
  screen::op_table_get(runtime, table, name);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(buffer_number(), 2);
  EXPECT_EQ(pointer(), 2);
  EXPECT_EQ(state(), screen::TS_GOT);
}

TEST_F(MemoryTableStatementTest, GetByKeyBetweenAndAboveTheEntries) {
  struct Case {
    const char* searched;
    int error;
    std::int32_t pointer;
  };
  // A missing key gives 30 and makes the next larger entry current: C lies between B and D, so the
  // pointer is 2. Above the last entry there is no larger one, which gives 31 and pointer 0.
  const Case cases[] = {{"A", 30, 1}, {"C", 30, 2}, {"E", 30, 3}, {"G", 31, 0}, {"F", 0, 3}};
  for (const char* entry : {"B", "D", "F"}) add(entry, 0, name);
  for (const Case& c : cases) {
    // The stored numbers are all 0, so a 77 left in the buffer shows that a failed GET copied
    // nothing.
    set_entry(c.searched, 77);
    screen::op_table_get(runtime, table, name);
    EXPECT_EQ(runtime.error_code, c.error) << c.searched;
    EXPECT_EQ(pointer(), c.pointer) << c.searched;
    EXPECT_EQ(buffer_name(), c.searched) << "the buffer keeps the searched value";
    EXPECT_EQ(buffer_number(), c.error == 0 ? 0 : 77) << c.searched;
    EXPECT_EQ(state(), c.error == 0 ? screen::TS_GOT : screen::TS_GET_FAILED) << c.searched;
  }
  screen::op_table_free(runtime, table);
  screen::op_table_get(runtime, table, name);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable) << "an empty table";
}

TEST_F(MemoryTableStatementTest, BlankTailsAreNotStoredAndReadBackAsSpaces) {
  // The number consists of four bytes 0x20, the code of a space. Trailing spaces are dropped by
  // bytes without regard to fields, so of 6 + 4 + 12 = 22 bytes only the two of the name remain.
  add("AB", 0x20202020);
  screen::TableStore store(runtime.memory, control().store());
  EXPECT_EQ(store.stored_length(store.first()), 2) << "the long of spaces and the blank note are tail";
  std::memset(entry_buffer(), 'x', kEntryLength);
  screen::op_table_get(runtime, table, n(1));
  EXPECT_EQ(buffer_bytes(), "AB" + std::string(20, ' '));
}

TEST_F(MemoryTableStatementTest, PutAfterSortFailsAndPutOfALongerOrShorterEntryKeepsItsPlace) {
  add_all({"C", "A", "B"});
  screen::op_table_sort(runtime, table, name);
  EXPECT_EQ(stored_names(), (Names{"A", "B", "C"}));
  EXPECT_EQ(state(), screen::TS_SORTED);
  EXPECT_EQ(pointer(), 0);
  set_entry("Z");
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable);
  EXPECT_EQ(stored_names(), (Names{"A", "B", "C"}));

  // The entries were added as C/1, A/2, B/3, so after the sort entry 2 is B with number 3. This
  // GET also brings back a state in which PUT is allowed.
  screen::op_table_get(runtime, table, n(2));
  assign_text(note, "a longer note");
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(state(), screen::TS_PUT);
  EXPECT_EQ(pointer(), 2);
  // The second PUT follows the first without another GET. The longer note made the stored entry
  // grow and the blank one makes it shrink, and both times the entry must stay at number 2.
  assign_text(note, "");
  assign_text(name, "BB");
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(pointer(), 2);
  EXPECT_EQ(stored_names(), (Names{"A", "BB", "C"}));
  screen::op_table_get(runtime, table, n(2));
  EXPECT_EQ(trimmed(text_of(note)), "");
  EXPECT_EQ(buffer_number(), 3);
}

TEST_F(MemoryTableStatementTest, PutAndDeleteFollowTheState) {
  // A case brings the table into some state, and the two flags say whether PUT and DELETE succeed
  // from there. They differ after a PUT, which may be followed by another PUT but not by a DELETE.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool put_allowed;
    bool delete_allowed;
  };
  const Case cases[] = {
      {"after GET", [this] { screen::op_table_get(runtime, table, n(1)); }, true, true},
      {"after ADD", [this] { add("NEW"); }, true, true},
      {"after PUT",
       [this] {
         screen::op_table_get(runtime, table, n(1));
         screen::op_table_put(runtime, table);
       },
       true, false},
      {"after a failed GET", [this] { screen::op_table_get(runtime, table, n(9)); },
       false, false},
      {"after DELETE",
       [this] {
         screen::op_table_get(runtime, table, n(1));
         screen::op_table_delete(runtime, table);
       },
       false, false},
      {"after SORT", [this] { screen::op_table_sort(runtime, table, name); }, false,
       false},
      {"RECORDS keeps the state of the ADD before it",
       [this] {
         screen::op_table_free(runtime, table);
         add_all({"A", "B", "C"});
         records();
       },
       true, true},
      {"after FREE", [this] { screen::op_table_free(runtime, table); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is rebuilt for each of the two statements, because running one changes the state
    // the other would be tested in.
    for (bool deleting : {false, true}) {
      screen::op_table_free(runtime, table);
      add_all({"A", "B", "C"});
      c.prepare();
      // Counted after the preparation, which may itself add, delete or free entries; after ADD it
      // is 4 instead of 3.
      const std::size_t before = stored_names().size();
      set_entry("PUT");
      if (deleting) screen::op_table_delete(runtime, table);
      else screen::op_table_put(runtime, table);
      const bool allowed = deleting ? c.delete_allowed : c.put_allowed;
      EXPECT_EQ(runtime.error_code, allowed ? 0 : screen::kErrorEntryNotAvailable) << (deleting ? "DELETE" : "PUT");
      if (deleting) EXPECT_EQ(stored_names().size(), before - (allowed ? 1 : 0));
      else EXPECT_EQ(stored_names().size(), before);
    }
  }
}

TEST_F(MemoryTableStatementTest, EveryStatementLeavesItsStateAndTheMark) {
  struct Step {
    const char* name;
    std::function<void()> run;
    TableState state;
  };
  // The steps run in this order on one table, each starting from the state left by the one before.
  // A refused PUT keeps TS_GET_FAILED, whereas a refused DELETE replaces it with TS_DELETED.
  const Step steps[] = {
      {"ADD", [this] { add("A"); }, screen::TS_ADDED},
      {"GET", [this] { screen::op_table_get(runtime, table, n(1)); }, screen::TS_GOT},
      {"PUT", [this] { screen::op_table_put(runtime, table); }, screen::TS_PUT},
      {"GET 5", [this] { screen::op_table_get(runtime, table, n(5)); },
       screen::TS_GET_FAILED},
      {"PUT refused", [this] { screen::op_table_put(runtime, table); },
       screen::TS_GET_FAILED},
      {"DELETE refused", [this] { screen::op_table_delete(runtime, table); },
       screen::TS_DELETED},
      {"SORT", [this] { screen::op_table_sort(runtime, table, number); },
       screen::TS_SORTED},
      {"RECORDS", [this] { records(); }, screen::TS_SORTED},
      {"FREE", [this] { screen::op_table_free(runtime, table); }, screen::TS_NONE},
  };
  for (const Step& step : steps) {
    // The mark is the two bytes at offset 21 of the table's control data. Clearing them before
    // each step shows that the step itself wrote 0xFFFF, and the 99 shows in the same way that it
    // set the error code.
    std::uint8_t* mark = local_data.at(local.data_offset_of(table, 8)) + 21;
    mark[0] = mark[1] = 0;
    runtime.error_code = 99;
    step.run();
    EXPECT_EQ(state(), step.state) << step.name;
    EXPECT_EQ(read_u16(mark), 0xFFFF) << step.name;
    EXPECT_NE(runtime.error_code, 99) << step.name;
  }
}

TEST_F(MemoryTableStatementTest, NoMemoryForTheStoreOrAnEntry) {
  // The limit is set before any statement has run, so it is the store itself that cannot be
  // created, and the ADD ends with no store at all.
  runtime.memory.set_heap_limit(0);
  add("A");
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);
  EXPECT_EQ(control().store(), kNoVmHandle);
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);

  runtime.memory.set_heap_limit(1 << 20);
  add_all({"A", "B"});
  // This GET would allow a DELETE, so the refusal further down can only come from the state the
  // failed ADD leaves.
  screen::op_table_get(runtime, table, n(2));
  runtime.memory.set_heap_limit(0);
  add("C");
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);
  EXPECT_EQ(state(), screen::TS_ADD_FAILED);
  EXPECT_EQ(stored_names(), (Names{"A", "B"}));
  screen::op_table_delete(runtime, table);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable) << "a failed ADD is never followed by a DELETE";

  screen::op_table_get(runtime, table, n(2));
  set_entry("B", 2);
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, 0) << "the same stored length is rewritten in place";
  // The bytes of the number 2 are not spaces, so without a note the entry stores 6 + 4 = 10 bytes.
  // The note of 12 characters raises that to 22, which needs a new block and fails under the
  // limit.
  set_entry("B", 2, "a longer one");
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);
  EXPECT_EQ(state(), screen::TS_PUT_FAILED);
  EXPECT_EQ(pointer(), 0);
  EXPECT_EQ(stored_names(), (Names{"A", "B"})) << "the old entry stays";
  screen::op_table_put(runtime, table);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotAvailable);
}

TEST_F(MemoryTableStatementTest, AFullTableRefusesTheNextAdd) {
  set_entry("");
  // An ADD leaves the buffer as it is, so filling it once is enough for all the entries.
  for (std::uint32_t i = 0; i < screen::kMaxTableEntries; ++i) screen::op_table_add(runtime, table);
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(records(), 65535);
  EXPECT_EQ(pointer(), 65535);
  // A full table refuses an insert at the front just as it would an append, with the same error as
  // a lack of memory, and the count must not wrap past 65535.
  screen::op_table_add(runtime, table, n(1));
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);
  EXPECT_EQ(state(), screen::TS_ADD_FAILED);
  EXPECT_EQ(records(), 65535);
  screen::op_table_get(runtime, table, n(65535));
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(pointer(), 65535);
}

TEST_F(MemoryTableStatementTest, StackedNumbersArePoppedAndTheBufferReadsAsAString) {
  add_all({"A", "B", "C"});
  // kLongStack tells the statement to take the entry number from the long stack, which must be
  // empty afterwards.
  runtime.stacks.push_long(3);
  screen::op_table_get(runtime, table, kLongStack);
  EXPECT_EQ(buffer_name(), "C");
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_EQ(text_of(table).substr(0, 6), "C     ");
  // FREE drops the store, so the next GET has to create one and fails at the limit. The pushed
  // number must be consumed even then, or later statements would pop it by mistake.
  runtime.memory.set_heap_limit(0);
  screen::op_table_free(runtime, table);
  runtime.stacks.push_long(1);
  screen::op_table_get(runtime, table, kLongStack);
  EXPECT_EQ(runtime.error_code, kErrorInsufficientMemory);
  EXPECT_TRUE(runtime.stacks.longs.empty()) << "the argument is taken even when the store cannot be made";
}

TEST_F(MemoryTableStatementTest, ATablePassedByReferenceWorksInTheBlocksItLivesIn) {
  add_all({"A", "B", "C"});
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller(caller_declarations, caller_data, false);
  const VariableRef parameter = caller.parameter();
  const VariableRef two = caller.long_constant(2);
  // The slot is what the caller's parameter refers to: the table's declaration, its entry buffer
  // and the two blocks both belong to.
  ParameterSlot slot;
  slot.holder = kSlotDeclaration;
  slot.declaration = local.record(table);
  slot.data = entry_buffer();
  slot.declaration_block = &local_declarations;
  slot.data_block = &local_data;
  // The parameter is declared in the caller's blocks, so these must be current before its record
  // is located.
  runtime.contexts.current = {&caller_declarations, &caller_data};
  set_parameter_slot(locate_record(runtime, parameter), slot);
  // The argument `two` lives in the caller's blocks and the table in the local ones, so the
  // statement has to work with both and leave the caller's blocks current when it returns.
  screen::op_table_get(runtime, parameter, two);
  EXPECT_EQ(screen::fn_table_records(runtime, parameter), 3);
  runtime.stacks.pop_long();
  EXPECT_EQ(runtime.contexts.current.declarations, &caller_declarations);
  // The helpers below use references into the local blocks, so those are made current again first.
  runtime.contexts.current = {&local_declarations, &local_data};
  EXPECT_EQ(buffer_name(), "B");
  EXPECT_EQ(pointer(), 2);
}

TEST_F(MemoryTableStatementTest, ANumberThatNamesNoTableIsAnInternalError) {
  const VariableRef text = local.string_variable(4);
  EXPECT_EQ(fatal_code([&] { screen::op_table_get(runtime, text, number); }), kInternalInvalidVariable);
  // The table itself is valid here, but the sort key is a variable outside its entry, which counts
  // as the same internal error as naming no table.
  EXPECT_EQ(fatal_code([&] { screen::op_table_sort(runtime, table, text); }), kInternalInvalidVariable);
}

}  // namespace
}  // namespace qvx

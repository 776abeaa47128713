/*
 * Checks that sorting a memory table leaves its entries in ascending order of the chosen field and
 * neither loses nor repeats one. The fixture declares the table in a procedure's blocks; a test
 * fills the shared entry buffer field by field, adds it as an entry, sorts, and reads the table
 * back by entry number. Reading runs GET statements, which overwrite the buffer and change the
 * table's state, so the state left by a sort has to be checked before reading. The serial in each
 * entry links the lists before and after the sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/values/conversion.h"
#include "table/memory_table.h"
#include "table/memory_table_control.h"
#include "table/table_builder.h"
#include "table/table_store.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

// An entry of text string(5), count long, small short, tiny byte, ratio real, amount decimal(4, 1)
// and a serial long that tells equal keys apart.
class MemoryTableSortTest : public testing::ValueTest {
 protected:
  MemoryTableSortTest() {
    const screen::TableField fields[] = {screen::table_string(5), screen::table_long(),  screen::table_short(),
                                         screen::table_byte(),    screen::table_real(),  screen::table_decimal(4, 1),
                                         screen::table_long()};
    const screen::DeclaredTable declared = screen::declare_table(local, fields);
    table = declared.table;
    fields_ = declared.fields;
    argument = local.long_variable();
  }

  // The values index fields_, so their order has to match the array of fields in the constructor.
  enum Field { kText, kCount, kSmall, kTiny, kRatio, kAmount, kSerial };

  void assign(VariableRef ref, ValueDescriptor source) {
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    convert_value(runtime, source, destination);
  }

  // Fills every key field from `value` (so each field orders the entries the same way as far as
  // its kind allows) and adds the entry at the end.
  void add_entry(std::int32_t value, std::int32_t serial) {
    // The double remainder keeps the letter within A to Z for negative values: -3 gives -3 + 26 =
    // 23, which is X, and the text X-3. The number adds at most four characters, as in -999, so
    // the text fits the five of the field.
    const std::string text(1, static_cast<char>('A' + (value % 26 + 26) % 26));
    assign(fields_[kText], string_temp(text + std::to_string(value % 1000)));
    assign(fields_[kCount], long_temp(value * 70001));
    assign(fields_[kSmall], short_temp(static_cast<std::int16_t>(value % 30000)));
    assign(fields_[kTiny], byte_temp(static_cast<std::uint8_t>(value)));
    assign(fields_[kRatio], real_temp(value / 8.0));
    // The remainder keeps the amount within 99.8, which fits four digits with one decimal; 1000
    // gives 0.1, the same amount as 1.
    assign(fields_[kAmount], real_temp((value % 999) / 10.0));
    assign(fields_[kSerial], long_temp(serial));
    screen::op_table_add(runtime, table);
  }

  VariableRef number_argument(std::int32_t value) {
    assign(argument, long_temp(value));
    return argument;
  }

  // The value of `field` in every entry, in table order, as text for strings and as a real else.
  struct Read {
    std::vector<std::string> texts;
    std::vector<double> numbers;
    std::vector<std::int32_t> serials;
  };
  Read read_all(Field field) {
    Read read;
    const std::int32_t count = screen::fn_table_records(runtime, table);
    // The function also pushes its result on the long stack, so it has to be popped or the stack
    // would grow with each read.
    runtime.stacks.pop_long();
    for (std::int32_t n = 1; n <= count; ++n) {
      screen::op_table_get(runtime, table, number_argument(n));
      if (field == kText) read.texts.push_back(text_of(fields_[kText]));
      else read.numbers.push_back(value_as_real(runtime, fields_[field]));
      read.serials.push_back(value_as_long(runtime, fields_[kSerial]));
    }
    return read;
  }

  // Equal keys may change places in a sort, so the serials are compared as sorted lists and the
  // order is tested on the keys alone. Only the serials of `before` are used.
  void expect_sorted_permutation(Field field, const Read& before, const Read& after) {
    std::vector<std::int32_t> serials_before = before.serials, serials_after = after.serials;
    std::sort(serials_before.begin(), serials_before.end());
    std::sort(serials_after.begin(), serials_after.end());
    EXPECT_EQ(serials_before, serials_after) << "the same entries";
    if (field == kText) EXPECT_TRUE(std::is_sorted(after.texts.begin(), after.texts.end()));
    else EXPECT_TRUE(std::is_sorted(after.numbers.begin(), after.numbers.end()));
  }

  VariableRef table = kNoVariable;
  std::vector<VariableRef> fields_;
  VariableRef argument = kNoVariable;
};

TEST_F(MemoryTableSortTest, EveryKeyKindEveryShapeAndSize) {
  struct Shape {
    const char* name;
    std::function<std::int32_t(std::int32_t i, std::int32_t size, std::mt19937& random)> value;
  };
  // The field decides what a shape really looks like. Ascending at size 50 runs from -20 to 29,
  // but as tiny bytes that is 236 to 255 followed by 0 to 29. Organ pipe rises to half the size
  // and falls again.
  const Shape shapes[] = {
      {"random", [](std::int32_t, std::int32_t, std::mt19937& r) { return static_cast<std::int32_t>(r() % 200) - 100; }},
      {"few values", [](std::int32_t, std::int32_t, std::mt19937& r) { return static_cast<std::int32_t>(r() % 3); }},
      {"ascending", [](std::int32_t i, std::int32_t, std::mt19937&) { return i - 20; }},
      {"descending", [](std::int32_t i, std::int32_t size, std::mt19937&) { return size - i; }},
      {"all equal", [](std::int32_t, std::int32_t, std::mt19937&) { return 7; }},
      {"organ pipe", [](std::int32_t i, std::int32_t size, std::mt19937&) { return std::min(i, size - i); }},
  };
  std::mt19937 random(5);
  for (Field field : {kText, kCount, kSmall, kTiny, kRatio, kAmount}) {
    for (const Shape& shape : shapes) {
      for (std::int32_t size : {0, 1, 2, 50, 51, 52, 180}) {
        SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(size) + " by field " + std::to_string(field));
        screen::op_table_free(runtime, table);
        for (std::int32_t i = 0; i < size; ++i) add_entry(shape.value(i, size, random), i);
        const Read before = read_all(field);
        screen::op_table_sort(runtime, table, fields_[field]);
        EXPECT_EQ(runtime.error_code, 0);
        EXPECT_EQ(screen::TableControl(local_data.at(local.data_offset_of(table, 8))).state(), screen::TS_SORTED);
        expect_sorted_permutation(field, before, read_all(field));
      }
    }
  }
}

TEST_F(MemoryTableSortTest, ALargeTableSorts) {
  std::mt19937 random(11);
  for (std::int32_t i = 0; i < 4000; ++i) add_entry(static_cast<std::int32_t>(random() % 5000) - 2500, i);
  const Read before = read_all(kAmount);
  screen::op_table_sort(runtime, table, fields_[kAmount]);
  expect_sorted_permutation(kAmount, before, read_all(kAmount));
  // This sort starts from the order the first one left. The list read by amount still serves for
  // comparison, because its serials do not depend on the field.
  screen::op_table_sort(runtime, table, fields_[kText]);
  expect_sorted_permutation(kText, before, read_all(kText));
}

TEST_F(MemoryTableSortTest, ATableAlreadyInOrderKeepsTheOrderOfItsEqualEntries) {
  // Dividing by ten gives twelve groups of ten equal counts that are already ascending, so the
  // serials must come back as 0 to 119.
  for (std::int32_t i = 0; i < 120; ++i) add_entry(i / 10, i);
  screen::op_table_sort(runtime, table, fields_[kCount]);
  std::vector<std::int32_t> expected(120);
  for (std::int32_t i = 0; i < 120; ++i) expected[i] = i;
  EXPECT_EQ(read_all(kCount).serials, expected);
}

TEST_F(MemoryTableSortTest, ByteKeysSortAsUnsignedNumbers) {
  // Read as signed bytes, 128, 200 and 255 would be -128, -56 and -1 and would sort before 0.
  for (std::int32_t value : {200, 5, 255, 0, 128, 127}) add_entry(value, value);
  screen::op_table_sort(runtime, table, fields_[kTiny]);
  EXPECT_EQ(read_all(kTiny).numbers, (std::vector<double>{0, 5, 127, 128, 200, 255}));
}

}  // namespace
}  // namespace qvx

/*
 * Tests how a memory table finds and orders entries by a key. Raw field images are compared first,
 * kind by kind and then with a collating sequence. Next comes the decision whether an argument is
 * a key field of the table, which yields the kind, offset and length that a comparison needs. The
 * last tests go through the table statements themselves, where keys are taken from the entry
 * buffer.
 */
#include "table/memory_table_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/errors/error_table.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "core/values/national_table.h"
#include "core/values/packed_decimal.h"
#include "table/memory_table.h"
#include "table/memory_table_access.h"
#include "table/memory_table_control.h"
#include "table/table_builder.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes long_bytes(std::int32_t value) {
  Bytes bytes(4);
  write_u32(bytes.data(), static_cast<std::uint32_t>(value));
  return bytes;
}
Bytes short_bytes(std::int16_t value) {
  Bytes bytes(2);
  write_u16(bytes.data(), static_cast<std::uint16_t>(value));
  return bytes;
}
Bytes real_bytes(double value) {
  Bytes bytes(8);
  write_double(bytes.data(), value);
  return bytes;
}
Bytes decimal_bytes(double value) {
  // The same five integer digits and two places are used for the size and the packing, so the
  // image fills its 4 bytes exactly.
  Bytes bytes(decimal_byte_count(5, 2));
  pack_decimal(value, 5, 2, bytes.data());
  return bytes;
}
Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

class MemoryTableKeyTest : public testing::ValueTest {
 protected:
  int compare(ValueKind kind, const Bytes& left, const Bytes& right) {
    // The length is taken from the left side alone, so both images must have the same size. The
    // offset is 0 because the images hold nothing but the key.
    const screen::TableKey key{kind, 0, static_cast<std::uint16_t>(left.size())};
    return screen::compare_table_keys(runtime, key, left.data(), right.data());
  }
};

TEST_F(MemoryTableKeyTest, KeysCompareByTheirFieldsValueKind) {
  struct Case {
    const char* what;
    ValueKind kind;
    Bytes left, right;
    int result;
  };
  // Several pairs are chosen so that a simpler comparison gives the wrong sign. Byte 200 would be
  // -56 if read as signed, the 16-bit difference of -32767 and 32767 wraps to 2, and -12.5 has the
  // larger digits but is the smaller value.
  const Case cases[] = {
      {"longs are signed", VK_LONG_VAR, long_bytes(-1), long_bytes(1), -1},
      {"longs beyond 16 bits", VK_LONG_VAR, long_bytes(70000), long_bytes(65536), 1},
      {"equal longs", VK_LONG_VAR, long_bytes(-9), long_bytes(-9), 0},
      {"shorts are signed", VK_SHORT_VAR, short_bytes(-32767), short_bytes(32767), -1},
      {"bytes are unsigned", VK_BYTE_VAR, Bytes{200}, Bytes{100}, 1},
      {"reals by value", VK_REAL_VAR, real_bytes(-0.5), real_bytes(-0.25), -1},
      {"reals of equal value", VK_REAL_VAR, real_bytes(0.0), real_bytes(-0.0), 0},
      {"a negative decimal below a positive one", VK_DECIMAL_VAR, decimal_bytes(-1.0), decimal_bytes(0.5), -1},
      {"positive decimals digit by digit", VK_DECIMAL_VAR, decimal_bytes(12.5), decimal_bytes(12.25), 1},
      {"negative decimals reversed", VK_DECIMAL_VAR, decimal_bytes(-12.5), decimal_bytes(-12.25), -1},
      {"negative decimals of many digits", VK_DECIMAL_VAR, decimal_bytes(-99999.99), decimal_bytes(-10000), -1},
      {"equal negative decimals", VK_DECIMAL_VAR, decimal_bytes(-3.5), decimal_bytes(-3.5), 0},
      {"decimals of the largest magnitude", VK_DECIMAL_VAR, Bytes{0x09, 0x99, 0x99, 0x99}, decimal_bytes(99999.98), 1},
      {"strings as unsigned bytes", VK_STRING_VAR, text_bytes("A\xE9"), text_bytes("Az"), 1},
      {"strings over their length", VK_STRING_VAR, text_bytes("AB "), text_bytes("AB "), 0},
      {"picture strings as strings", VK_PICTURE_VAR, text_bytes("01/02"), text_bytes("01/10"), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.kind, c.left, c.right), c.result) << c.what;
    // Swapping the sides must flip the sign, and equal keys must stay at 0. This catches a
    // comparison that treats only one side correctly.
    EXPECT_EQ(compare(c.kind, c.right, c.left), -c.result) << c.what << " (the other way round)";
  }
}

TEST_F(MemoryTableKeyTest, StringKeysFollowTheCollatingSequenceWhenOneIsLoaded) {
  NationalTable national;
  std::array<std::uint8_t, kNationalTableSize> bytes = national.bytes();
  // Gives each small letter the value of its capital, so "abc" collates like "ABC" and the rest of
  // the table is unchanged.
  for (int c = 'a'; c <= 'z'; ++c) bytes[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  national.replace(bytes);
  // Without a collating sequence the bytes decide: 'a' is 0x61 and 'A' is 0x41, so the first
  // character already makes the left side greater.
  EXPECT_EQ(compare(VK_STRING_VAR, text_bytes("abc"), text_bytes("ABD")), 1);
  // The runtime holds only a pointer to this local table, so the table has to outlive the
  // comparisons below.
  runtime.collation = &national;
  EXPECT_EQ(compare(VK_STRING_VAR, text_bytes("abc"), text_bytes("ABD")), -1);
  EXPECT_EQ(compare(VK_STRING_VAR, text_bytes("abc"), text_bytes("ABC")), 0);
}

TEST_F(MemoryTableKeyTest, AnArgumentIsAKeyFieldOnlyWithinTheTablesOwnFields) {
  // Declaration order matters here. One variable comes before the table and one after its last
  // field, and a second table of the same layout follows, so each side of the table's own range of
  // fields is probed.
  const VariableRef before = local.string_variable(4);
  const screen::TableField fields[] = {screen::table_string(4), screen::table_long(), screen::table_decimal(5, 2)};
  const screen::DeclaredTable declared = screen::declare_table(local, fields);
  const VariableRef after = local.long_variable();
  const screen::DeclaredTable other = screen::declare_table(local, fields);
  const LocatedRecord table = locate_record(runtime, declared.table);
  const VariableRef last = declared.fields.back();

  struct Case {
    const char* what;
    VariableRef argument;
    bool is_key;
    ValueKind kind;
    std::uint32_t offset;
    std::uint16_t length;
  };
  // The entry is 4 + 4 + 4 = 12 bytes, which puts the fields at offsets 0, 4 and 8. In rows that
  // are no key, the last three columns are fillers and are not compared.
  const Case cases[] = {
      {"the table itself: the whole entry", declared.table, true, VK_STRING_VAR, 0, 12},
      {"the first field", declared.fields[0], true, VK_STRING_VAR, 0, 4},
      {"a field inside", declared.fields[1], true, VK_LONG_VAR, 4, 4},
      {"the last field", last, true, VK_DECIMAL_VAR, 8, 4},
      {"a variable before the table", before, false, VK_STRING_VAR, 0, 0},
      {"a variable after the last field", after, false, VK_STRING_VAR, 0, 0},
      {"a field of another table", other.fields[0], false, VK_STRING_VAR, 0, 0},
      {"omitted", kNoVariable, false, VK_STRING_VAR, 0, 0},
      {"the long stack", kLongStack, false, VK_STRING_VAR, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<screen::TableKey> key = screen::table_key_field(runtime, table, last, c.argument);
    ASSERT_EQ(key.has_value(), c.is_key) << c.what;
    // Without a key there is nothing to dereference; the ASSERT above has already confirmed that
    // this is the expected outcome.
    if (!key) continue;
    EXPECT_EQ(key->kind, c.kind) << c.what;
    EXPECT_EQ(key->offset, c.offset) << c.what;
    EXPECT_EQ(key->length, c.length) << c.what;
  }
  EXPECT_FALSE(screen::table_key_field(runtime, table, kNoVariable, declared.fields[0]))
      << "a control record without its last field has no key fields";
}

TEST_F(MemoryTableKeyTest, AFieldWhoseDataLiesOutsideTheEntryIsAnInternalError) {
  const screen::TableField fields[] = {screen::table_string(4)};
  const screen::DeclaredTable declared = screen::declare_table(local, fields);
  // Moves the 4-byte field to offset 2 of a 4-byte entry. It would cover bytes 2 to 5 and so run
  // past the end, although its reference still lies within the table's fields.
  write_data_offset(local.record(declared.fields[0]) + 1, local.data_offset_of(declared.table) + 2);
  EXPECT_EQ(fatal_code([&] { screen::op_table_get(runtime, declared.table, declared.fields[0]); }),
            kInternalInvalidVariable);
}

TEST_F(MemoryTableKeyTest, GetAndAddByANumberKeyOrderNegativeValuesFirst) {
  const screen::TableField fields[] = {screen::table_decimal(5, 2), screen::table_byte()};
  const screen::DeclaredTable declared = screen::declare_table(local, fields);
  const VariableRef amount = declared.fields[0];
  // Writes through the usual conversion into the entry buffer, which is where the key value of the
  // next ADD or GET comes from.
  const auto set_amount = [&](double value) {
    ValueDescriptor destination = describe_variable(runtime, amount, Access::kWrite);
    ValueDescriptor source = real_temp(value);
    convert_value(runtime, source, destination);
  };
  // The values are out of order on purpose; each ADD by key has to find the place of its own
  // entry.
  for (double value : {5.0, -2.5, 0.0, -40.0, 12.75, -2.25}) {
    set_amount(value);
    screen::op_table_add(runtime, declared.table, amount);
  }
  std::vector<double> order;
  for (std::int32_t n = 1; n <= 6; ++n) {
    // Reading by entry number shows the stored order itself and does not depend on the key search.
    screen::op_table_get(runtime, declared.table, local.long_constant(n));
    order.push_back(value_as_real(runtime, amount));
  }
  EXPECT_EQ(order, (std::vector<double>{-40.0, -2.5, -2.25, 0.0, 5.0, 12.75}));
  // -2.3 falls between entry 2 (-2.5) and entry 3 (-2.25). The GET reports that there is no equal
  // entry, yet leaves the pointer on the next greater one, 3.
  set_amount(-2.3);
  screen::op_table_get(runtime, declared.table, amount);
  EXPECT_EQ(runtime.error_code, screen::kErrorEntryNotFound);
  EXPECT_EQ(screen::fn_table_pointer(runtime, declared.table), 3);
}

}  // namespace
}  // namespace qvx

/*
 * Turns raw record bytes into key values and checks how they sort and when they count as null.
 * Most tests make a KeyDefinition, run it through build_key_value by way of value_of, and compare
 * the result with compare_key_values or with exact bytes. The null tests give the record bytes
 * straight to is_null_key_value. Two table-driven suites cover the component types, and single
 * tests cover folding, collating and several components. Each test builds its own definition and
 * records, so their order does not matter.
 */
#include "files/keys/key_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvx::files {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The component starts at record offset 0, so a test record consists of just that field's bytes.
KeyDefinition one_component(FieldType type, std::uint16_t length, std::uint8_t flags = 0) {
  KeyDefinition key;
  key.flags = flags;
  key.components.push_back({type, 0, length});
  return key;
}

Bytes value_of(const KeyDefinition& key, const Bytes& record, const CollatingTable* table = nullptr) {
  Bytes value;
  build_key_value(key, record, table, value);
  return value;
}

// Lays out the low byte first whatever the host's byte order: 0x0100 with width 2 becomes 00 01.
Bytes little_endian(std::uint64_t bits, std::size_t width) {
  Bytes bytes(width);
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return bytes;
}

// Takes the bit pattern of the double through memcpy, so the sign ends up in the top bit of the
// last byte.
Bytes real_record(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return little_endian(bits, 8);
}

// Values of each component type, listed in ascending order: their key values must sort the same way.
struct OrderCase {
  const char* name;
  FieldType type;
  std::uint16_t length;
  std::vector<Bytes> ascending_records;
};

class KeyValueOrder : public ::testing::TestWithParam<OrderCase> {};

// Checks neighbours only, which is enough because the lists are in ascending order. The result
// must be exactly -1, so two different values may not share a key value, and the key value must be
// as long as the field.
TEST_P(KeyValueOrder, SortsLikeTheValues) {
  const OrderCase& c = GetParam();
  KeyDefinition key = one_component(c.type, c.length);
  for (std::size_t i = 1; i < c.ascending_records.size(); ++i) {
    Bytes a = value_of(key, c.ascending_records[i - 1]);
    Bytes b = value_of(key, c.ascending_records[i]);
    EXPECT_EQ(compare_key_values(a, b), -1) << c.name << " item " << i;
    EXPECT_EQ(a.size(), c.length);
  }
}

// The lists mix signs and byte positions, where a plain comparison of record bytes fails. As a
// Short, 0x8000 is -32768 and 0xFFFF is -1, so both must come before 0. 0x0100 is stored as 00 01
// and must still sort after 1, stored as 01 00. For negative reals and decimals the larger
// magnitude must come first, as with -1.5 before -0.5.
INSTANTIATE_TEST_SUITE_P(
    Types, KeyValueOrder,
    ::testing::Values(
        OrderCase{"Byte", FieldType::kByte, 1, {{0}, {1}, {0x7F}, {0x80}, {0xFF}}},
        OrderCase{"Short",
                  FieldType::kShort,
                  2,
                  {little_endian(0x8000, 2), little_endian(0xFFFF, 2), little_endian(0, 2), little_endian(1, 2),
                   little_endian(0x0100, 2), little_endian(0x7FFF, 2)}},
        OrderCase{"Long",
                  FieldType::kLong,
                  4,
                  {little_endian(0x80000000u, 4), little_endian(0xFFFFFF00u, 4), little_endian(0xFFFFFFFFu, 4),
                   little_endian(0, 4), little_endian(0x00010000u, 4), little_endian(0x7FFFFFFFu, 4)}},
        OrderCase{"Real",
                  FieldType::kReal,
                  8,
                  {real_record(-1e300), real_record(-1.5), real_record(-0.5), real_record(0.0), real_record(0.5),
                   real_record(1.5), real_record(2e300)}},
        // Packed decimals, sign in bit 7 of the first byte: -12.3 < -1.0 < 0 < 1.0 < 12.3.
        OrderCase{"Decimal",
                  FieldType::kDecimal,
                  3,
                  {{0x80, 0x12, 0x30}, {0x80, 0x01, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x01, 0x00}, {0x00, 0x12, 0x30}}},
        OrderCase{"String", FieldType::kString, 4, {{'A', ' ', ' ', ' '}, {'A', 'B', ' ', ' '}, {'B', ' ', ' ', ' '}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The fourth byte decides: 0x01 is lower than the blank 0x20, so the text with the extra byte
// sorts first. Treating the blanks as the end of the text would give the opposite order.
TEST(KeyValue, ShortStringValuesCompareWithBlanks) {
  KeyDefinition key = one_component(FieldType::kString, 6);
  Bytes short_text = {'a', 'b', 'c', ' ', ' ', ' '};
  Bytes with_low_byte = {'a', 'b', 'c', 0x01, ' ', ' '};
  EXPECT_EQ(compare_key_values(value_of(key, with_low_byte), value_of(key, short_text)), -1);
}

TEST(KeyValue, NoCaseFoldsOnlyAsciiLetters) {
  KeyDefinition folded = one_component(FieldType::kString, 4, KF_NOCASE);
  KeyDefinition exact = one_component(FieldType::kString, 4);
  Bytes lower = {'a', 'b', 'c', '{'};
  Bytes upper = {'A', 'B', 'C', '{'};
  EXPECT_EQ(value_of(folded, lower), value_of(folded, upper));
  EXPECT_NE(value_of(exact, lower), value_of(exact, upper));
  // 0xE4 lies outside ASCII and must stay as it is, while the z beside it is folded.
  EXPECT_EQ(value_of(folded, Bytes{0xE4, 'z', ' ', ' '}), (Bytes{0xE4, 'Z', ' ', ' '}));
}

// The reversed table shows the order of the steps: a is first folded to A (65) and then mapped to
// 190, and B (66) is mapped to 189. A byte component does not go through the table, so 7 stays 7.
TEST(KeyValue, CollatingTableMapsEveryStringByteAfterFolding) {
  CollatingTable table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  KeyDefinition key = one_component(FieldType::kString, 2, KF_NOCASE);
  EXPECT_EQ(value_of(key, Bytes{'a', 'B'}, &table), (Bytes{255 - 'A', 255 - 'B'}));
  KeyDefinition number = one_component(FieldType::kByte, 1);
  EXPECT_EQ(value_of(number, Bytes{7}, &table), Bytes{7});
}

// The value follows the order of the components, not their offsets in the record. The text at
// offset 2 comes first; the short 1 at offset 0 follows with its high byte first and its sign bit
// inverted, as 80 01.
TEST(KeyValue, ComponentsConcatenateInDeclarationOrder) {
  KeyDefinition key;
  key.components.push_back({FieldType::kString, 2, 2});
  key.components.push_back({FieldType::kShort, 0, 2});
  EXPECT_EQ(value_of(key, Bytes{0x01, 0x00, 'X', 'Y'}), (Bytes{'X', 'Y', 0x80, 0x01}));
  EXPECT_EQ(key.key_length(), 4u);
}

// The component starts at offset 10 of a 3-byte record. Its two bytes are filled with zeros, so
// the key value keeps its full length.
TEST(KeyValue, ComponentBeyondTheRecordReadsAsZeros) {
  KeyDefinition key;
  key.components.push_back({FieldType::kByte, 10, 2});
  EXPECT_EQ(value_of(key, Bytes{1, 2, 3}), (Bytes{0, 0}));
}

// A record holding one field, and whether that field counts as null.
struct NullCase {
  const char* name;
  FieldType type;
  Bytes record;
  bool null;
};

class KeyValueNull : public ::testing::TestWithParam<NullCase> {};

// The null rule reads the record's own bytes, not the built key value, in which a zero short is no
// longer zero.
TEST_P(KeyValueNull, FollowsTheNullRule) {
  const NullCase& c = GetParam();
  KeyDefinition key = one_component(c.type, static_cast<std::uint16_t>(c.record.size()));
  EXPECT_EQ(is_null_key_value(key, c.record), c.null);
}

// A sign alone does not make a number non-null: a real or decimal with only its sign bit set is
// still zero. One low bit in a real is enough for a value, and in a decimal 0x80 counts as a sign
// only in the first byte, so in the second it is a digit.
INSTANTIATE_TEST_SUITE_P(
    Components, KeyValueNull,
    ::testing::Values(NullCase{"BlankString", FieldType::kString, {' ', ' ', ' '}, true},
                      NullCase{"String", FieldType::kString, {' ', 'x', ' '}, false},
                      NullCase{"BlankPictureString", FieldType::kPictureString, {' ', ' '}, true},
                      NullCase{"ZeroShort", FieldType::kShort, {0, 0}, true},
                      NullCase{"Short", FieldType::kShort, {0, 1}, false},
                      NullCase{"ZeroReal", FieldType::kReal, {0, 0, 0, 0, 0, 0, 0, 0}, true},
                      NullCase{"NegativeZeroReal", FieldType::kReal, {0, 0, 0, 0, 0, 0, 0, 0x80}, true},
                      NullCase{"TinyReal", FieldType::kReal, {1, 0, 0, 0, 0, 0, 0, 0x80}, false},
                      NullCase{"ZeroDecimal", FieldType::kDecimal, {0, 0, 0}, true},
                      NullCase{"NegativeZeroDecimal", FieldType::kDecimal, {0x80, 0, 0}, true},
                      NullCase{"Decimal", FieldType::kDecimal, {0x80, 0, 1}, false},
                      NullCase{"SignLaterDecimal", FieldType::kDecimal, {0, 0x80, 0}, false}),
    [](const ::testing::TestParamInfo<NullCase>& info) { return std::string(info.param.name); });

// The blank string alone is not enough; the 3 in the byte component makes the whole key value
// non-null.
TEST(KeyValue, NullNeedsEveryComponentNull) {
  KeyDefinition key;
  key.components.push_back({FieldType::kString, 0, 2});
  key.components.push_back({FieldType::kByte, 2, 1});
  EXPECT_TRUE(is_null_key_value(key, Bytes{' ', ' ', 0}));
  EXPECT_FALSE(is_null_key_value(key, Bytes{' ', ' ', 3}));
}

}  // namespace
}  // namespace qvx::files

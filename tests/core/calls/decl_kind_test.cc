/*
 * Pins two lookups on declaration kinds against tables written out by hand: the class, type and
 * access of a kind, and the byte length of a record. The first test walks runs of consecutive
 * kinds. The second splits the kinds into those whose length follows from the kind byte alone and
 * those whose length also depends on later bytes, and feeds both through one helper that pads
 * records with zeros.
 */
#include "core/calls/decl_kind.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qvx {
namespace {

// A kind finds its type at types[kind - first]: kind 15, in the run from 13, expects types[2],
// which is 4.
struct KindRow {
  int first, last;  // a run of kinds sharing class and access
  int klass;
  std::vector<int> types;  // one per kind of the run
  const char* access;      // "", "R" or "RW"
};

// The kind table, run by run.
const std::vector<KindRow> kKindRows = {
    {0, 8, 0, {26, 27, 28, 29, 30, 31, 32, 33, 34}, ""},
    {9, 9, 1, {11}, ""},
    {10, 12, 1, {35, 7, 8}, "RW"},
    {13, 19, 2, {2, 3, 4, 5, 6, 7, 8}, "R"},
    {20, 28, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, "RW"},
    {29, 36, 4, {1, 2, 3, 4, 5, 6, 7, 8}, "RW"},
    {37, 40, 5, {19, 20, 21, 24}, ""},
    {41, 41, 5, {25}, "RW"},
    {42, 42, 5, {22}, ""},
    {43, 43, 5, {23}, "RW"},
    {44, 44, 6, {9}, ""},
    {45, 48, 6, {10, 2, 7, 8}, "RW"},
    {49, 55, 7, {12, 14, 16, 15, 13, 17, 18}, ""},
    {56, 56, 7, {36}, "RW"},
};

TEST(DeclKind, TableGivesClassTypeAndAccessOfEveryKind) {
  int covered = 0;
  for (const KindRow& row : kKindRows) {
    // Stops the test before a row with too few types could be indexed past its end.
    ASSERT_EQ(row.types.size(), static_cast<std::size_t>(row.last - row.first + 1));
    std::uint8_t access = std::string_view(row.access) == "RW"  ? kReadable | kWritable
                          : std::string_view(row.access) == "R" ? kReadable
                                                                : 0;
    for (int kind = row.first; kind <= row.last; ++kind, ++covered) {
      DeclKindInfo info = decl_kind_info(static_cast<std::uint8_t>(kind));
      EXPECT_EQ(info.type_code, row.types[kind - row.first]) << "kind " << kind;
      EXPECT_EQ(info.attributes & kClassMask, row.klass) << "kind " << kind;
      // Both access bits are compared, so an "R" kind that is also writable fails.
      EXPECT_EQ(info.attributes & (kReadable | kWritable), access) << "kind " << kind;
    }
  }
  // The runs cover 0 to 56, 57 kinds in all; a row left out makes the count fall short.
  EXPECT_EQ(covered, kDeclKindCount);
  EXPECT_EQ(decl_kind_info(57).attributes, 0);
  EXPECT_EQ(decl_kind_info(255).attributes, 0);
}

struct LengthCase {
  std::vector<std::uint8_t> record;  // the leading bytes the rule reads; the rest zero
  std::size_t length;
};

// Takes a copy so it can be padded to 32 bytes; a case whose length rule reads beyond that needs a
// larger size.
std::size_t length_of(std::vector<std::uint8_t> record) {
  record.resize(32, 0);
  return declaration_record_length(record.data());
}

TEST(DeclKind, RecordLengthRule) {
  // Fixed lengths, kind by kind.
  const std::array<int, kDeclKindCount> fixed = {
      5, 8, 3, 6, -1, -1, 8, 8, 11, 19,   // 0-9
      -1, -1, 11, 2, 3, 5, 9, 9, -1, -1,  // 10-19
      5, 8, 4, 4, 4, 4, 6, 5, 6, 11,      // 20-29
      7, 7, 7, 7, 9, 8, 9, 12, 0, -1,     // 30-39
      -1, 18, 8, 11, 15, 12, 0, 7, 8, 16, // 40-49
      19, 21, 19, 21, 11, 21, 19,         // 50-56
  };
  for (int kind = 0; kind < kDeclKindCount; ++kind) {
    // A -1 marks a length that depends on the record's contents, checked below; 0 is a real
    // expectation, as for kinds 38 and 46.
    if (fixed[kind] < 0) continue;
    EXPECT_EQ(length_of({static_cast<std::uint8_t>(kind)}), static_cast<std::size_t>(fixed[kind])) << "kind " << kind;
  }
  // Kind 4 grows by two bytes per count in byte 3, so a count of 3 gives 7 + 2 * 3 = 13. For kinds
  // 10 and 11, bit 0x20 of byte 1 adds three bytes, and 0xDF, 0xFF shows that no other bit does.
  // Kind 18 with 255 gives 257, more than a byte can hold.
  const std::vector<LengthCase> varying = {
      {{4, 0, 0, 0}, 7},
      {{4, 0, 0, 3}, 13},
      {{5, 0, 0, 2}, 11},
      {{11, 0x00, 0x00}, 10},
      {{11, 0x20, 0x00}, 13},
      {{11, 0xDF, 0xFF}, 10},
      {{10, 0x00, 0x00}, 20},
      {{10, 0x20, 0x00}, 23},
      {{39, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10},
      {{39, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 18},
      {{40, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 12},
      {{18, 0}, 2},
      {{18, 12}, 14},
      {{18, 255}, 257},
      {{19, 8, 0x15}, 25},        // string picture
      {{19, 8, 0x10}, 41},        // number picture of 8 positions
      {{19, 10, 0x12}, 45},       // date picture of 10 positions
      {{57}, 0},
      {{200}, 0},
  };
  for (const LengthCase& c : varying) {
    EXPECT_EQ(length_of(c.record), c.length) << "kind " << int{c.record[0]};
  }
}

}  // namespace
}  // namespace qvx

/*
 * Answers two questions about a declaration record from its kind byte: what sort of value it is,
 * by table lookup, and how many bytes it takes, by a switch. The lookup needs the kind alone,
 * while the length of some kinds also depends on counts or flags further into the record. Neither
 * function keeps state, and both accept every byte value as a kind.
 */
#include "core/calls/decl_kind.h"

#include <array>

#include "core/values/little_endian.h"

namespace qvx {
namespace {

// An entry ORs these with its class: 1 | RW is 0xC1, a screen item that can be read and written.
constexpr std::uint8_t R = kReadable;
constexpr std::uint8_t RW = kReadable | kWritable;

// Indexed by kind: {value-type code, attribute byte}.
constexpr std::array<DeclKindInfo, kDeclKindCount> kDeclKinds = {{
    {26, 0},      {27, 0},      {28, 0},      {29, 0},      {30, 0},       // 0-4
    {31, 0},      {32, 0},      {33, 0},      {34, 0},      {11, 1},       // 5-9
    {35, 1 | RW}, {7, 1 | RW},  {8, 1 | RW},                               // 10-12 screen values
    {2, 2 | R},   {3, 2 | R},   {4, 2 | R},   {5, 2 | R},   {6, 2 | R},    // 13-17 constants
    {7, 2 | R},   {8, 2 | R},                                              // 18 string, 19 picture
    {0, 3 | RW},  {1, 3 | RW},  {2, 3 | RW},  {3, 3 | RW},  {4, 3 | RW},   // 20-24
    {5, 3 | RW},  {6, 3 | RW},  {7, 3 | RW},  {8, 3 | RW},                 // 25-28
    {1, 4 | RW},  {2, 4 | RW},  {3, 4 | RW},  {4, 4 | RW},  {5, 4 | RW},   // 29-33
    {6, 4 | RW},  {7, 4 | RW},  {8, 4 | RW},                               // 34-36
    {19, 5},      {20, 5},      {21, 5},      {24, 5},      {25, 5 | RW},  // 37-41
    {22, 5},      {23, 5 | RW},                                            // 42-43
    {9, 6},       {10, 6 | RW}, {2, 6 | RW},  {7, 6 | RW},  {8, 6 | RW},   // 44-48
    {12, 7},      {14, 7},      {16, 7},      {15, 7},      {13, 7},       // 49-53
    {17, 7},      {18, 7},      {36, 7 | RW},                              // 54-56
}};

// Records 10 and 11 carry their text in the data block when bit 0x20 of the word at bytes 1-2 is set.
bool has_stored_text(const std::uint8_t* record) { return (read_u16(record + 1) & 0x20) != 0; }

}  // namespace

DeclKindInfo decl_kind_info(std::uint8_t kind) {
  // The bounds check keeps the index inside the table. Type 0 alone does not mark an unknown kind,
  // since kind 20 has it too, but with attributes set.
  if (kind >= kDeclKindCount) return {0, 0};
  return kDeclKinds[kind];
}

std::size_t declaration_record_length(const std::uint8_t* record) {
  switch (record[0]) {
    case 13: return 2;
    case 2: case 14: return 3;
    case 22: case 23: case 24: case 25: return 4;
    case 0: case 15: case 20: case 27: return 5;
    case 3: case 26: case 28: return 6;
    case 30: case 31: case 32: case 33: case 47: return 7;
    // Byte 3 counts two-byte entries after the fixed 7 bytes: a count of 4 gives 15.
    case 4: case 5: return 7 + 2 * std::size_t{record[3]};
    case 16: case 17: case 34: case 36: return 9;
    // Stored text adds three bytes to the record, here 10 to 13 and for kind 10 from 20 to 23.
    case 11: return has_stored_text(record) ? 13 : 10;
    case 10: return has_stored_text(record) ? 23 : 20;
    case 39: case 40: return 10 + 2 * std::size_t{record[9]};
    case 8: case 12: case 29: case 43: case 54: return 11;
    case 37: case 45: return 12;
    case 44: return 15;
    case 49: return 16;
    case 41: return 18;
    case 9: case 50: case 52: case 56: return 19;
    case 51: case 53: case 55: return 21;
    case 18: return 2 + std::size_t{record[1]};
    case 19:
      // A string picture is 25 bytes whatever byte 1 holds; in the other classes a byte 1 of 10
      // gives 45.
      return (record[2] & 7) == kStringPictureClass ? 25 : 25 + 2 * std::size_t{record[1]};
    // A caller must test for 0 before stepping, or it would stay on the same record forever.
    case 38: case 46: return 0;
    // Kinds 1, 6, 7, 21, 35, 42 and 48 end here with 8 bytes. A kind added to the table without
    // its own case would get 8 as well.
    default: return record[0] >= kDeclKindCount ? 0 : 8;
  }
}

}  // namespace qvx

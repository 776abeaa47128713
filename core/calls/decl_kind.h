// Declaration kinds: the first byte of every declaration record, and the fixed table that gives each
// kind its value-type code and attribute byte, plus the rule that steps from one record to the next.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

enum DeclKind : std::uint8_t {
  DK_PROGRAM = 0,
  DK_MODULE = 1,
  DK_DIRECTORY = 2,
  DK_RESERVED_3 = 3,
  DK_PROC_HEADER = 4,
  DK_FUNC_HEADER = 5,
  DK_FUNCTION = 6,
  DK_PROCEDURE = 7,
  DK_RESERVED_8 = 8,
  DK_REPEAT = 9,
  DK_CHOICE = 10,
  DK_SCREEN_TEXT = 11,
  DK_SCREEN_PICTURE = 12,
  DK_BYTE_CONSTANT = 13,
  DK_SHORT_CONSTANT = 14,
  DK_LONG_CONSTANT = 15,
  DK_REAL_CONSTANT = 16,
  DK_DECIMAL_CONSTANT = 17,
  DK_STRING_CONSTANT = 18,
  DK_PICTURE = 19,
  DK_PARAMETER = 20,
  DK_RECORD = 21,
  DK_BYTE = 22,
  DK_SHORT = 23,
  DK_LONG = 24,
  DK_REAL = 25,
  DK_DECIMAL = 26,
  DK_STRING = 27,
  DK_PICTURE_STRING = 28,
  DK_DIM_GROUP = 29,
  DK_DIM_BYTE = 30,
  DK_DIM_SHORT = 31,
  DK_DIM_LONG = 32,
  DK_DIM_REAL = 33,
  DK_DIM_DECIMAL = 34,
  DK_DIM_STRING = 35,
  DK_DIM_PICTURE_STRING = 36,
  DK_FILE = 37,
  DK_RESERVED_38 = 38,
  DK_KEY = 39,
  DK_INDEX = 40,
  DK_MEMO = 41,
  DK_DOS_FILE = 42,
  DK_TABLE = 43,
  DK_REPORT = 44,
  DK_REPORT_SECTION = 45,
  DK_REPORT_BYTE_FIELD = 46,
  DK_REPORT_FIELD = 47,
  DK_REPORT_PICTURE_FIELD = 48,
  DK_SCREEN = 49,
  DK_ENTRY_FIELD = 50,
  DK_MENU_FIELD = 51,
  DK_PAUSE_FIELD = 52,
  DK_POINT_FIELD = 53,
  DK_AREA = 54,
  DK_TEXT_FIELD = 55,
  DK_BARE_CHOICE = 56,
};

inline constexpr int kDeclKindCount = 57;

// Attribute byte: bit 0x80 readable as a value, 0x40 writable, low six bits the class.
inline constexpr std::uint8_t kReadable = 0x80;
inline constexpr std::uint8_t kWritable = 0x40;
inline constexpr std::uint8_t kClassMask = 0x3F;

enum DeclClass : std::uint8_t {
  DC_PROGRAM_STRUCTURE = 0,
  DC_SCREEN_ITEM = 1,
  DC_CONSTANT = 2,
  DC_SIMPLE_VARIABLE = 3,
  DC_DIMENSIONED_VARIABLE = 4,
  DC_FILE_STRUCTURE = 5,
  DC_REPORT_STRUCTURE = 6,
  DC_SCREEN_STRUCTURE = 7,
};

// Value-type codes of the plain values (9 and up identify structure kinds).
enum ValueTypeCode : std::uint8_t {
  VT_PARAMETER = 0,
  VT_GROUP = 1,
  VT_BYTE = 2,
  VT_SHORT = 3,
  VT_LONG = 4,
  VT_REAL = 5,
  VT_DECIMAL = 6,
  VT_STRING = 7,
  VT_PICTURE_STRING = 8,
};

struct DeclKindInfo {
  std::uint8_t type_code;
  std::uint8_t attributes;
};

// The table entry of `kind`; kinds 57 and above have type 0 and no attributes.
DeclKindInfo decl_kind_info(std::uint8_t kind);

// Class (low six bits of the attribute byte) of `kind`.
inline DeclClass decl_class(std::uint8_t kind) {
  return static_cast<DeclClass>(decl_kind_info(kind).attributes & kClassMask);
}

// Length in bytes of the declaration record at `record`; 0 for the kinds the walk cannot step past.
// REQUIRES: the record's bytes that the rule reads (byte 1-3, 9) are readable.
std::size_t declaration_record_length(const std::uint8_t* record);

// The length rule never reads past this many leading bytes of a record (byte 9 of a key record is
// the last it looks at), so a walk can check that they lie inside the block.
inline constexpr std::size_t kRecordLengthProbe = 10;

// Picture class kept in the low three bits of a DK_PICTURE record's byte 2; 5 is a string picture.
inline constexpr std::uint8_t kStringPictureClass = 5;

}  // namespace qvx

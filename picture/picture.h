// picture/ is the room of display formats: pictures, their builder and parser, the digit layouts,
// decimal text, formatting a value through a picture and reading it back (FORMAT, DEFORMAT and the
// text functions that work through pictures), and the hooks through which the core's conversions
// reach them. It knows nothing of screens.
//
// Pictures: compiled display formats that say how a value is shown in a fixed number of screen or
// report positions and how such text is read back into a value.
//
// A compiled picture is the body of a DK_PICTURE declaration record, from the byte after the kind byte
// on. Its layout (offsets from the start of the body):
//
//   offset width  meaning
//     0      1    width: number of positions
//     1      1    bits 0-2 picture kind (PictureKind); 0x08 blank when zero; 0x10 always set
//     2      1    index of the last integer digit position (where numeric entry starts)
//     3      1    index of the first digit position
//     4      1    index of the last position
//     5      1    number of digit positions (none: not editable)
//     6      1    number: integer digits; date, time: format number (1-12, 1-4)
//     7      1    number: decimal places; date, time: separator character
//     8      1    number: index of the decimal point position
//     9      1    number: decimal point character
//    10      1    number: leading sign character; exponent number: index of the first position
//                 after the mantissa
//    11      1    number: position of the leading sign when it stands at a fixed place
//    12      1    number: trailing sign character
//    13      1    number: position of the trailing sign
//    14      1    number: fill character
//    15      7    number: currency text
//    22      1    number: presentation flags (PictureFlag), currency length in bits 0-2
//    23      1    number: bit 0 set: leading sign and currency text stand at fixed places
//    24  2*width  per position: its character (shown for literals), then its code byte
//
// A string picture has no position entries (24 bytes); every other picture has 24 + 2 * width.
// The low four bits of a position code give its role (PositionRole); bit 0x20 shows a leading zero in
// the position as a blank, bit 0x10 marks the digit that is always shown (the last integer digit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/values/date_value.h"

namespace qvx {

enum class PictureKind : std::uint8_t {
  kNumber = 0,
  kExponent = 1,
  kDate = 2,
  kTime = 3,
  kPattern = 4,
  kString = 5,
};

// Offsets of the fields of a compiled picture.
namespace picture_field {
inline constexpr std::size_t kWidth = 0;
inline constexpr std::size_t kClass = 1;
inline constexpr std::size_t kLastIntegerIndex = 2;
inline constexpr std::size_t kFirstDigitIndex = 3;
inline constexpr std::size_t kLastIndex = 4;
inline constexpr std::size_t kDigitCount = 5;
inline constexpr std::size_t kIntegerDigits = 6;  // also the date or time format number
inline constexpr std::size_t kPlaces = 7;         // also the date or time separator
inline constexpr std::size_t kPointIndex = 8;
inline constexpr std::size_t kPointChar = 9;
inline constexpr std::size_t kLeadingSign = 10;  // also the end of an exponent number's mantissa
inline constexpr std::size_t kLeadingSignIndex = 11;
inline constexpr std::size_t kTrailingSign = 12;
inline constexpr std::size_t kTrailingSignIndex = 13;
inline constexpr std::size_t kFill = 14;
inline constexpr std::size_t kCurrency = 15;
inline constexpr std::size_t kCurrencySize = 7;
inline constexpr std::size_t kFlags = 22;
inline constexpr std::size_t kFixedPlaces = 23;
inline constexpr std::size_t kPositions = 24;
}  // namespace picture_field

// Bits of the class byte.
inline constexpr std::uint8_t kClassKindMask = 0x07;
inline constexpr std::uint8_t kClassBlankWhenZero = 0x08;
inline constexpr std::uint8_t kClassAlwaysSet = 0x10;

// Presentation flags of a number picture.
inline constexpr std::uint8_t kFlagFill = 0x80;
inline constexpr std::uint8_t kFlagTrailingSign = 0x40;
inline constexpr std::uint8_t kFlagLeadingSign = 0x20;
inline constexpr std::uint8_t kFlagCurrency = 0x10;
inline constexpr std::uint8_t kFlagBlankLeft = 0x08;
inline constexpr std::uint8_t kFlagCurrencyLengthMask = 0x07;

// Roles of a position (low four bits of its code).
enum PositionRole : std::uint8_t {
  kRoleSign = 1,
  kRoleLiteral = 2,
  kRoleSignCleared = 3,  // a sign position blanked when the field is cleared for entry
  kRoleExponentMark = 4,
  kRoleExponentSign = 5,
  kRolePoint = 6,
  kRoleDigit = 7,
  kRoleSignClearedToo = 8,  // as 3
  kRoleSkipped = 9,         // read back like a literal
  kRoleDigitOrSign = 10,
};

inline constexpr std::uint8_t kCodeRoleMask = 0x0F;
inline constexpr std::uint8_t kCodeAlwaysShown = 0x10;
inline constexpr std::uint8_t kCodeBlankZero = 0x20;

// The longest text that reading back looks at.
inline constexpr std::size_t kMaxParsedText = 300;

// Read access to the fields of a compiled picture.
class PictureView {
 public:
  // REQUIRES: picture_is_well_formed(bytes).
  explicit PictureView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t byte(std::size_t offset) const { return bytes_[offset]; }
  int width() const { return bytes_[picture_field::kWidth]; }
  PictureKind kind() const { return static_cast<PictureKind>(bytes_[picture_field::kClass] & kClassKindMask); }
  bool blank_when_zero() const { return (bytes_[picture_field::kClass] & kClassBlankWhenZero) != 0; }
  int integer_digits() const { return bytes_[picture_field::kIntegerDigits]; }
  int places() const { return bytes_[picture_field::kPlaces]; }
  int format_number() const { return bytes_[picture_field::kIntegerDigits]; }
  char separator() const { return static_cast<char>(bytes_[picture_field::kPlaces]); }
  std::uint8_t flags() const { return bytes_[picture_field::kFlags]; }
  bool fixed_places() const { return (bytes_[picture_field::kFixedPlaces] & 0x01) != 0; }
  // A position index stored in the header, or -1 when it lies outside the picture.
  int index_at(std::size_t offset) const;
  // The character stored for position i. REQUIRES: 0 <= i < width(), kind() != kString.
  char stored_char(int i) const { return static_cast<char>(bytes_[picture_field::kPositions + 2 * i]); }
  // The code byte of position i. REQUIRES: 0 <= i < width(), kind() != kString.
  std::uint8_t code(int i) const { return bytes_[picture_field::kPositions + 2 * i + 1]; }
  int role(int i) const { return code(i) & kCodeRoleMask; }
  bool is_digit(int i) const { return role(i) == kRoleDigit || role(i) == kRoleDigitOrSign; }
  bool is_sign(int i) const {
    return role(i) == kRoleSign || role(i) == kRoleSignCleared || role(i) == kRoleSignClearedToo;
  }
  // True when the picture shows the sign of a negative number somewhere of its own: a leading or
  // trailing sign, a sign position or a digit position that may hold the sign.
  bool has_sign_position() const;

 private:
  std::span<const std::uint8_t> bytes_;
};

// True when the bytes hold a compiled picture that the codec can read: a known kind, a width of at
// least 1 and, for every kind but strings, all position entries.
bool picture_is_well_formed(std::span<const std::uint8_t> picture);

// The compiled picture of a DK_PICTURE declaration record (the bytes after its kind byte): 24 bytes
// for a string picture, 24 + 2 x width for the others. REQUIRES: record points to a DK_PICTURE record.
std::span<const std::uint8_t> compiled_picture(const std::uint8_t* record);

// The text of a value through a picture, exactly `width` characters. A picture that is not well formed
// is taken as a string picture of its width.
std::string picture_format(std::span<const std::uint8_t> picture, double value,
                           const MonthNames& months = kEnglishMonthNames);

// The same for a value in text form: a string picture shows the text itself; the other kinds read the
// text as a number first (an exponent number shows a text that is not a well-formed number as blanks).
std::string picture_format_text(std::span<const std::uint8_t> picture, std::string_view text,
                                const MonthNames& months = kEnglishMonthNames);

// The value read back from a text through a picture, in text form: a number as decimal text, a date or
// time as its count in decimal text. An empty span reads the text as a string picture does.
std::string picture_parse(std::span<const std::uint8_t> picture, std::string_view text,
                          const MonthNames& months = kEnglishMonthNames);

}  // namespace qvx

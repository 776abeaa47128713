#include "core/values/packed_decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qvx {
namespace {

std::string nibbles(const std::vector<std::uint8_t>& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

struct PackCase {
  double value;
  std::uint8_t digits, places;
  const char* packed;  // nibbles of the stored bytes
};

TEST(PackedDecimal, PacksTheFormattedDigits) {
  const PackCase cases[] = {
      {-12.5, 5, 2, "80001250"},      // the example: 4 bytes, 8 0 0 0 1 2 5 0
      {12.5, 5, 2, "00001250"},
      {1234.5, 3, 2, "012350"},       // more integer digits than declared: leading ones kept
      {0.5, 0, 2, "0500"},            // no integer digits; odd nibble count ends in 0
      {7.0, 1, 0, "07"},
      {-7.0, 2, 0, "8070"},
      {99999.999, 5, 2, "01000000"},  // rounded by the formatting to 100000.00, leading digits kept
      {2.675, 3, 2, "000267"},        // 2.675 is just below 2.675 in binary
      {0.0, 4, 4, "0000000000"},
      {-0.001, 2, 2, "800000"},       // formats as -00.00
      {5.0, 0, 0, "00"},
      {std::numeric_limits<double>::infinity(), 3, 1, "000000"},
      {-std::numeric_limits<double>::infinity(), 3, 1, "800000"},
      {1e300, 3, 1, "010000"},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<std::uint8_t> bytes(decimal_byte_count(c.digits, c.places), 0xEE);
    pack_decimal(c.value, c.digits, c.places, bytes.data());
    EXPECT_EQ(nibbles(bytes), c.packed);
  }
}

TEST(PackedDecimal, ByteCounts) {
  EXPECT_EQ(decimal_byte_count(5, 2), 4u);
  EXPECT_EQ(decimal_byte_count(5, 1), 4u);
  EXPECT_EQ(decimal_byte_count(0, 0), 1u);
  EXPECT_EQ(decimal_byte_count(255, 255), 256u);
}

struct TextCase {
  std::vector<std::uint8_t> packed;
  std::uint8_t digits, places;
  const char* text;
  double value;
};

TEST(PackedDecimal, UnpacksToTextAndValue) {
  const TextCase cases[] = {
      {{0x80, 0x00, 0x12, 0x50}, 5, 2, "-00012.50", -12.5},
      {{0x00, 0x00, 0x12, 0x00}, 5, 2, "00012", 12.0},    // every place 0: no point
      {{0x90, 0x00, 0x12, 0x00}, 5, 2, "-00012", -12.0},  // only bit 7 of the sign counts
      {{0x70, 0x00, 0x12, 0x00}, 5, 2, "00012", 12.0},
      {{0x05, 0x00}, 0, 2, ".50", 0.5},
      {{0x0A, 0x10}, 1, 1, ":.1", 0.0},                   // a damaged digit stops the reading
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    char text[kMaxDecimalText];
    std::size_t length = decimal_text(c.packed.data(), c.digits, c.places, text);
    EXPECT_EQ(std::string(text, length), c.text);
    EXPECT_EQ(unpack_decimal(c.packed.data(), c.digits, c.places), c.value);
  }
}

TEST(PackedDecimal, WidestDecimalsRoundTrip) {
  std::vector<std::uint8_t> bytes(decimal_byte_count(255, 255));
  pack_decimal(-123.25, 255, 255, bytes.data());
  EXPECT_EQ(unpack_decimal(bytes.data(), 255, 255), -123.25);
}

// Every decimal pack_decimal writes is well formed; a damaged sign, digit or padding nibble is
// found by its place.
TEST(PackedDecimal, MalformedNibbles) {
  struct Case {
    std::vector<std::uint8_t> packed;
    std::uint8_t digits, places;
    std::optional<std::size_t> bad;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 5, 2, std::nullopt},
      {{0x80, 0x00, 0x12, 0x50}, 5, 2, std::nullopt},  // -12.5
      {{0x09, 0x99, 0x99, 0x99}, 5, 2, std::nullopt},
      {{0x40, 0x00, 0x12, 0x50}, 5, 2, 0},             // sign 4
      {{0x90, 0x00, 0x12, 0x50}, 5, 2, 0},             // sign 9: bit 7 set, yet never written
      {{0x00, 0x0A, 0x12, 0x50}, 5, 2, 3},             // a digit of 10
      {{0x00, 0x00, 0x12, 0x5F}, 5, 2, 7},             // the last place
      {{0x00, 0x07}, 3, 0, std::nullopt},              // channel 7
      {{0x00, 0xE7}, 3, 0, 2},
      {{0x01, 0x20}, 2, 0, std::nullopt},              // odd nibble count: padding 0
      {{0x01, 0x23}, 2, 0, 3},                         // padding 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_malformed_nibble(c.packed.data(), c.digits, c.places), c.bad)
        << int{c.packed[0]} << " " << int{c.packed[1]};
  }
  for (double value : {0.0, -0.01, 99999.99, -12345.6, 7.0}) {
    std::uint8_t packed[4];
    pack_decimal(value, 5, 2, packed);
    EXPECT_EQ(first_malformed_nibble(packed, 5, 2), std::nullopt) << value;
  }
}

}  // namespace
}  // namespace qvx

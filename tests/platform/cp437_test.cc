/*
 * Checks the code page table in both directions, and the UTF-8 encoder. A table pins chosen bytes
 * to exact characters, a loop sends bytes 1 to 255 to Unicode and back, and the last test encodes
 * characters at the edges of the UTF-8 lengths.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qvx::platform {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t character;
  const char* utf8;
};

TEST(Cp437, KnownGlyphs) {
  const GlyphCase cases[] = {
      {0x00, U' ', " "},        {0x01, U'☺', "☺"},    {0x0F, U'☼', "☼"},   {0x1F, U'▼', "▼"},
      {0x20, U' ', " "},        {0x41, U'A', "A"},    {0x7E, U'~', "~"},   {0x7F, U'⌂', "⌂"},
      {0x80, U'Ç', "Ç"},        {0x9E, U'₧', "₧"},    {0xB0, U'░', "░"},   {0xB1, U'▒', "▒"},
      {0xB2, U'▓', "▓"},        {0xB3, U'│', "│"},    {0xC4, U'─', "─"},   {0xC9, U'╔', "╔"},
      {0xCD, U'═', "═"},        {0xBC, U'╝', "╝"},    {0xDA, U'┌', "┌"},   {0xD9, U'┘', "┘"},
      {0xDB, U'█', "█"},        {0xDC, U'▄', "▄"},    {0xDD, U'▌', "▌"},   {0xDE, U'▐', "▐"},
      {0xDF, U'▀', "▀"},        {0xE1, U'ß', "ß"},    {0xE6, U'µ', "µ"},   {0xF9, U'∙', "∙"},
      {0xFA, U'·', "·"},        {0xFE, U'■', "■"},    {0xFF, 0x00A0, "\u00A0"},
  };
  for (const GlyphCase& c : cases) {
    // The cast makes the stream print a number; a uint8_t would go out as a raw character even
    // under std::hex.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.character);
    EXPECT_EQ(cp437_utf8(c.byte), c.utf8);
  }
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndMapsBack) {
  // Starts at 1 because 0x00 and 0x20 both give a space, so byte 0 cannot map back to itself. The
  // check after the loop settles that a space returns as 0x20.
  for (int i = 1; i < 256; ++i) {
    std::uint8_t back = 0;
    ASSERT_TRUE(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(i)), back)) << i;
    EXPECT_EQ(back, i);
  }
  std::uint8_t space = 0;
  ASSERT_TRUE(unicode_to_cp437(U' ', space));
  EXPECT_EQ(space, 0x20);
  std::uint8_t none = 0;
  EXPECT_FALSE(unicode_to_cp437(U'€', none));
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t character;
    const char* utf8;
  };
  // The values sit on both sides of each change of length: 0x7F takes one byte and 0x80 two, 0x7FF
  // two and 0x800 three, 0xFFFF three and 0x10000 four.
  const Case cases[] = {{U'A', "A"}, {0x7F, "\x7f"}, {0x80, "\xc2\x80"}, {0x7FF, "\xdf\xbf"},
                        {0x800, "\xe0\xa0\x80"}, {0xFFFF, "\xef\xbf\xbf"},
                        {0x10000, "\xf0\x90\x80\x80"}, {0x10FFFF, "\xf4\x8f\xbf\xbf"}};
  for (const Case& c : cases) {
    std::string out;
    append_utf8(out, c.character);
    EXPECT_EQ(out, c.utf8) << std::hex << static_cast<std::uint32_t>(c.character);
  }
  EXPECT_EQ(cp437_to_utf8("\xc9\xcd\xbb Ok"), "╔═╗ Ok");
}

}  // namespace
}  // namespace qvx::platform

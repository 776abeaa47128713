#include "screen/colour.h"

#include <gtest/gtest.h>

namespace qvx::screen {
namespace {

struct ColourCase {
  std::uint8_t colour;
  std::uint8_t expected;
};

TEST(ColourTest, ReverseSwapsTheColourBitsKeepsBlinkAndDropsBright) {
  for (const ColourCase& c : {ColourCase{0x1F, 0x71}, {0x17, 0x71}, {0x70, 0x07}, {0x9E, 0xE1}, {0x4A, 0x24},
                              {0x08, 0x00}}) {
    EXPECT_EQ(reverse_colour(c.colour), c.expected) << std::hex << int{c.colour};
  }
}

TEST(ColourTest, DisplayFlagsSetBlinkAndBrightThenSwapKeepingBoth) {
  EXPECT_EQ(apply_display_flags(0x17, 0x02), 0x97);
  EXPECT_EQ(apply_display_flags(0x17, 0x08), 0x1F);
  EXPECT_EQ(apply_display_flags(0x17, 0x04), 0x71);
  EXPECT_EQ(apply_display_flags(0x17, 0x0E), 0xF9);
  EXPECT_EQ(apply_display_flags(0x4F, 0x04), 0x7C);
  EXPECT_EQ(apply_display_flags(0x17, 0x31), 0x17) << "the other flags are no colour flags";
}

TEST(ColourTest, MonochromeMapping) {
  for (const ColourCase& c : {
           ColourCase{0x01, 0x01},  // underline stays
           {0x81, 0x81},            // blinking underline
           {0x7F, 0x78},            // bright on white: reverse, bright kept
           {0x1F, 0x0F},            // bright on blue: normal, bright kept
           {0x44, 0x00},            // equal colours: invisible
           {0xC4, 0x80},            // invisible, blink kept
           {0x17, 0x07},            // white on blue: normal
           {0x4E & 0x77, 0x07},     // brown on red: normal
           {0x70, 0x70},            // black on white: reverse
           {0x10, 0x70},            // black on blue: reverse
           {0x72, 0x70},            // green on white: reverse
       }) {
    EXPECT_EQ(monochrome_colour(c.colour), c.expected) << std::hex << int{c.colour};
  }
  EXPECT_EQ(mapped_colour(0x17, false), 0x17);
}

TEST(ColourTest, ColourOfTheColorStatement) {
  EXPECT_EQ(colour_of(14, 1), 0x1E);
  EXPECT_EQ(colour_of(16 + 15, 4), 0xCF);
  EXPECT_EQ(colour_of(7, 0), 0x07);
}

}  // namespace
}  // namespace qvx::screen

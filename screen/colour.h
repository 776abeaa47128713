// Attribute arithmetic of the screen engine: display flags applied to a colour, the reverse colour
// of selections, and the monochrome mapping of black-and-white text mode.
//
// Attribute byte: bits 0-3 foreground (bit 3 bright), bits 4-6 background, bit 7 blink.
#pragma once

#include <cstdint>

namespace qvx::screen {

inline constexpr std::uint8_t kBlinkBit = 0x80;
inline constexpr std::uint8_t kBrightBit = 0x08;

// Foreground and background swapped; blink and bright stay.
std::uint8_t swap_colours(std::uint8_t colour);

// The reverse colour of a selection: the foreground's three colour bits become the background, the
// background becomes the foreground, blink stays and bright is dropped.
std::uint8_t reverse_colour(std::uint8_t colour);

// Display flags 0x02 (blink), 0x08 (bright) and then 0x04 (swap) applied to `colour`.
std::uint8_t apply_display_flags(std::uint8_t colour, std::uint8_t flags);

// The attribute black-and-white text mode shows for `colour`: blink and bright stay; underline
// (colour part 0x01) stays; with bright, a white background gives reverse, anything else normal;
// otherwise equal colours give invisible, a non-black foreground on a non-white background normal,
// everything else reverse.
std::uint8_t monochrome_colour(std::uint8_t colour);

// `colour` through the monochrome mapping when `mapping` is on.
inline std::uint8_t mapped_colour(std::uint8_t colour, bool mapping) {
  return mapping ? monochrome_colour(colour) : colour;
}

// The attribute COLOR sets: foreground 0-31 (16 and up blink), background 0-7.
std::uint8_t colour_of(int foreground, int background);

}  // namespace qvx::screen

/*
 * Computes attribute bytes by masking out the colour parts, moving them by four bits and putting
 * the kept blink and bright bits back. The functions hold no state and depend on their arguments
 * alone.
 */
#include "screen/colour.h"

namespace qvx::screen {

namespace {
constexpr std::uint8_t kForeground = 0x07;
constexpr std::uint8_t kBackground = 0x70;
constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kReverse = 0x70;
constexpr std::uint8_t kUnderline = 0x01;
constexpr std::uint8_t kWhite = 7;
}  // namespace

// Bright stays with the foreground position: 0x1E keeps 0x08, moves 6 up and 1 down, and gives
// 0x69.
std::uint8_t swap_colours(std::uint8_t colour) {
  const std::uint8_t kept = colour & (kBlinkBit | kBrightBit);
  return static_cast<std::uint8_t>(kept | ((colour & kForeground) << 4) | ((colour & kBackground) >> 4));
}

// With bright dropped, 0x1E gives 0x61 here.
std::uint8_t reverse_colour(std::uint8_t colour) {
  const std::uint8_t kept = colour & kBlinkBit;
  return static_cast<std::uint8_t>(kept | ((colour & kForeground) << 4) | ((colour & kBackground) >> 4));
}

std::uint8_t apply_display_flags(std::uint8_t colour, std::uint8_t flags) {
  if ((flags & 0x02) != 0) colour |= kBlinkBit;
  if ((flags & 0x08) != 0) colour |= kBrightBit;
  // The swap comes last but keeps the two bits set above: 0x07 with flags 0x06 becomes 0x87 and
  // then 0xF0.
  if ((flags & 0x04) != 0) colour = swap_colours(colour);
  return colour;
}

std::uint8_t monochrome_colour(std::uint8_t colour) {
  const std::uint8_t kept = colour & (kBlinkBit | kBrightBit);
  const std::uint8_t part = colour & (kForeground | kBackground);
  if (part == kUnderline) return colour;
  const int foreground = colour & kForeground;
  const int background = (colour & kBackground) >> 4;
  // Bright is tested before equal colours, so 0x08 becomes 0x0F and stays visible.
  if ((colour & kBrightBit) != 0) return static_cast<std::uint8_t>(kept | (background == kWhite ? kReverse : kNormal));
  // Equal colours leave no colour bits, so 0x44 gives 0x00, and 0xC4 keeps its blink as 0x80.
  if (foreground == background) return kept;
  if (foreground != 0 && background != kWhite) return static_cast<std::uint8_t>(kept | kNormal);
  // Reached by black on a coloured background, such as 0x20, and by a white background, such as
  // 0x71; both give 0x70.
  return static_cast<std::uint8_t>(kept | kReverse);
}

// Values beyond the ranges are masked: foreground 17 on background 2 gives 0xA1, and background 8
// counts as 0.
std::uint8_t colour_of(int foreground, int background) {
  const int blink = (foreground & 0x10) != 0 ? kBlinkBit : 0;
  return static_cast<std::uint8_t>(blink | (foreground & 0x0F) | ((background & 0x07) << 4));
}

}  // namespace qvx::screen

// The small text functions of the language: SUB, CLIP, CENTER, CHR and TODAY.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qvx {

// Longest text that SUB pads and CENTER produces.
inline constexpr long kMaxPaddedLength = 255;

// SUB(text, start [, length]): the part of the text from `start` (1 is the first character, -1 the
// last; 0 or a position outside the text takes no characters), at most `length` characters (a
// negative length counts as 0), padded with blanks to `length` when it is below 256.
std::string text_sub(std::string_view text, long start, long length = 1);

// CLIP(text): the text without its trailing blanks.
std::string text_clip(std::string_view text);

// CENTER(text [, width]): the text padded with blanks to the width (at most 255; a negative width
// counts as 0) with its non-blank part in the middle; the left margin is half the free space, the odd
// blank going to the left. A text longer than the width is cut to the width first.
std::string text_center(std::string_view text, long width);
// CENTER(text) without a width: centred within its own length.
std::string text_center(std::string_view text);

// CHR(c): the one-character string whose character is c converted to a byte (its low eight bits).
std::string text_chr(long code);

// TODAY(): the day count of the system date (0 when the clock's date lies outside 1801-2099).
long today(platform::Clock& clock);

}  // namespace qvx

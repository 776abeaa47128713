// The PC code page 437 as Unicode, and UTF-8 encoding, for showing screen cells on a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::platform {

// The Unicode character shown for a code-page byte. 0x00 shows as a space, 0x01-0x1F and 0x7F as
// the symbols the PC's character generator draws for them, 0xFF as a no-break space.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code-page byte that shows as `character`, or nothing when the code page has none. A space
// gives 0x20 (not 0x00).
bool unicode_to_cp437(char32_t character, std::uint8_t& byte);

// The UTF-8 form of a code-page byte's character (1 to 3 bytes).
std::string_view cp437_utf8(std::uint8_t byte);

// Appends the UTF-8 form of `character` to `out`. REQUIRES: character <= 0x10FFFF.
void append_utf8(std::string& out, char32_t character);

// A run of code-page bytes as UTF-8 text.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace qvx::platform

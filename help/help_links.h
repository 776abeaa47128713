// The links of a help window on the screen: where each stands, its highlight and key letter, its
// neighbours in the four directions (the rules of menu choices, wrapping on), and the moves the
// keys make between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/values/national_table.h"
#include "help/help_format.h"
#include "platform/screen_buffer.h"

namespace qvx::screen {

struct PlacedHelpLink {
  int row = 1;  // absolute, 1-based
  int column = 1;
  int width = 0;
  std::uint8_t highlight = 0x70;
  char key = ' ';  // upper case
  std::string target;
  int up = -1, down = -1, left = -1, right = -1;
};

// The colour made from `under`, the colour on the screen, by colour flags: bit 1 reverse, bit 2
// bright, bit 3 blink.
std::uint8_t help_colour_from_screen(std::uint8_t under, std::uint8_t flags);

// The placed links of `record` (link count 2 or more) for a window whose top left cell is at
// (top, left), settled against the window as it stands on `screen`: positions made absolute and
// cut at the screen's edge, key letters taken from the text where blank, highlights made from the
// colour under the link where the flags say so (its reverse when that is the colour under it).
std::vector<PlacedHelpLink> settle_help_links(const HelpTopicRecord& record, int top, int left,
                                              const platform::ScreenBuffer& screen, const NationalTable& table);

// The link a key moves to from link `current`: Home, End, Tab, Shift-Tab, the arrows (to the far
// end of the opposite chain where a neighbour is missing) and a character (the next link with that
// key letter, wrapping). Nothing for any other key and for a character no link has.
std::optional<int> help_link_move(const std::vector<PlacedHelpLink>& links, int current, std::uint16_t key,
                                  const NationalTable& table);

}  // namespace qvx::screen

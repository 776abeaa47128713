/*
 * Places a topic's links on the painted screen and works out which one a key moves to.
 * settle_help_links takes colours and blank key letters from the screen, so it must run after the
 * window is painted; at the end it has link_choices find the neighbours. help_link_move only reads
 * the settled links. A link is named by its index in that vector, and a negative neighbour means
 * there is none.
 */
#include "help/help_links.h"

#include <algorithm>

#include "entry/key_codes.h"
#include "screen/colour.h"
#include "screen/screen_choice_links.h"

namespace qvx::screen {

namespace {

// The first non-blank character of the link's text on the screen, or a blank.
char text_key(const PlacedHelpLink& link, const platform::ScreenBuffer& screen) {
  for (int c = link.column; c < link.column + link.width; ++c) {
    const std::uint8_t character = screen.at(link.row - 1, c - 1).character;
    if (character != ' ' && character != 0) return static_cast<char>(character);
  }
  return ' ';
}

void link_neighbours(std::vector<PlacedHelpLink>& links) {
  std::vector<ChoiceEntry> entries(links.size());
  for (std::size_t i = 0; i < links.size(); ++i) {
    entries[i].row = links[i].row;
    entries[i].column = links[i].column;
    entries[i].width = links[i].width;
  }
  link_choices(entries, true);
  for (std::size_t i = 0; i < links.size(); ++i) {
    links[i].up = entries[i].up;
    links[i].down = entries[i].down;
    links[i].left = entries[i].left;
    links[i].right = entries[i].right;
  }
}

// Follows the links `step` names from `start` to the last one reached; a chain that comes round to
// a link it passed already ends there.
template <class Step>
int far_end(const std::vector<PlacedHelpLink>& links, int start, Step step) {
  // No link is visited twice, so the walk ends even when the neighbours form a ring; a link
  // without a next one returns itself.
  std::vector<bool> seen(links.size(), false);
  int at = start;
  seen[static_cast<std::size_t>(at)] = true;
  for (;;) {
    const int next = step(links[static_cast<std::size_t>(at)]);
    if (next < 0 || seen[static_cast<std::size_t>(next)]) return at;
    seen[static_cast<std::size_t>(next)] = true;
    at = next;
  }
}

std::optional<int> by_letter(const std::vector<PlacedHelpLink>& links, int current, std::uint8_t character,
                             const NationalTable& table) {
  const char wanted = static_cast<char>(table.to_upper(character));
  const int count = static_cast<int>(links.size());
  // Begins after the current link and tries it last, so repeated presses go round the links that
  // share a letter: with 3 links and current 1 the order is 2, 0, 1.
  for (int step = 1; step <= count; ++step) {
    const int at = (current + step) % count;
    if (links[static_cast<std::size_t>(at)].key == wanted) return at;
  }
  return std::nullopt;
}

}  // namespace

std::uint8_t help_colour_from_screen(std::uint8_t under, std::uint8_t flags) {
  // The reversal comes first so that bright and blink are set on its result. With none of the
  // three bits set `under` comes back unchanged, and settle_help_links then reverses it.
  std::uint8_t colour = under;
  if ((flags & kLinkColourReverse) != 0) colour = reverse_colour(colour);
  if ((flags & kLinkColourBright) != 0) colour |= kBrightBit;
  if ((flags & kLinkColourBlink) != 0) colour |= kBlinkBit;
  return colour;
}

std::vector<PlacedHelpLink> settle_help_links(const HelpTopicRecord& record, int top, int left,
                                              const platform::ScreenBuffer& screen, const NationalTable& table) {
  std::vector<PlacedHelpLink> links;
  if (record.link_count < 2) return links;
  for (const HelpLink& stored : record.links) {
    PlacedHelpLink link;
    // Both positions count from 1, hence the - 1: a window at row 5 puts stored row 3 at row 7. A
    // stored 0 is treated as 1.
    link.row = std::clamp(top + std::max(stored.row, 1) - 1, 1, platform::kScreenRows);
    link.column = std::clamp(left + std::max(stored.column, 1) - 1, 1, platform::kScreenColumns);
    // The column is already clamped, so the upper bound is at least 1: the link has at least one
    // cell and ends on the screen.
    link.width = std::clamp(stored.width, 1, platform::kScreenColumns + 1 - link.column);
    link.target = stored.target;
    const std::uint8_t under = screen.at(link.row - 1, link.column - 1).attribute;
    link.highlight = (stored.colour_flags & kLinkColourAsGiven) != 0 ? stored.highlight
                                                                      : help_colour_from_screen(under, stored.colour_flags);
    if (link.highlight == under) link.highlight = reverse_colour(under);
    link.key = stored.key == ' ' ? text_key(link, screen) : stored.key;
    link.key = static_cast<char>(table.to_upper(static_cast<std::uint8_t>(link.key)));
    links.push_back(link);
  }
  link_neighbours(links);
  return links;
}

std::optional<int> help_link_move(const std::vector<PlacedHelpLink>& links, int current, std::uint16_t key,
                                  const NationalTable& table) {
  const int count = static_cast<int>(links.size());
  if (count == 0) return std::nullopt;
  const PlacedHelpLink& here = links[static_cast<std::size_t>(current)];
  // Where Up has no neighbour, the downward neighbours are followed to their end, so the move
  // wraps round; the other arrows work the same way.
  auto or_far_end = [&](int neighbour, auto step) { return neighbour >= 0 ? neighbour : far_end(links, current, step); };
  switch (key) {
    case keys::kHome: return 0;
    case keys::kEnd: return count - 1;
    case keys::kTab: return (current + 1) % count;
    // Adding count first keeps the value from going negative: from link 0 of 3 it gives 2.
    case keys::kShiftTab: return (current + count - 1) % count;
    case keys::kUp: return or_far_end(here.up, [](const PlacedHelpLink& l) { return l.down; });
    case keys::kDown: return or_far_end(here.down, [](const PlacedHelpLink& l) { return l.up; });
    case keys::kLeft: return or_far_end(here.left, [](const PlacedHelpLink& l) { return l.right; });
    case keys::kRight: return or_far_end(here.right, [](const PlacedHelpLink& l) { return l.left; });
    default: break;
  }
  if (keys::is_character(key)) return by_letter(links, current, static_cast<std::uint8_t>(key), table);
  return std::nullopt;
}

}  // namespace qvx::screen

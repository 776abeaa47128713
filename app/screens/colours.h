// The program's colour scheme, written down once: every screen takes its colours from here. An
// attribute is background x 16 + foreground (0 black, 1 blue, 4 red, 7 light grey, 8 dark grey,
// 11 light cyan, 14 yellow, 15 white; +0x80 blinks). The title's frame, heading and texts and the
// dark grey shadow are the program's given colours; the rest follow them: a blue desk of 0xB1
// shading, white-on-blue menus with yellow titles, and the red of the title for what is chosen.
#pragma once

#include <cstdint>

namespace kelvano::colours {

// Around every frame: the 0xB1 shading, light grey on blue, and the frames' one-cell shadow.
inline constexpr std::uint8_t kShade = 0x17;
inline constexpr std::uint8_t kShadow = 0x08;

// The menus: the double frame and its inside, the menu's title, its items and the item the
// highlight is on.
inline constexpr std::uint8_t kMenuFrame = 0x1F;
inline constexpr std::uint8_t kMenuTitle = 0x1E;
inline constexpr std::uint8_t kMenuItem = 0x1F;
inline constexpr std::uint8_t kMenuHighlight = 0x4E;

// The title screen: the frame (yellow on black), the inside and its first line (yellow on red),
// the next four lines (light cyan on red), "Press" and "to Continue", and the "[ENTER]" pause
// field (shown while it waits for Enter).
inline constexpr std::uint8_t kTitleFrame = 0x0E;
inline constexpr std::uint8_t kTitleInside = 0x4B;
inline constexpr std::uint8_t kTitleHeading = 0x4E;
inline constexpr std::uint8_t kTitleText = 0x4B;
inline constexpr std::uint8_t kTitlePrompt = 0x4F;
inline constexpr std::uint8_t kTitlePause = 0x4E;

// The lists, on the blue of the menus. The radio lists: a bright white screen with a white box and
// the list's area white on blue, "LOCATE:", the locator and the key hints light cyan (the given
// colours). The repair and history lists: a white-on-blue screen and box, the title bright white on
// blue, "LOCATE:" and the key hints light cyan (the given colours). In every full-screen list the
// headings are bright white and the rows white on blue, and the bar is the reverse of the row under
// it: blue on white.
inline constexpr std::uint8_t kRadioListScreen = 0x1F;
inline constexpr std::uint8_t kListScreen = 0x17;
inline constexpr std::uint8_t kListBox = 0x17;
inline constexpr std::uint8_t kListArea = 0x17;
inline constexpr std::uint8_t kListTitle = 0x1F;
inline constexpr std::uint8_t kListHint = 0x1B;
inline constexpr std::uint8_t kListHeading = 0x1F;
inline constexpr std::uint8_t kListRow = 0x17;

// The look-ups: a red-on-white window (the given colour) with its frame, locator and rows in it,
// "LOCATE: " and the key hints blue on white (the hints' given colour), the bar the reverse of the
// rows (white on red), and the dark grey shadow of every window.
inline constexpr std::uint8_t kLookup = 0x74;
inline constexpr std::uint8_t kLookupHint = 0x71;

// The record forms: white on red, yellow labels, bright cyan "(F2)" and key hints; a field is
// edited in black on white or in the reverse of its colour.
inline constexpr std::uint8_t kForm = 0x4F;
inline constexpr std::uint8_t kFormLabel = 0x4E;
inline constexpr std::uint8_t kFormHint = 0x4B;
inline constexpr std::uint8_t kFormEdited = 0x70;

// The problem window: yellow on black in a red box, "[ENTER]" blinking bright cyan beside its
// bright cyan "to Return".
inline constexpr std::uint8_t kProblem = 0x0E;
inline constexpr std::uint8_t kProblemBox = 0x04;
inline constexpr std::uint8_t kProblemEnter = 0x8B;
inline constexpr std::uint8_t kProblemHint = 0x0B;

// The history selection windows: white on blue.
inline constexpr std::uint8_t kSelection = 0x17;

}  // namespace kelvano::colours

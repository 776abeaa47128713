// The help file's layout, shared by the help windows that read it and the help compiler that
// writes it. All numbers little-endian.
//
// File:
//   [0-1]  signature: 0x49DE (layout A) or 0x49E0 (layout B); anything else is no help file
//   [2-5]  byte offset of the index; above 6
//   ...    topic records, each where its index entry says
//   index  12-byte entries to the end of the file, ascending by topic name:
//          [0-7] topic name (upper case, blank-padded)   [8-11] byte offset of the topic record
//
// Topic record:
//   [0-1] length of data block one   [2-3] length of data block two   [4-5] not used
//   [6] window height   [7] window width
//   [8] top row; bit 7 set: the window always opens at row (value - 128) and the left column below;
//       clear: it is placed next to the area help was asked for
//   [9] left column   [10] link count n
//   [11..] links: none (n = 0), one 10-byte entry (n = 1), n - 1 entries of 14 bytes (n >= 2)
//   then data block one, then data block two
//
// Link entry (14 bytes): [0] row, [1] column (relative to the window, from 1), [2] width,
//   [3] highlight colour, [4] colour flags (bit 0: the highlight colour as it is; otherwise made
//   from the colour under the link: bit 1 reverse, bit 2 bright, bit 3 blink), [5] key letter
//   (blank: the link text's first non-blank character), [6-13] target topic.
//   A single link is the last ten bytes of this (flags, key letter, target): it has no place on
//   the screen and is followed with Enter.
//
// Screen data, run-length coded:
//   layout A: units of (character, attribute); 0xFF, a unit and a count byte stand for the unit
//             repeated count times. Block one holds the window's cells row by row.
//   layout B: units of one byte; each block's first byte is its escape byte; escape, a byte and
//             a count stand for the byte repeated count times. Block one holds the characters,
//             block two the attributes, row by row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"

namespace qvx::screen {

inline constexpr std::uint16_t kHelpSignatureA = 0x49DE;
inline constexpr std::uint16_t kHelpSignatureB = 0x49E0;
inline constexpr std::size_t kHelpFileHeaderSize = 6;
inline constexpr std::size_t kHelpIndexEntrySize = 12;
inline constexpr std::size_t kHelpTopicHeaderSize = 11;
inline constexpr std::size_t kHelpLinkSize = 14;
inline constexpr std::size_t kHelpSingleLinkSize = 10;
inline constexpr std::size_t kHelpTopicNameSize = 8;
inline constexpr std::uint8_t kHelpFixedPositionBit = 0x80;
inline constexpr std::uint8_t kLayoutARunEscape = 0xFF;

enum class HelpLayout : std::uint8_t { kA, kB };

// A topic name as the index keeps it: the first eight characters, upper case, blank-padded.
std::string help_topic_name(std::string_view topic);

struct HelpIndexEntry {
  std::string topic;  // 8 characters
  std::uint32_t offset = 0;
};

// Colour flags of a link entry.
inline constexpr std::uint8_t kLinkColourAsGiven = 0x01;
inline constexpr std::uint8_t kLinkColourReverse = 0x02;
inline constexpr std::uint8_t kLinkColourBright = 0x04;
inline constexpr std::uint8_t kLinkColourBlink = 0x08;

struct HelpLink {
  int row = 0;     // relative to the window, from 1 (0 for a single link)
  int column = 0;  // relative to the window, from 1
  int width = 0;
  std::uint8_t highlight = 0;
  std::uint8_t colour_flags = 0;
  char key = ' ';
  std::string target;  // 8 characters
};

// A topic record taken apart, its screen data still coded.
struct HelpTopicRecord {
  int height = 0;
  int width = 0;
  bool fixed_position = false;
  int top = 0;   // without the fixed-position bit
  int left = 0;
  // The link count byte: 0 none, 1 a single unplaced link, n >= 2 n - 1 placed links.
  int link_count = 0;
  std::vector<HelpLink> links;
  std::vector<std::uint8_t> block_one;
  std::vector<std::uint8_t> block_two;
};

// The file header's signature and index offset; nothing when the 6 bytes are no help file header
// (a wrong signature, an index offset not above 6).
struct HelpFileHeader {
  HelpLayout layout = HelpLayout::kA;
  std::uint32_t index_offset = 0;
};
std::optional<HelpFileHeader> parse_help_header(std::span<const std::uint8_t> bytes);

// The index entries in `bytes` (the file from the index offset to its end); a trailing piece
// shorter than an entry is not an entry.
std::vector<HelpIndexEntry> parse_help_index(std::span<const std::uint8_t> bytes);

// The length of the fixed part of a topic record (header and links) for the link count byte.
std::size_t help_links_size(int link_count);

// Takes apart a topic record's header and links from `fixed` (help_links_size bytes after the
// 11-byte header, which comes first), leaving the blocks empty. Nothing when the window has no
// cells or does not fit on the screen.
std::optional<HelpTopicRecord> parse_help_topic(std::span<const std::uint8_t> fixed);

// The window's cells (height x width, row by row) from the record's blocks. Cells the data does
// not reach are blanks in attribute 0x07; data past the window is ignored.
std::vector<platform::Cell> decode_help_cells(HelpLayout layout, const HelpTopicRecord& record);

// The topic record's bytes, the cells coded in `layout`. REQUIRES: cells.size() == height x width.
std::vector<std::uint8_t> encode_help_topic(HelpLayout layout, const HelpTopicRecord& record,
                                            std::span<const platform::Cell> cells);

// A whole help file of `topics` (name and record bytes), sorted by name as the index must be.
std::vector<std::uint8_t> build_help_file(HelpLayout layout,
                                          std::vector<std::pair<std::string, std::vector<std::uint8_t>>> topics);

}  // namespace qvx::screen

/*
 * Converts help files between their stored bytes and the records and cells that the rest of help
 * works with. Reading goes through parse_help_header and parse_help_index, then for one topic
 * parse_help_topic and decode_help_cells, with the caller filling in the record's two data blocks
 * between those last two. Writing goes the other way: encode_help_topic makes one record, and
 * build_help_file puts the records behind a header and adds the index. Names are written in the
 * form help_topic_name makes, but are read as they stand.
 */
#include "help/help_format.h"

#include <algorithm>
#include <array>

#include "core/values/little_endian.h"

namespace qvx::screen {

namespace {

constexpr std::uint8_t kBlankAttribute = 0x07;
constexpr int kLongestRun = 255;

std::string topic_at(const std::uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p), kHelpTopicNameSize);
}

void put_topic(std::vector<std::uint8_t>& out, std::string_view topic) {
  const std::string name = help_topic_name(topic);
  out.insert(out.end(), name.begin(), name.end());
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

// Layout A: (character, attribute) units with 0xFF, unit, count runs.
std::vector<platform::Cell> decode_units(std::span<const std::uint8_t> block, std::size_t cells) {
  // Stops at the end of the block or at `cells` cells, whichever comes first, so a run that passes
  // the window's end is cut. FF 41 07 05 gives five cells of character 41 in attribute 07; a count
  // of 0 gives none.
  std::vector<platform::Cell> out;
  std::size_t i = 0;
  while (i < block.size() && out.size() < cells) {
    if (block[i] == kLayoutARunEscape) {
      // A run or unit cut short by the end of the block is dropped whole, and the cells decoded so
      // far are kept.
      if (i + 3 >= block.size()) break;
      const platform::Cell unit{block[i + 1], block[i + 2]};
      for (int n = 0; n < block[i + 3] && out.size() < cells; ++n) out.push_back(unit);
      i += 4;
    } else {
      if (i + 1 >= block.size()) break;
      out.push_back(platform::Cell{block[i], block[i + 1]});
      i += 2;
    }
  }
  return out;
}

// Layout B: bytes with a block's own escape byte first.
std::vector<std::uint8_t> decode_bytes(std::span<const std::uint8_t> block, std::size_t count) {
  std::vector<std::uint8_t> out;
  if (block.empty()) return out;
  // The escape byte is not part of the result, so decoding starts at byte 1: in 00 00 41 05 42 the
  // escape is 00, and five bytes 41 and one 42 come out.
  const std::uint8_t escape = block[0];
  std::size_t i = 1;
  while (i < block.size() && out.size() < count) {
    if (block[i] == escape) {
      if (i + 2 >= block.size()) break;
      out.insert(out.end(), std::min<std::size_t>(block[i + 2], count - out.size()), block[i + 1]);
      i += 3;
    } else {
      out.push_back(block[i++]);
    }
  }
  return out;
}

// The length of the run of equal elements from `i`, at most kLongestRun.
template <class T>
int run_length(std::span<const T> items, std::size_t i) {
  // `i` must lie inside the span. The cap keeps the length within one count byte, so 300 equal
  // elements are coded as runs of 255 and 45.
  int n = 1;
  while (i + static_cast<std::size_t>(n) < items.size() && n < kLongestRun && items[i + n] == items[i]) ++n;
  return n;
}

std::vector<std::uint8_t> encode_units(std::span<const platform::Cell> cells) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < cells.size();) {
    const int n = run_length(cells, i);
    const platform::Cell cell = cells[i];
    // A run costs four bytes and a plain cell two, so runs save space from three cells on. A
    // character of 0xFF is coded as a run even when it stands alone, because decode_units would
    // take a plain one for the escape.
    if (n >= 3 || cell.character == kLayoutARunEscape) {
      out.insert(out.end(), {kLayoutARunEscape, cell.character, cell.attribute, static_cast<std::uint8_t>(n)});
    } else {
      for (int k = 0; k < n; ++k) out.insert(out.end(), {cell.character, cell.attribute});
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// The byte that occurs least often, so that the fewest literals need escaping.
std::uint8_t rarest_byte(std::span<const std::uint8_t> bytes) {
  std::array<std::size_t, 256> seen{};
  for (std::uint8_t b : bytes) ++seen[b];
  // min_element gives the first of equal counts, so ties go to the lowest byte value and empty
  // input gives 0.
  return static_cast<std::uint8_t>(std::min_element(seen.begin(), seen.end()) - seen.begin());
}

std::vector<std::uint8_t> encode_bytes(std::span<const std::uint8_t> bytes) {
  const std::uint8_t escape = rarest_byte(bytes);
  std::vector<std::uint8_t> out{escape};
  for (std::size_t i = 0; i < bytes.size();) {
    const int n = run_length(bytes, i);
    // A run costs three bytes here, so runs save space from four on. The escape value is coded as
    // a run at any length, or decode_bytes would misread it.
    if (n >= 4 || bytes[i] == escape) {
      out.insert(out.end(), {escape, bytes[i], static_cast<std::uint8_t>(n)});
    } else {
      out.insert(out.end(), static_cast<std::size_t>(n), bytes[i]);
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace

std::string help_topic_name(std::string_view topic) {
  std::string name(topic.substr(0, kHelpTopicNameSize));
  // Only the ASCII letters a to z change, whatever the locale; "Print" becomes "PRINT" and three
  // blanks, and a name already in this form comes back unchanged.
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  name.resize(kHelpTopicNameSize, ' ');
  return name;
}

std::optional<HelpFileHeader> parse_help_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHelpFileHeaderSize) return std::nullopt;
  HelpFileHeader header;
  const std::uint16_t signature = read_u16(bytes.data());
  if (signature == kHelpSignatureA) header.layout = HelpLayout::kA;
  else if (signature == kHelpSignatureB) header.layout = HelpLayout::kB;
  else return std::nullopt;
  header.index_offset = read_u32(bytes.data() + 2);
  if (header.index_offset <= kHelpFileHeaderSize) return std::nullopt;
  return header;
}

std::vector<HelpIndexEntry> parse_help_index(std::span<const std::uint8_t> bytes) {
  std::vector<HelpIndexEntry> entries;
  entries.reserve(bytes.size() / kHelpIndexEntrySize);
  for (std::size_t at = 0; at + kHelpIndexEntrySize <= bytes.size(); at += kHelpIndexEntrySize) {
    entries.push_back(HelpIndexEntry{topic_at(bytes.data() + at), read_u32(bytes.data() + at + 8)});
  }
  return entries;
}

std::size_t help_links_size(int link_count) {
  // From 2 up the count byte is one more than the number of entries, so 3 means two entries and 28
  // bytes.
  if (link_count == 0) return 0;
  if (link_count == 1) return kHelpSingleLinkSize;
  return static_cast<std::size_t>(link_count - 1) * kHelpLinkSize;
}

std::optional<HelpTopicRecord> parse_help_topic(std::span<const std::uint8_t> fixed) {
  if (fixed.size() < kHelpTopicHeaderSize) return std::nullopt;
  const std::uint8_t* p = fixed.data();
  HelpTopicRecord record;
  record.height = p[6];
  record.width = p[7];
  record.fixed_position = (p[8] & kHelpFixedPositionBit) != 0;
  record.top = p[8] & ~kHelpFixedPositionBit;
  record.left = p[9];
  record.link_count = p[10];
  if (record.height < 1 || record.height > platform::kScreenRows) return std::nullopt;
  if (record.width < 1 || record.width > platform::kScreenColumns) return std::nullopt;
  // Checked before any link is read, as the code below indexes the bytes without looking at the
  // size; a count of 3 needs 11 + 28 = 39 bytes.
  if (fixed.size() < kHelpTopicHeaderSize + help_links_size(record.link_count)) return std::nullopt;
  const std::uint8_t* link = p + kHelpTopicHeaderSize;
  if (record.link_count == 1) {
    record.links.push_back(HelpLink{0, 0, 0, 0, link[0], static_cast<char>(link[1]), topic_at(link + 2)});
  }
  for (int i = 1; i < record.link_count; ++i, link += kHelpLinkSize) {
    record.links.push_back(HelpLink{link[0], link[1], link[2], link[3], link[4], static_cast<char>(link[5]),
                                    topic_at(link + 6)});
  }
  return record;
}

std::vector<platform::Cell> decode_help_cells(HelpLayout layout, const HelpTopicRecord& record) {
  const std::size_t count = static_cast<std::size_t>(record.height) * static_cast<std::size_t>(record.width);
  std::vector<platform::Cell> cells;
  if (layout == HelpLayout::kA) {
    cells = decode_units(record.block_one, count);
  } else {
    const std::vector<std::uint8_t> characters = decode_bytes(record.block_one, count);
    const std::vector<std::uint8_t> attributes = decode_bytes(record.block_two, count);
    // The two blocks may decode to different lengths, so the longer one sets the size and the
    // other half keeps its default: with 3 characters and 5 attributes, the last two cells are
    // blanks in their own attributes.
    cells.resize(std::max(characters.size(), attributes.size()), platform::Cell{' ', kBlankAttribute});
    for (std::size_t i = 0; i < characters.size(); ++i) cells[i].character = characters[i];
    for (std::size_t i = 0; i < attributes.size(); ++i) cells[i].attribute = attributes[i];
  }
  cells.resize(count, platform::Cell{' ', kBlankAttribute});
  return cells;
}

// Codes `cells` and ignores any blocks already in `record`. The caller must keep link_count in
// step with links, since the count byte is written from the one and the entries from the other.
std::vector<std::uint8_t> encode_help_topic(HelpLayout layout, const HelpTopicRecord& record,
                                            std::span<const platform::Cell> cells) {
  std::vector<std::uint8_t> one;
  std::vector<std::uint8_t> two;
  if (layout == HelpLayout::kA) {
    one = encode_units(cells);
  } else {
    std::vector<std::uint8_t> characters;
    std::vector<std::uint8_t> attributes;
    for (const platform::Cell& cell : cells) {
      characters.push_back(cell.character);
      attributes.push_back(cell.attribute);
    }
    one = encode_bytes(characters);
    two = encode_bytes(attributes);
  }
  std::vector<std::uint8_t> out;
  put_u16(out, static_cast<std::uint16_t>(one.size()));
  put_u16(out, static_cast<std::uint16_t>(two.size()));
  put_u16(out, 0);
  out.push_back(static_cast<std::uint8_t>(record.height));
  out.push_back(static_cast<std::uint8_t>(record.width));
  out.push_back(static_cast<std::uint8_t>(record.top | (record.fixed_position ? kHelpFixedPositionBit : 0)));
  out.push_back(static_cast<std::uint8_t>(record.left));
  out.push_back(static_cast<std::uint8_t>(record.link_count));
  for (const HelpLink& link : record.links) {
    if (record.link_count >= 2) {
      out.insert(out.end(), {static_cast<std::uint8_t>(link.row), static_cast<std::uint8_t>(link.column),
                             static_cast<std::uint8_t>(link.width), link.highlight});
    }
    out.push_back(link.colour_flags);
    out.push_back(static_cast<std::uint8_t>(link.key));
    put_topic(out, link.target);
  }
  out.insert(out.end(), one.begin(), one.end());
  out.insert(out.end(), two.begin(), two.end());
  return out;
}

std::vector<std::uint8_t> build_help_file(HelpLayout layout,
                                          std::vector<std::pair<std::string, std::vector<std::uint8_t>>> topics) {
  // Names take their stored form before the sort, so that the order is that of the names in the
  // index. Records with the same name are all kept, side by side in no set order.
  for (auto& topic : topics) topic.first = help_topic_name(topic.first);
  std::sort(topics.begin(), topics.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint8_t> out;
  put_u16(out, layout == HelpLayout::kA ? kHelpSignatureA : kHelpSignatureB);
  // Holds the place of the index offset, which is known only once the records are written and is
  // filled in below. Records of 20 and 30 bytes start at 6 and 26, and the index at 56.
  put_u32(out, 0);
  std::vector<std::uint32_t> offsets;
  for (const auto& topic : topics) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), topic.second.begin(), topic.second.end());
  }
  const auto index_offset = static_cast<std::uint32_t>(out.size());
  write_u32(out.data() + 2, index_offset);
  for (std::size_t i = 0; i < topics.size(); ++i) {
    put_topic(out, topics[i].first);
    put_u32(out, offsets[i]);
  }
  return out;
}

}  // namespace qvx::screen

/*
 * Compiles readable help text into the bytes of a help file. Source lines are parsed into topics
 * whose links are already resolved to text positions, and the whole set is then checked, because a
 * link may lead to a topic defined further down. Only after that is each topic measured, drawn as
 * a grid of character cells and encoded with a record of its size, position and links. A fault in
 * the source is thrown as a Failure carrying its line number, and the public entry point turns it
 * into the result's error text.
 */
#include "tools/help_compiler.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/cp437.h"

namespace kelvano::tools {

namespace {

using qvx::platform::Cell;
using qvx::screen::HelpLink;
using qvx::screen::HelpTopicRecord;

// Two rows go to the frame lines, and four columns to the frame and the blank beside it on each
// side. The messages in parse and add_text_line spell the limits out as 23 and 76, so they must
// change together with these.
constexpr int kMaxTextRows = qvx::platform::kScreenRows - 2;
constexpr int kMaxTextWidth = qvx::platform::kScreenColumns - 4;
constexpr std::string_view kLinkHints = " Enter: follow  PgUp: back  Esc: leave ";
constexpr std::string_view kNextHints = " Enter: next  PgUp: back  Esc: leave ";
constexpr std::string_view kPlainHints = " PgUp: back  Esc: leave ";
// Written with its trailing blanks because check compares it directly with targets that
// checked_name has returned.
const std::string kReturnTopic = "RETURN  ";

// Frame characters of the PC code page.
constexpr std::uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
constexpr std::uint8_t kHorizontal = 0xC4, kVertical = 0xB3;

// Positions count code page bytes, one per screen cell, within the text alone. The offsets for the
// frame and margin are added later by window_cells and topic_record.
struct TextLink {
  int row = 0;  // of the text, from 0
  int column = 0;
  int width = 0;
  std::string target;
  // Kept because a missing target is noticed only in check, long after the line was read.
  int source_line = 0;
};

struct Topic {
  std::string name;
  std::string title;  // PC code page
  bool fixed = false;
  // Screen position counted from 1; both stay 0 unless @at was given.
  int top = 0, left = 0;
  std::string next;  // the single link's target, "" none
  std::vector<std::string> lines;  // PC code page, links resolved to their text
  std::vector<TextLink> links;
  int source_line = 0;
};

// Thrown by the parsing and checking functions and caught only in compile_help; it doesn't derive
// from std::exception.
struct Failure {
  int line;
  std::string message;
};

// UTF-8 text in the PC code page.
std::string to_code_page(std::string_view text, int line) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Number of bytes that follow the lead byte; -1 marks a continuation byte (0x80 to 0xBF)
    // standing where a character should begin. The next test also refuses a sequence cut off by
    // the end of the text.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      throw Failure{line, "text is not UTF-8"};
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9, the letter e with
    // an acute accent.
    char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    std::uint8_t byte = 0;
    if (!qvx::platform::unicode_to_cp437(character, byte)) throw Failure{line, "a character not in the PC code page"};
    out.push_back(static_cast<char>(byte));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Topic names and link targets all pass through here, so they have the same form and can be
// compared as plain strings.
std::string checked_name(std::string_view name, int line) {
  if (name.empty() || name.size() > qvx::screen::kHelpTopicNameSize) throw Failure{line, "a topic name of 1 to 8 characters"};
  return qvx::screen::help_topic_name(name);
}

// A text line with its {text|TOPIC} links taken out into `topic`.
void add_text_line(Topic& topic, std::string_view raw, int line) {
  std::string shown;
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '{') {
      // Without a further brace, find returns npos and min turns that into the end of the line. A
      // closing brace outside a link is ordinary text.
      const std::size_t next = std::min(raw.find('{', i), raw.size());
      shown += to_code_page(raw.substr(i, next - i), line);
      i = next;
      continue;
    }
    const std::size_t bar = raw.find('|', i);
    const std::size_t close = raw.find('}', i);
    // The bar must come before the first closing brace, so a bar later in the line can't complete
    // a link such as {text}.
    if (bar == std::string_view::npos || close == std::string_view::npos || bar > close) {
      throw Failure{line, "a link is written {text|TOPIC}"};
    }
    const std::string text = to_code_page(raw.substr(i + 1, bar - i - 1), line);
    if (text.empty()) throw Failure{line, "a link without text"};
    // Recorded before the link's text is appended and before the line is stored, so both sizes are
    // the link's own start. "See {radios|RADIO} now" gives column 4 and width 6, and the line
    // shown is "See radios now".
    topic.links.push_back(TextLink{static_cast<int>(topic.lines.size()), static_cast<int>(shown.size()),
                                   static_cast<int>(text.size()), checked_name(raw.substr(bar + 1, close - bar - 1), line),
                                   line});
    shown += text;
    i = close + 1;
  }
  // Measured after the links are resolved, so braces and target names don't count towards the
  // width.
  if (static_cast<int>(shown.size()) > kMaxTextWidth) throw Failure{line, "a text line wider than 76 columns"};
  topic.lines.push_back(shown);
}

std::vector<Topic> parse(std::string_view source) {
  std::vector<Topic> topics;
  std::optional<Topic> open;
  std::istringstream in{std::string(source)};
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    // getline removes only the newline; the carriage return of a CR LF file would otherwise end up
    // in titles and text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::string word;
    words >> word;
    if (!open) {
      // Blank lines and # lines are skipped only between topics. Inside a topic they fall through
      // to add_text_line and become window text.
      if (word.empty() || word[0] == '#') continue;
      if (word != "@topic") throw Failure{line, "text outside a topic"};
      std::string name;
      words >> name;
      open = Topic{};
      open->name = checked_name(name, line);
      open->source_line = line;
      std::string title;
      // Takes the rest of the line with its inner blanks; a missing title leaves the string empty,
      // which is allowed.
      std::getline(words >> std::ws, title);
      open->title = to_code_page(title, line);
    } else if (word == "@end") {
      if (open->lines.empty()) throw Failure{line, "a topic without text"};
      if (static_cast<int>(open->lines.size()) > kMaxTextRows) throw Failure{line, "a topic longer than 23 lines"};
      // A topic is either followed with Enter or offers visible links; hints_of and topic_record
      // rely on never seeing both.
      if (!open->next.empty() && !open->links.empty()) throw Failure{line, "@next and links in one topic"};
      topics.push_back(std::move(*open));
      // Moving the value out leaves the optional engaged, so without the reset the lines after
      // @end would still count as part of this topic.
      open.reset();
    } else if (word == "@at") {
      // Only the form and the lower bound can be tested here, as the window's size isn't known
      // until the topic's text is complete; check tests the fit.
      if (!(words >> open->top >> open->left) || open->top < 1 || open->left < 1) throw Failure{line, "@at ROW COLUMN"};
      open->fixed = true;
    } else if (word == "@next") {
      std::string target;
      words >> target;
      open->next = checked_name(target, line);
    } else {
      add_text_line(*open, raw, line);
    }
  }
  if (open) throw Failure{open->source_line, "a topic without @end"};
  return topics;
}

// The key hints of the bottom frame line.
std::string_view hints_of(const Topic& topic) {
  if (!topic.links.empty()) return kLinkHints;
  return topic.next.empty() ? kPlainHints : kNextHints;
}

// The title counts with a blank on each side, and the key hints count as well, so short text still
// gets a window wide enough for them. The plain hints are 24 characters, which makes 28 columns
// the narrowest window; a 76-column text line needs all 80.
int window_width(const Topic& topic) {
  std::size_t widest = topic.title.size() + 2;
  for (const std::string& text : topic.lines) widest = std::max(widest, text.size());
  widest = std::max(widest, hints_of(topic).size());
  return std::min(static_cast<int>(widest) + 4, qvx::platform::kScreenColumns);
}

// Text is clipped in front of the last column, which keeps the right frame character intact.
void put(std::vector<Cell>& cells, int width, int row, int column, std::string_view text, std::uint8_t colour) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < width - 1; ++i) {
    cells[static_cast<std::size_t>(row * width + column) + i] = Cell{static_cast<std::uint8_t>(text[i]), colour};
  }
}

// The window's cells: the frame with the title and the key hints, the text, the links coloured.
std::vector<Cell> window_cells(const Topic& topic, int height, int width) {
  // Row after row in one vector, filled with blanks in the text colour so that margins and short
  // lines need no drawing of their own.
  std::vector<Cell> cells(static_cast<std::size_t>(height * width), Cell{' ', kHelpTextColour});
  auto at = [&](int row, int column) -> Cell& { return cells[static_cast<std::size_t>(row * width + column)]; };
  for (int c = 1; c < width - 1; ++c) at(0, c) = at(height - 1, c) = Cell{kHorizontal, kHelpFrameColour};
  for (int r = 1; r < height - 1; ++r) at(r, 0) = at(r, width - 1) = Cell{kVertical, kHelpFrameColour};
  at(0, 0) = Cell{kTopLeft, kHelpFrameColour};
  at(0, width - 1) = Cell{kTopRight, kHelpFrameColour};
  at(height - 1, 0) = Cell{kBottomLeft, kHelpFrameColour};
  at(height - 1, width - 1) = Cell{kBottomRight, kHelpFrameColour};
  // Title and hints overwrite part of the frame lines, so they must be drawn after them. In a
  // 43-column window the 39-character link hints start at column 2.
  if (!topic.title.empty()) {
    const std::string title = " " + topic.title + " ";
    put(cells, width, 0, (width - static_cast<int>(title.size())) / 2, title, kHelpFrameColour);
  }
  const std::string_view hints = hints_of(topic);
  put(cells, width, height - 1, (width - static_cast<int>(hints.size())) / 2, hints, kHelpFrameColour);
  for (std::size_t r = 0; r < topic.lines.size(); ++r) {
    put(cells, width, static_cast<int>(r) + 1, 2, topic.lines[r], kHelpTextColour);
  }
  for (const TextLink& link : topic.links) {
    // Changes just the colour of characters already placed, so it has to follow the text loop.
    for (int c = 0; c < link.width; ++c) at(link.row + 1, link.column + 2 + c).attribute = kHelpLinkColour;
  }
  return cells;
}

HelpTopicRecord topic_record(const Topic& topic, int height, int width) {
  HelpTopicRecord record;
  record.height = height;
  record.width = width;
  record.fixed_position = topic.fixed;
  record.top = topic.top;
  record.left = topic.left;
  if (!topic.next.empty()) {
    record.link_count = 1;
    // An @next link has no place on the screen, hence the zero position, width and colours.
    record.links.push_back(HelpLink{0, 0, 0, 0, 0, ' ', topic.next});
  } else if (!topic.links.empty()) {
    // The count is one above the number of visible links: one link gives 2, which keeps it
    // distinct from the 1 of an @next topic.
    record.link_count = static_cast<int>(topic.links.size()) + 1;
    for (const TextLink& link : topic.links) {
      // Record positions count from 1 and include the frame and margin, while TextLink counts from
      // 0 within the text: row 0, column 4 becomes row 2, column 7.
      record.links.push_back(HelpLink{link.row + 2, link.column + 3, link.width, kHelpHighlightColour,
                                      qvx::screen::kLinkColourAsGiven, ' ', link.target});
    }
  }
  return record;
}

// A topic name as the messages show it.
std::string shown_name(const std::string& name) { return name.substr(0, name.find_last_not_of(' ') + 1); }

void check(const std::vector<Topic>& topics) {
  std::set<std::string> names;
  for (const Topic& topic : topics) {
    if (!names.insert(topic.name).second) throw Failure{topic.source_line, "topic " + shown_name(topic.name) + " given twice"};
    if (topic.links.size() > 253) throw Failure{topic.source_line, "more than 253 links"};
    // Both sums give the last row and column the window covers. With top 10 and three text lines
    // the height is 5 and the last row 14.
    if (topic.fixed && (topic.top + static_cast<int>(topic.lines.size()) + 1 > qvx::platform::kScreenRows ||
                        topic.left + window_width(topic) - 1 > qvx::platform::kScreenColumns)) {
      throw Failure{topic.source_line, "a fixed window that does not fit on the screen"};
    }
  }
  // Used only once the first loop has collected every name, so links may point forwards, backwards
  // or to their own topic.
  auto known = [&](const std::string& target) { return target == kReturnTopic || names.count(target) != 0; };
  for (const Topic& topic : topics) {
    if (!topic.next.empty() && !known(topic.next)) throw Failure{topic.source_line, "no topic " + shown_name(topic.next)};
    for (const TextLink& link : topic.links) {
      if (!known(link.target)) throw Failure{link.source_line, "no topic " + shown_name(link.target)};
    }
  }
}

}  // namespace

HelpCompileResult compile_help(std::string_view source, qvx::screen::HelpLayout layout) {
  HelpCompileResult result;
  try {
    const std::vector<Topic> topics = parse(source);
    if (topics.empty()) throw Failure{1, "no topics"};
    check(topics);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> records;
    for (const Topic& topic : topics) {
      // Height and width are worked out once and handed to both the cells and the record, which
      // must agree on them.
      const int height = static_cast<int>(topic.lines.size()) + 2;
      const int width = window_width(topic);
      const std::vector<Cell> cells = window_cells(topic, height, width);
      records.emplace_back(topic.name, qvx::screen::encode_help_topic(layout, topic_record(topic, height, width), cells));
      result.topics.push_back(topic.name);
    }
    result.file = qvx::screen::build_help_file(layout, std::move(records));
    result.ok = true;
  } catch (const Failure& failure) {
    result.error = "line " + std::to_string(failure.line) + ": " + failure.message;
  }
  return result;
}

}  // namespace kelvano::tools

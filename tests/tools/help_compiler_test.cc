/*
 * Compiles small help sources with compile_help and checks both its answer and the bytes it wrote.
 * For good sources, record_of walks from the header through the index to the topic record and adds
 * the record's two blocks, decode_help_cells turns that record into screen cells, and row_of gives
 * one row of them as text. Bad sources are judged by their whole error message, line number
 * included.
 */
#include "tools/help_compiler.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/values/little_endian.h"
#include "help/help_format.h"

namespace kelvano::tools {
namespace {

using qvx::screen::HelpLayout;

// The topic record of `name` in a compiled file, its blocks filled in.
qvx::screen::HelpTopicRecord record_of(const std::vector<std::uint8_t>& file, const std::string& name) {
  const auto header = qvx::screen::parse_help_header(file);
  EXPECT_TRUE(header);
  for (const auto& entry : qvx::screen::parse_help_index(std::span(file).subspan(header->index_offset))) {
    // The name is brought to the index's own form before comparing, so callers can pass the bare
    // name.
    if (entry.topic != qvx::screen::help_topic_name(name)) continue;
    auto record = qvx::screen::parse_help_topic(std::span(file).subspan(entry.offset));
    EXPECT_TRUE(record);
    // The blocks start behind the fixed header and the links. The links' size follows from the
    // stored link_count, not from links.size(): the first topic below has a count of 3 but 2
    // links.
    const std::size_t fixed = entry.offset + qvx::screen::kHelpTopicHeaderSize + qvx::screen::help_links_size(record->link_count);
    // The topic opens with two 16-bit words, the byte lengths of the blocks, which lie back to
    // back: with lengths of 100 and 60, block two covers bytes 100 to 159 from `fixed`.
    const std::uint16_t one = qvx::read_u16(file.data() + entry.offset);
    const std::uint16_t two = qvx::read_u16(file.data() + entry.offset + 2);
    record->block_one.assign(file.begin() + static_cast<long>(fixed), file.begin() + static_cast<long>(fixed + one));
    record->block_two.assign(file.begin() + static_cast<long>(fixed + one),
                             file.begin() + static_cast<long>(fixed + one + two));
    return *record;
  }
  ADD_FAILURE() << "no topic " << name;
  return {};
}

// The characters of row `row` (from 1) of a decoded window.
std::string row_of(const std::vector<qvx::platform::Cell>& cells, int width, int row) {
  std::string text;
  for (int c = 0; c < width; ++c) text.push_back(static_cast<char>(cells[static_cast<std::size_t>((row - 1) * width + c)].character));
  return text;
}

// The link to SECOND points forward to a topic defined later, and RETURN is a target with no topic
// of its own here. The empty line before @end counts as a text line.
constexpr const char* kTwoTopics =
    "# a comment\n"
    "@topic first The First\n"
    "Go to {the second|SECOND} or {leave|RETURN}.\n"
    "\n"
    "@end\n"
    "@topic SECOND Second\n"
    "@at 3 10\n"
    "@next FIRST\n"
    "Caf\xC3\xA9\n"
    "@end\n";

TEST(HelpCompiler, TopicsBecomeFramedWindowsWithTheirLinksPlaced) {
  for (HelpLayout layout : {HelpLayout::kA, HelpLayout::kB}) {
    const HelpCompileResult result = compile_help(kTwoTopics, layout);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.topics, (std::vector<std::string>{"FIRST   ", "SECOND  "}));
    const auto first = record_of(result.file, "FIRST");
    EXPECT_EQ(first.height, 4);  // two text lines and the frame
    EXPECT_FALSE(first.fixed_position);
    ASSERT_EQ(first.link_count, 3);
    ASSERT_EQ(first.links.size(), 2u);
    EXPECT_EQ(first.links[0].row, 2);
    EXPECT_EQ(first.links[0].column, 9);  // frame, blank, "Go to "
    EXPECT_EQ(first.links[0].width, 10);
    EXPECT_EQ(first.links[0].target, "SECOND  ");
    EXPECT_EQ(first.links[1].target, "RETURN  ");
    EXPECT_EQ(first.links[1].colour_flags, qvx::screen::kLinkColourAsGiven);
    EXPECT_EQ(first.links[1].highlight, kHelpHighlightColour);
    const auto cells = qvx::screen::decode_help_cells(layout, first);
    EXPECT_EQ(row_of(cells, first.width, 2).substr(0, 32), "\xB3 Go to the second or leave.    ");
    EXPECT_NE(row_of(cells, first.width, 1).find(" The First "), std::string::npos);
    EXPECT_NE(row_of(cells, first.width, 4).find("Enter: follow"), std::string::npos);
    // Cells count from 0: row 2, column 9 is (2 - 1) * width + (9 - 1), so width + 8 is the link's
    // first character and width + 7 the blank before it.
    EXPECT_EQ(cells[static_cast<std::size_t>(first.width + 8)].attribute, kHelpLinkColour);
    EXPECT_EQ(cells[static_cast<std::size_t>(first.width + 7)].attribute, kHelpTextColour);

    const auto second = record_of(result.file, "SECOND");
    EXPECT_TRUE(second.fixed_position);
    EXPECT_EQ(second.top, 3);
    EXPECT_EQ(second.left, 10);
    ASSERT_EQ(second.link_count, 1);
    EXPECT_EQ(second.links[0].target, "FIRST   ");
    const auto second_cells = qvx::screen::decode_help_cells(layout, second);
    EXPECT_EQ(row_of(second_cells, second.width, 2).substr(0, 6), "\xB3 Caf\x82");  // the PC code page's e acute
  }
}

TEST(HelpCompiler, MistakesInTheSourceAreReportedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // A mistake in one line is reported at that line, but a missing @end or a window that does not
  // fit is reported at the @topic line. In the @at 24 case, two text lines and the frame would
  // take rows 24 to 27.
  const Case cases[] = {
      {"text\n", "line 1: text outside a topic"},
      {"@topic A\nx\n", "line 1: a topic without @end"},
      {"@topic A\n@end\n", "line 2: a topic without text"},
      {"@topic TOOLONGNAME\nx\n@end\n", "line 1: a topic name of 1 to 8 characters"},
      {"@topic A\n{x|B}\n@end\n", "line 2: no topic B"},
      {"@topic A\n{x B}\n@end\n", "line 2: a link is written {text|TOPIC}"},
      {"@topic A\n{|A}\n@end\n", "line 2: a link without text"},
      {"@topic A\nx\n@end\n@topic a\ny\n@end\n", "line 4: topic A given twice"},
      {"@topic A\n@next A\n{x|A}\n@end\n", "line 4: @next and links in one topic"},
      {"@topic A\n@at 24 1\nx\ny\n@end\n", "line 1: a fixed window that does not fit on the screen"},
      {"@topic A\n@at x\nx\n@end\n", "line 2: @at ROW COLUMN"},
      {"@topic A\n\xE2\x82\xAC\n@end\n", "line 2: a character not in the PC code page"},
      {"@topic A\n\xC3\n@end\n", "line 2: text is not UTF-8"},
      {"", "line 1: no topics"},
  };
  for (const Case& c : cases) {
    const HelpCompileResult result = compile_help(c.source, HelpLayout::kB);
    EXPECT_FALSE(result.ok) << c.source;
    EXPECT_EQ(result.error, c.error) << c.source;
  }
  std::string wide = "@topic A\n" + std::string(77, 'w') + "\n@end\n";
  EXPECT_EQ(compile_help(wide, HelpLayout::kB).error, "line 2: a text line wider than 76 columns");
  std::string tall = "@topic A\n";
  for (int i = 0; i < 24; ++i) tall += "line\n";
  EXPECT_EQ(compile_help(tall + "@end\n", HelpLayout::kB).error, "line 26: a topic longer than 23 lines");
}

TEST(HelpCompiler, TheLongestTextLineAndTheHintsSetTheWindowsWidth) {
  const HelpCompileResult result = compile_help("@topic A\n" + std::string(76, 'w') + "\n@end\n"
                                                "@topic B\nx\n@end\n", HelpLayout::kA);
  ASSERT_TRUE(result.ok) << result.error;
  // 76 characters plus a blank and the frame on either side make 80.
  EXPECT_EQ(record_of(result.file, "A").width, 80);
  EXPECT_EQ(record_of(result.file, "B").width, 28);  // " PgUp: back  Esc: leave " and the frame
}

}  // namespace
}  // namespace kelvano::tools

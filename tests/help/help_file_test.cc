/*
 * Checks the help file code at two levels: the byte coding of headers, indexes and topic records
 * in both layouts, and the HelpState that naming, searching for and loading a file fill in. The
 * format tests make bytes with the encoder, or by hand, and parse them back. The fixture tests set
 * a name or put a file in place, then load its index and look topics up by bisection. Damaged
 * input has to end in an empty result or in blank cells, with no partial index left in the state.
 */
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "core/values/little_endian.h"
#include "help/help_format.h"
#include "tests/help/help_test_support.h"

namespace qvx::screen {
namespace {

using platform::Cell;
using testing::placed_link;
using testing::topic;
using testing::topic_entry;

class HelpFileTest : public testing::HelpTest {};

// --- The layout -------------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  HelpLayout layout;
  std::vector<Cell> cells;  // 2 x 5
};

std::vector<RoundTripCase> round_trip_cases() {
  // The character of ff is 0xFF, the byte that starts a run in layout A, so as plain text it must
  // be coded in a way that the decoder does not take for a run.
  const Cell a{'a', 0x1F}, b{'b', 0x1E}, ff{0xFF, 0x1F}, esc{0x00, 0x00};
  return {
      {"A runs and singles", HelpLayout::kA, {a, a, a, a, b, b, a, b, a, a}},
      {"A escape character as text", HelpLayout::kA, {ff, a, ff, ff, ff, b, b, b, b, b}},
      {"B runs and singles", HelpLayout::kB, {a, a, a, a, b, b, a, b, a, a}},
      {"B every byte value of the block", HelpLayout::kB, {esc, ff, a, b, esc, esc, esc, esc, esc, ff}},
  };
}

TEST(HelpFormat, CellsComeBackAsTheyWereCodedInBothLayouts) {
  for (const RoundTripCase& c : round_trip_cases()) {
    HelpTopicRecord record = topic(2, 5, {placed_link(1, 2, 3, "next")});
    const std::vector<std::uint8_t> bytes = encode_help_topic(c.layout, record, c.cells);
    std::optional<HelpTopicRecord> parsed = parse_help_topic(bytes);
    ASSERT_TRUE(parsed) << c.name;
    // parse_help_topic is relied on here only for the header and links, so the test cuts out the
    // blocks itself. Block one starts after the links and has the length in the record's first two
    // bytes; block two is the rest.
    const std::size_t fixed = kHelpTopicHeaderSize + help_links_size(parsed->link_count);
    const std::uint16_t one = read_u16(bytes.data());
    parsed->block_one.assign(bytes.begin() + static_cast<long>(fixed), bytes.begin() + static_cast<long>(fixed + one));
    parsed->block_two.assign(bytes.begin() + static_cast<long>(fixed + one), bytes.end());
    EXPECT_EQ(decode_help_cells(c.layout, *parsed), c.cells) << c.name;
    ASSERT_EQ(parsed->links.size(), 1u);
    // Targets come back in upper case and padded with blanks to eight characters.
    EXPECT_EQ(parsed->links[0].target, "NEXT    ");
    EXPECT_EQ(parsed->links[0].row, 1);
    EXPECT_EQ(parsed->links[0].width, 3);
  }
}

TEST(HelpFormat, TopicRecordHeaderAndLinkEntries) {
  HelpTopicRecord record = topic(3, 10, {placed_link(2, 3, 4, "MODEL", 'M'), placed_link(3, 3, 4, "RADIO")});
  record.fixed_position = true;
  record.top = 5;
  record.left = 12;
  const std::vector<std::uint8_t> bytes = encode_help_topic(HelpLayout::kA, record, testing::window_cells(record, "x"));
  EXPECT_EQ(bytes[6], 3);
  EXPECT_EQ(bytes[7], 10);
  // The top bit marks a fixed position and the low bits hold the row, so row 5 is stored as 0x85.
  EXPECT_EQ(bytes[8], 0x80 + 5);
  EXPECT_EQ(bytes[9], 12);
  EXPECT_EQ(bytes[10], 3);  // two placed links: count 3, two 14-byte entries
  // An entry is 14 bytes: row, column and width first, the colour flags at 4, the key at 5 and the
  // eight-character target from 6.
  const std::uint8_t* link = bytes.data() + kHelpTopicHeaderSize;
  EXPECT_EQ(link[0], 2);
  EXPECT_EQ(link[1], 3);
  EXPECT_EQ(link[2], 4);
  EXPECT_EQ(link[4], kLinkColourReverse);
  EXPECT_EQ(link[5], 'M');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(link + 6), 8), "MODEL   ");
  // The two block lengths, the header and the link entries must account for every byte of the
  // record.
  EXPECT_EQ(read_u16(bytes.data()) + read_u16(bytes.data() + 2) + kHelpTopicHeaderSize + 2 * kHelpLinkSize,
            bytes.size());
}

// A link without a place needs no row, column or width, so the first four bytes of the entry are
// left out: one byte of colour, one of key and eight of target make 10. A count of 1 marks this
// form, while placed links are counted one higher than their number.
TEST(HelpFormat, ASingleLinkIsTheLastTenBytesOfAnEntry) {
  const HelpTopicRecord record = topic(1, 4, {HelpLink{0, 0, 0, 0, 0x01, 'X', "STOP"}}, true);
  const std::vector<std::uint8_t> bytes = encode_help_topic(HelpLayout::kB, record, testing::window_cells(record, "s"));
  EXPECT_EQ(bytes[10], 1);
  EXPECT_EQ(help_links_size(1), 10u);
  const std::optional<HelpTopicRecord> parsed = parse_help_topic(bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->links.size(), 1u);
  EXPECT_EQ(parsed->links[0].colour_flags, 0x01);
  EXPECT_EQ(parsed->links[0].key, 'X');
  EXPECT_EQ(parsed->links[0].target, "STOP    ");
}

TEST(HelpFormat, RecordsThatCannotBeAWindowAreRefused) {
  struct Case {
    const char* name;
    std::uint8_t height, width, links;
    std::size_t size;
  };
  // Eleven bytes are a whole header without links. A link count of 3 means two entries, 28 bytes,
  // so 27 are one too few.
  const Case cases[] = {
      {"no rows", 0, 10, 0, 11},     {"no columns", 5, 0, 0, 11},          {"26 rows", 26, 10, 0, 11},
      {"81 columns", 5, 81, 0, 11},  {"links cut short", 5, 10, 3, 11 + 27}, {"header cut short", 5, 10, 0, 10},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.size, 0);
    // The header cut short has only indexes 0 to 9, so writing byte 10 would run past the vector.
    if (c.size > 10) {
      bytes[6] = c.height;
      bytes[7] = c.width;
      bytes[10] = c.links;
    }
    EXPECT_FALSE(parse_help_topic(bytes)) << c.name;
  }
}

// The window's size fixes the number of cells, whatever the blocks hold. In layout A the run lacks
// its attribute and count, so only the first cell survives and the others are blanks in attribute
// 0x07. In layout B block one begins with its own escape character: 'x' stands alone, then 'y'
// times 200 is cut to the five cells left, and the empty attribute block gives 0x07.
TEST(HelpFormat, DamagedBlocksDecodeToBlanksWithoutReadingPastThem) {
  HelpTopicRecord record = topic(2, 3);
  record.block_one = {'a', 0x1F, 0xFF, 'b'};  // a run cut short
  std::vector<Cell> cells = decode_help_cells(HelpLayout::kA, record);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0], (Cell{'a', 0x1F}));
  EXPECT_EQ(cells[1], (Cell{' ', 0x07}));
  record.block_one = {'!', 'x', '!', 'y', 200};  // escape '!': a run longer than the window
  record.block_two = {};
  cells = decode_help_cells(HelpLayout::kB, record);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].character, 'x');
  EXPECT_EQ(cells[5].character, 'y');
  EXPECT_EQ(cells[5].attribute, 0x07);
}

TEST(HelpFormat, FileHeaderAndIndex) {
  // The topics are given out of order and in mixed case on purpose: the builder must sort them,
  // since lookups bisect the index. ALPHA's record also comes first, straight after the six-byte
  // header.
  const std::vector<std::uint8_t> file =
      build_help_file(HelpLayout::kA, {topic_entry("zeta", topic(1, 3), "z"), topic_entry("ALPHA", topic(1, 3), "a")});
  const std::optional<HelpFileHeader> header = parse_help_header(file);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->layout, HelpLayout::kA);
  EXPECT_EQ(read_u16(file.data()), kHelpSignatureA);
  const std::vector<HelpIndexEntry> index =
      parse_help_index(std::span<const std::uint8_t>(file).subspan(header->index_offset));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].topic, "ALPHA   ");
  EXPECT_EQ(index[1].topic, "ZETA    ");
  EXPECT_EQ(index[0].offset, 6u);
  // A trailing piece shorter than an entry is no entry.
  std::vector<std::uint8_t> longer(file.begin() + header->index_offset, file.end());
  // An entry is 12 bytes, eight of name and four of offset, so 11 more bytes fall one short.
  longer.insert(longer.end(), 11, 'Q');
  EXPECT_EQ(parse_help_index(longer).size(), 2u);
}

TEST(HelpFormat, HeadersThatAreNoHelpFile) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {0xDE, 0x49, 6, 0, 0, 0},   // index offset not above 6
      {0xDF, 0x49, 20, 0, 0, 0},  // another signature
      {0xDE, 0x49, 20, 0, 0},     // five bytes
  };
  for (const auto& bytes : cases) EXPECT_FALSE(parse_help_header(bytes));
  // Offset 7 is the lowest that lies above the header's six bytes, so this pins the limit from the
  // accepted side.
  const std::vector<std::uint8_t> b = {0xE0, 0x49, 7, 0, 0, 0};
  ASSERT_TRUE(parse_help_header(b));
  EXPECT_EQ(parse_help_header(b)->layout, HelpLayout::kB);
}

// --- HELP and the search for the file -----------------------------------------------------------

TEST_F(HelpFileTest, HelpSetsTheNameWithItsExtensionReplaced) {
  struct Case {
    const char* given;
    const char* name;
  };
  // Only a dot in the last part of the path starts an extension: DATA.D/HELPFILE keeps its
  // directory and gains .HLP. Trailing blanks are dropped first.
  const Case cases[] = {
      {"KELVANO.HLP   ", "KELVANO.HLP"},
      {"kelvano.txt", "kelvano.HLP"},
      {"KELVANO", "KELVANO.HLP"},
      {"DATA.D/HELPFILE", "DATA.D/HELPFILE.HLP"},
      {"DIR\\MY.HELP", "DIR\\MY.HLP"},
  };
  for (const Case& c : cases) {
    help_name(runtime, c.given);
    EXPECT_EQ(help_state(runtime).file_name, c.name) << c.given;
  }
  // The name is cut to 78 characters before the four of .HLP are added, giving 82.
  help_name(runtime, std::string(90, 'A'));
  EXPECT_EQ(help_state(runtime).file_name, std::string(78, 'A') + ".HLP");
  // A blank name changes nothing, so the long name from the step before must still stand.
  help_name(runtime, "   ");
  EXPECT_EQ(help_state(runtime).file_name, std::string(78, 'A') + ".HLP");
}

TEST_F(HelpFileTest, TheDefaultTopicIsUpperCaseAndPaddedAndShowsWhenNoOtherTopicIs) {
  EXPECT_EQ(engine().default_help_topic, "        ");
  // The empty file name leaves the test to the topic alone. The text is cut to eight characters,
  // "GENERAL " with its blank, and becomes the current topic too because that was still blank.
  help_name(runtime, "", std::string_view("general topic"));
  EXPECT_EQ(engine().default_help_topic, "GENERAL ");
  EXPECT_EQ(engine().help_topic, "GENERAL ");
  // A current topic that is already set must survive a new default.
  engine().help_topic = "MAKE";
  help_name(runtime, "", std::string_view("other"));
  EXPECT_EQ(engine().help_topic, "MAKE");
}

TEST_F(HelpFileTest, HelpStatementTakesItsTextsFromVariables) {
  const VariableRef file = build.string_constant("KELVANO.HLP");
  const VariableRef topic_name = build.string_constant("menu");
  help_statement(runtime, file, topic_name);
  EXPECT_EQ(help_state(runtime).file_name, "KELVANO.HLP");
  EXPECT_EQ(engine().default_help_topic, "MENU    ");
  // Leaving out the topic keeps the earlier default, while the file name is still replaced.
  help_statement(runtime, build.string_constant("OTHER.TXT"));
  EXPECT_EQ(help_state(runtime).file_name, "OTHER.HLP");
  EXPECT_EQ(engine().default_help_topic, "MENU    ");
}

TEST_F(HelpFileTest, TheSearchTakesTheNameTheBareNameThePathThenTheProgramsDirectory) {
  namespace fs = std::filesystem;
  // create_directory makes one level at a time, so share must come before share/kelvano.
  for (const char* sub : {"data", "path1", "path2", "bin", "work", "share", "share/kelvano"}) {
    fs::create_directory(scratch.file(sub));
  }
  HelpState& state = help_state(runtime);
  state.program_directory = scratch.file("bin");
  // Both separators, ';' and ':', are used, and one directory does not exist, so the search has to
  // split on either and pass over the missing one.
  environment.set("PATH", scratch.file("path1") + ";" + scratch.file("path2") + ":/nowhere");
  testing::CurrentDirectory in(scratch.file("work"));
  help_name(runtime, scratch.file("data") + "/KELVANO.HLP");
  EXPECT_FALSE(find_help_file(state, environment));
  // One byte is enough, because the search goes by the file being there and not by its content.
  const std::vector<unsigned char> bytes{1};
  // The places run from the last searched to the first. Files written earlier stay, so each new
  // one must win over all those before it, which proves the order one step at a time.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"share/kelvano/KELVANO.HLP", scratch.file("bin") + "/../share/kelvano/KELVANO.HLP"},
      {"bin/KELVANO.HLP", scratch.file("bin") + "/KELVANO.HLP"},
      {"path2/KELVANO.HLP", scratch.file("path2") + "/KELVANO.HLP"},
      {"path1/KELVANO.HLP", scratch.file("path1") + "/KELVANO.HLP"},
      {"work/KELVANO.HLP", "KELVANO.HLP"},
      {"data/KELVANO.HLP", scratch.file("data") + "/KELVANO.HLP"},
  };
  for (const auto& [written, found] : steps) {
    scratch.write(written, bytes);
    EXPECT_EQ(find_help_file(state, environment), found) << written;
  }
}

TEST_F(HelpFileTest, NoNameNoFile) { EXPECT_FALSE(find_help_file(help_state(runtime), environment)); }

// --- The index ---------------------------------------------------------------------------------

TEST_F(HelpFileTest, TheIndexIsReadAndEveryTopicIsFoundByBisection) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> topics;
  // The names are not in order, so the lookups below also depend on the builder's sorting.
  const char* names[] = {"CHAN", "ASSIGNED", "MAKE", "MODEL", "PRICE", "RAD_SER", "STATUS", "TABLE", "MENU"};
  for (const char* name : names) topics.push_back(topic_entry(name, topic(1, 4), name));
  use_help_file(build_help_file(HelpLayout::kB, topics));
  HelpState& state = help_state(runtime);
  ASSERT_TRUE(load_help_index(state, help_path()));
  EXPECT_TRUE(state.index_read);
  EXPECT_EQ(state.layout, HelpLayout::kB);
  ASSERT_EQ(state.index.size(), std::size(names));
  // Each topic has its own remembered link, and it starts at 1.
  EXPECT_EQ(state.last_link, std::vector<std::uint8_t>(std::size(names), 1));
  for (const char* name : names) {
    const int at = find_help_topic(runtime, state, help_topic_name(name));
    ASSERT_GE(at, 0) << name;
    EXPECT_EQ(state.index[static_cast<std::size_t>(at)].topic, help_topic_name(name));
  }
  // The three misses fall between two entries, before the first and after the last, so the
  // bisection must stop at either end as well as in the middle.
  EXPECT_EQ(find_help_topic(runtime, state, "NOTHERE "), -1);
  EXPECT_EQ(find_help_topic(runtime, state, "AAAA    "), -1);
  EXPECT_EQ(find_help_topic(runtime, state, "ZZZZ    "), -1);
}

TEST_F(HelpFileTest, BisectionFollowsTheLoadedCollatingSequence) {
  // A collating sequence that sorts Z before A: the index must be in that order to be searched.
  std::array<std::uint8_t, kNationalTableSize> bytes = runtime.national_table.bytes();
  // The table is indexed by the character itself, and a weight one below that of 'A' moves Z to
  // the front.
  bytes['Z'] = 'A' - 1;
  NationalTable table;
  table.replace(bytes);
  // The runtime keeps a pointer to this local table, so it must live until the last lookup.
  runtime.collation = &table;
  std::vector<std::uint8_t> file = build_help_file(HelpLayout::kA, {topic_entry("A", topic(1, 1), "a"),
                                                                    topic_entry("M", topic(1, 1), "m"),
                                                                    topic_entry("Z", topic(1, 1), "z")});
  // Put the index in collating order: Z, A, M.
  const std::size_t index = read_u32(file.data() + 2);
  std::vector<std::uint8_t> reordered(file.begin() + static_cast<long>(index), file.end());
  // Twenty-four bytes are two entries: rotating A, M, Z by them leaves Z, A, M.
  std::rotate(reordered.begin(), reordered.begin() + 24, reordered.end());
  std::copy(reordered.begin(), reordered.end(), file.begin() + static_cast<long>(index));
  use_help_file(file);
  HelpState& state = help_state(runtime);
  ASSERT_TRUE(load_help_index(state, help_path()));
  EXPECT_EQ(find_help_topic(runtime, state, "Z       "), 0);
  EXPECT_EQ(find_help_topic(runtime, state, "A       "), 1);
  EXPECT_EQ(find_help_topic(runtime, state, "M       "), 2);
}

TEST_F(HelpFileTest, FilesWhoseIndexCannotBeReadGiveNoIndex) {
  const std::vector<std::uint8_t> good = build_help_file(HelpLayout::kA, {topic_entry("A", topic(1, 1), "a")});
  std::vector<std::uint8_t> past_end = good;
  // The index offset is the four bytes at 2; here it points one byte past the end of the file.
  write_u32(past_end.data() + 2, static_cast<std::uint32_t>(good.size() + 1));
  std::vector<std::uint8_t> wrong_signature = good;
  wrong_signature[0] = 0;
  const std::vector<std::vector<std::uint8_t>> damaged = {past_end, wrong_signature, {0xDE, 0x49}, {}};
  // The same state serves all the files, so a failed load must leave no index behind for the next
  // one.
  HelpState& state = help_state(runtime);
  for (const auto& bytes : damaged) {
    use_help_file(bytes);
    EXPECT_FALSE(load_help_index(state, help_path()));
    EXPECT_FALSE(state.index_read);
    EXPECT_TRUE(state.index.empty());
  }
  EXPECT_FALSE(load_help_index(state, scratch.file("MISSING.HLP")));
}

TEST_F(HelpFileTest, TopicRecordsAreReadOnlyWhenTheyLieWholeInTheFile) {
  const HelpTopicRecord record = topic(2, 4, {placed_link(1, 1, 2, "A")});
  std::vector<std::uint8_t> file = build_help_file(HelpLayout::kB, {topic_entry("A", record, "abcd")});
  use_help_file(file);
  HelpFileReader reader;
  ASSERT_TRUE(reader.open(help_path()));
  // Offset 6 is the first record, directly after the file header.
  const std::optional<HelpTopicRecord> read = reader.read_topic(6);
  ASSERT_TRUE(read);
  EXPECT_EQ(decode_help_cells(HelpLayout::kB, *read), testing::window_cells(record, "abcd"));
  EXPECT_FALSE(reader.read_topic(static_cast<std::uint32_t>(file.size())));
  // This offset is so near the top of 32 bits that adding 16 or more to it would wrap to a small
  // number and seem to lie inside the file.
  EXPECT_FALSE(reader.read_topic(0xFFFFFFF0u));
  // A block length reaching past the end of the file.
  write_u16(file.data() + 6, 0xFFFF);
  use_help_file(file);
  HelpFileReader damaged;
  ASSERT_TRUE(damaged.open(help_path()));
  EXPECT_FALSE(damaged.read_topic(6));
  EXPECT_FALSE(HelpFileReader().open(scratch.file("MISSING.HLP")));
}

}  // namespace
}  // namespace qvx::screen

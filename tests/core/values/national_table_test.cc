/*
 * Checks the table of national texts, a block of bytes with fields at fixed offsets that starts
 * out with English content. One group of tests reads the fields through the accessors and directly
 * from the bytes, which ties the two views together. Another replaces the bytes, either with
 * replace() or by loading an options file, and looks at the accessors again. A file is accepted
 * only with the right header and a complete table; otherwise the table keeps its bytes and the
 * alternate collation stays off.
 */
#include "core/values/national_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/scratch_directory.h"

namespace qvx {
namespace {

TEST(NationalTable, CompiledInTableHoldsTheEnglishTexts) {
  NationalTable table;
  EXPECT_FALSE(table.alternate_collation());
  // In the compiled-in table a byte weighs its own value, so text sorts in plain byte order.
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(table.collation_weight(static_cast<std::uint8_t>(byte)), byte);
  EXPECT_EQ(table.upper_case_letters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(table.lower_case_letters(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(table.month_abbreviation(1), "JAN");
  EXPECT_EQ(table.month_abbreviation(12), "DEC");
  EXPECT_EQ(table.month_name(9), "September");
  EXPECT_EQ(table.month_name(12), "December");
  EXPECT_EQ(table.text(NationalText::kAction), "Action:");
  EXPECT_EQ(table.text(NationalText::kDuring), " during ");
  EXPECT_EQ(table.text(NationalText::kRead), "read");
  EXPECT_EQ(table.text(NationalText::kWrite), "write");
  EXPECT_EQ(table.text(NationalText::kErrorOnDisk), "Error on disk ");
  EXPECT_EQ(table.text(NationalText::kErrorOn), "Error on ");
  EXPECT_EQ(table.text(NationalText::kNoHelp), "No help is available");
  EXPECT_EQ(table.text(NationalText::kHelpNotFound), "Help file cannot be found");
  EXPECT_EQ(table.text(NationalText::kNoHelpForTopic), "No help for this topic can be found");
  EXPECT_EQ(table.text(NationalText::kAm), "AM");
  EXPECT_EQ(table.text(NationalText::kPm), "PM");
  EXPECT_EQ(table.critical_error_description(CriticalErrorText::kGeneralFailure), "General failure");
  EXPECT_EQ(table.critical_error_description(CriticalErrorText::kWriteProtected), "Write to write protected disk");
  EXPECT_EQ(table.critical_error_description(CriticalErrorText::kPrinterOutOfPaper), "Printer out of paper");
  EXPECT_EQ(table.critical_answer_line(CriticalAnswer::kAbort), "(A)bort  - End this program!");
  EXPECT_EQ(table.critical_answer_line(CriticalAnswer::kIgnore), "(I)gnore - Error is not important");
  EXPECT_EQ(table.critical_answer_line(CriticalAnswer::kRetry), "(R)etry  - After correcting error");
  EXPECT_EQ(table.critical_answer_line(CriticalAnswer::kFail), "(F)ail   - Return error to program");
  EXPECT_EQ(table.answer_letter(CriticalAnswer::kAbort), 'A');
  EXPECT_EQ(table.answer_letter(CriticalAnswer::kRetry), 'R');
  EXPECT_EQ(table.answer_letter(CriticalAnswer::kIgnore), 'I');
  EXPECT_EQ(table.answer_letter(CriticalAnswer::kFail), 'F');
}

// Options files carry the table as raw bytes, so moving a field would make existing files read
// wrongly. The offsets also show the widths: month abbreviations are 4 bytes apart (358, 362) and
// month names 13 (406, 419), closing zeros included.
TEST(NationalTable, FieldsStandAtTheirOffsets) {
  const NationalTable table;
  const auto& bytes = table.bytes();
  // Reads up to the first zero byte, so it suits only fields that have a terminator.
  auto text_at = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(&bytes[offset])); };
  EXPECT_EQ(text_at(358), "JAN");
  EXPECT_EQ(text_at(362), "FEB");
  EXPECT_EQ(text_at(406), "January");
  EXPECT_EQ(text_at(419), "February");
  EXPECT_EQ(text_at(562), "Action:");
  EXPECT_EQ(text_at(605), "Error on disk ");
  EXPECT_EQ(text_at(672 + 50), "Printer off-line");
  EXPECT_EQ(text_at(1122 + 36), "(I)gnore - Error is not important");
  // The four answer letters stand side by side without a closing zero, which is why the length is
  // given. Their order, A R I F, is not that of the answer lines, where Ignore comes second.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1266]), 4), "ARIF");
  EXPECT_EQ(text_at(1270), "No help is available");
  EXPECT_EQ(text_at(1356), "PM");
  EXPECT_EQ(bytes[1358], 0);
}

// Case mapping pairs the two letter lists by position: the letter at place n of one list maps to
// place n of the other. A byte found in neither list, such as '1' or 0x84 at first, is returned
// unchanged.
TEST(NationalTable, CaseMappingFollowsTheLetterLists) {
  NationalTable table;
  EXPECT_EQ(table.to_upper('q'), 'Q');
  EXPECT_EQ(table.to_upper('Q'), 'Q');
  EXPECT_EQ(table.to_upper('1'), '1');
  EXPECT_EQ(table.to_lower('Z'), 'z');
  EXPECT_EQ(table.to_lower(0x84), 0x84);

  // The capital list starts at byte 256 and the small one at 307, with 26 letters each, so place
  // 26 is the first free one. Both lists must get their new letter at the same place, or the pair
  // does not match.
  std::array<std::uint8_t, kNationalTableSize> bytes = table.bytes();
  bytes[256 + 26] = 0x8E;  // an accented capital and its small letter added to the lists
  bytes[307 + 26] = 0x84;
  table.replace(bytes);
  EXPECT_EQ(table.to_upper(0x84), 0x8E);
  EXPECT_EQ(table.to_lower(0x8E), 0x84);
}

// An options file: the header words and `table_bytes` bytes of a table that reverses the collating
// sequence and names the first month "Janvier".
std::vector<unsigned char> options_file(std::uint16_t signature, std::uint16_t second, std::size_t table_bytes) {
  // `table_bytes` must not exceed kNationalTableSize, because the final copy takes that many bytes
  // from this array.
  NationalTable english;
  std::array<std::uint8_t, kNationalTableSize> table = english.bytes();
  // The first 256 bytes are the collation weights. 255 - byte reverses the order, so 'A' = 65
  // weighs 190.
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<std::uint8_t>(255 - byte);
  const char janvier[] = "Janvier";
  // The array includes its closing zero, which is copied along and ends the name inside its
  // 13-byte field.
  std::copy(std::begin(janvier), std::end(janvier), table.begin() + 406);
  std::vector<unsigned char> file(4 + table_bytes);
  // Both header words are stored low byte first: 0xA786 becomes 86 A7.
  file[0] = static_cast<unsigned char>(signature & 0xFF);
  file[1] = static_cast<unsigned char>(signature >> 8);
  file[2] = static_cast<unsigned char>(second & 0xFF);
  file[3] = static_cast<unsigned char>(second >> 8);
  std::copy(table.begin(), table.begin() + table_bytes, file.begin() + 4);
  return file;
}

TEST(NationalTable, FullOptionsFileReplacesTheTableAndSwitchesCollationOn) {
  testing::ScratchDirectory directory;
  directory.write("OPTIONS.CTL", options_file(0xA786, 0, kNationalTableSize));
  NationalTable table;
  EXPECT_TRUE(load_national_table(table, directory.file("OPTIONS.CTL")));
  EXPECT_TRUE(table.alternate_collation());
  EXPECT_EQ(table.collation_weight('A'), 255 - 'A');
  EXPECT_EQ(table.month_name(1), "Janvier");
  // The second month keeps its English name because the file's table was built from the English
  // one with just the first name changed.
  EXPECT_EQ(table.month_name(2), "February");
}

TEST(NationalTable, LongerFileReadsOnlyTheTable) {
  testing::ScratchDirectory directory;
  std::vector<unsigned char> file = options_file(0xA786, 0, kNationalTableSize);
  // The extra bytes follow a complete table and must be ignored; a longer file is not an error.
  file.insert(file.end(), 100, 0xEE);
  directory.write("OPTIONS.CTL", file);
  NationalTable table;
  EXPECT_TRUE(load_national_table(table, directory.file("OPTIONS.CTL")));
  EXPECT_EQ(table.text(NationalText::kPm), "PM");
}

TEST(NationalTable, DamagedOrMissingOptionsFileChangesNothing) {
  struct Case {
    const char* what;
    std::vector<unsigned char> content;
  };
  // The cases fail at different checks: a table that is too short, a wrong word in the header, or
  // a file that ends inside or right after the header.
  const Case cases[] = {
      {"1,000 bytes after the header", options_file(0xA786, 0, 1000)},
      {"one byte short", options_file(0xA786, 0, kNationalTableSize - 1)},
      {"wrong signature", options_file(0xA787, 0, kNationalTableSize)},
      {"second word not zero", options_file(0xA786, 1, kNationalTableSize)},
      {"header only", options_file(0xA786, 0, 0)},
      {"three bytes", {0x86, 0xA7, 0x00}},
      {"empty", {}},
  };
  const NationalTable english;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDirectory directory;
    directory.write("OPTIONS.CTL", c.content);
    NationalTable table;
    EXPECT_FALSE(load_national_table(table, directory.file("OPTIONS.CTL")));
    EXPECT_FALSE(table.alternate_collation());
    // Comparing all bytes shows that a file cut short does not leave a partly replaced table.
    EXPECT_EQ(table.bytes(), english.bytes());
  }
  // The directory holds no options file, so here the load fails because there is nothing to open.
  testing::ScratchDirectory empty;
  NationalTable table;
  EXPECT_FALSE(load_national_table(table, empty.file("OPTIONS.CTL")));
  EXPECT_EQ(table.bytes(), english.bytes());
}

TEST(NationalTable, FieldWithoutTerminatorEndsAtItsWidth) {
  NationalTable table;
  std::array<std::uint8_t, kNationalTableSize> bytes = table.bytes();
  // Overwrites bytes 1353 to 1355, the whole AM field with its closing zero. A reader that looked
  // only for a zero would run on into the next field and return "XXXPM".
  std::fill(bytes.begin() + 1353, bytes.begin() + 1356, 'X');
  table.replace(bytes);
  EXPECT_EQ(table.text(NationalText::kAm), "XXX");
  EXPECT_EQ(table.text(NationalText::kPm), "PM");
}

}  // namespace
}  // namespace qvx

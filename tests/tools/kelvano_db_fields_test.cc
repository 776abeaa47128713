// Field values of the data tool: text of a record buffer's fields, values shaped as the forms shape
// them, and the memo laid out in the repair form's lines.
#include "tools/kelvano_db_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvano::db {
namespace {

// Spaces in a decimal field would be bytes of 0x20 rather than zeros, so those fields are
// overwritten. The result is also the baseline that a refused value must leave unchanged.
std::vector<std::uint8_t> blank_radio() {
  std::vector<std::uint8_t> record(kRadioFile.buffer_length, ' ');
  for (const FieldLayout& field : kRadioFile.fields) {
    if (field.kind == FieldKind::kDecimal) std::fill_n(record.begin() + field.offset, field.length, 0);
  }
  return record;
}

struct Shaped {
  const char* field;
  const char* value;
  const char* stored;  // field_text afterwards; nullptr when refused
};

TEST(KelvanoDbFields, ValuesAreShapedOrRefusedAsTheFormsDo) {
  // STATUS ignores case on entry and stores the spelling of the matching choice. Dates must exist
  // in the calendar, so 2/30/04 is refused. PRICE keeps two decimals: 1.230 loses only a zero and
  // passes, while 1.234 would lose a digit and is refused.
  const Shaped cases[] = {
      {"SER_NUM", "ab12", "AB12"},
      {"DEPT_NUM", " d-7 ", "D-7"},
      {"MODEL", "mx 12", "mx 12"},
      {"STATUS", "DOWN", "Down"},
      {"STATUS", "in", "In"},
      {"STATUS", "Broken", nullptr},
      {"STATUS", "", ""},
      {"PURCHASE", "2/5/04", "2/05/04"},
      {"PURCHASE", "12/31/99", "12/31/99"},
      {"PURCHASE", "2/30/04", nullptr},
      {"PURCHASE", "13/1/04", nullptr},
      {"PURCHASE", "soon", nullptr},
      {"PURCHASE", "", ""},
      {"PRICE", "9999.99", "9999.99"},
      {"PRICE", "10000", nullptr},
      {"PRICE", "1.234", nullptr},
      {"PRICE", "1.230", "1.23"},
      {"PRICE", "-1", nullptr},
      {"PRICE", "", "0.00"},
      {"PRICE", ".5", "0.50"},
      {"CHAN", "999", "999"},
      {"CHAN", "1000", nullptr},
      {"CHAN", "2.5", nullptr},
      {"MAKE", "", nullptr},
      {"MAKE", "ABCDEFGHIJK", nullptr},
      {"MAKE", "ABCDEFGHIJ", "ABCDEFGHIJ"},
  };
  for (const Shaped& c : cases) {
    std::vector<std::uint8_t> record = blank_radio();
    const FieldLayout& field = *kRadioFile.find_field(c.field);
    std::optional<std::string> why = shape_field(field, c.value, record);
    if (c.stored == nullptr) {
      EXPECT_TRUE(why.has_value()) << c.field << " " << c.value;
      // A refusal must leave no trace: a value written in part before being refused would show
      // here as a changed byte.
      EXPECT_EQ(record, blank_radio()) << c.field << " " << c.value;
    } else {
      EXPECT_FALSE(why.has_value()) << c.field << " " << c.value << ": " << why.value_or("");
      EXPECT_EQ(field_text(field, record), c.stored) << c.field << " " << c.value;
    }
  }
}

TEST(KelvanoDbFields, DatesAreStoredAsTheDatePictureShowsThem) {
  std::vector<std::uint8_t> record = blank_radio();
  const FieldLayout& purchase = *kRadioFile.find_field("PURCHASE");
  ASSERT_FALSE(shape_field(purchase, "1/15/90", record));
  // The raw bytes are compared because field_text drops the leading blank: 1/15/90 has seven
  // characters and is stored right-aligned in eight.
  EXPECT_EQ(std::string(record.begin() + purchase.offset, record.begin() + purchase.offset + 8), " 1/15/90");
}

TEST(KelvanoDbFields, TheMemoIsLaidOutInTheFormsLines) {
  // The memo holds 75 characters at 25 a line, so three lines. An empty text is laid out as
  // blanks, not refused.
  EXPECT_EQ(wrap_memo("", 75, 25), std::string(75, ' '));
  std::optional<std::string> laid = wrap_memo("the radio does not transmit on channel two at all", 75, 25);
  ASSERT_TRUE(laid);
  // "the radio does not" takes 18 characters; a blank and "transmit" would make it 27, over the 25
  // of a line, so the word moves down.
  EXPECT_EQ(laid->substr(0, 25), "the radio does not       ");
  EXPECT_EQ(laid->substr(25, 25), "transmit on channel two  ");
  EXPECT_EQ(laid->substr(50, 25), "at all                   ");
  // Reading back turns the padding at a line's end into a single blank between words.
  EXPECT_EQ(memo_text(std::span(reinterpret_cast<const std::uint8_t*>(laid->data()), laid->size()), 25),
            "the radio does not transmit on channel two at all");
  // A word longer than a line is cut at the line's end.
  laid = wrap_memo(std::string(30, 'x'), 75, 25);
  ASSERT_TRUE(laid);
  EXPECT_EQ(laid->substr(0, 30), std::string(25, 'x') + "xxxxx");
  // The text has 69 characters, fewer than 75, but each 20-letter word needs its own line, and the
  // third has no room for the last word: 20 + 1 + 6 is 27.
  EXPECT_FALSE(
      wrap_memo(std::string(20, 'a') + " " + std::string(20, 'b') + " " + std::string(20, 'c') + " dddddd", 75, 25));
  EXPECT_TRUE(wrap_memo(std::string(75, 'z'), 75, 25));
  EXPECT_FALSE(wrap_memo(std::string(76, 'z'), 75, 25));
}

TEST(KelvanoDbFields, ALineEndInTheMemoStartsItsNextLine) {
  const std::string full(25, 'f');
  const struct {
    std::string text;
    std::optional<std::string> laid;  // the three lines, each cut to its text
  } cases[] = {
      {"no power\nfuse replaced", "no power|fuse replaced|"},
      {"a\n\nb", "a||b"},                                   // an empty line is kept
      {"one\ntwo\n", "one|two|"},                            // a line end at the end adds nothing
      {full + "\nnext", full + "|next|"},                      // a full line ends by itself
      {"the radio does not transmit\nok", "the radio does not|transmit|ok"},
      {"a\nb\nc\nd", std::nullopt},                          // four lines do not fit
      {"the radio does not transmit\non\nchannel", std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<std::string> laid = wrap_memo(c.text, 75, 25);
    if (!c.laid) {
      EXPECT_FALSE(laid) << c.text;
      continue;
    }
    ASSERT_TRUE(laid) << c.text;
    std::string lines;
    for (std::size_t at = 0; at < 75; at += 25) {
      std::string line = laid->substr(at, 25);
      // In a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
      // erased; an empty memo line thus shows as nothing between two bars.
      line.erase(line.find_last_not_of(' ') + 1);
      lines += (at == 0 ? "" : "|") + line;
    }
    EXPECT_EQ(lines, *c.laid) << c.text;
  }
  std::string bad;
  // CR LF, a lone CR and a lone LF each become one line end. When the text is refused, the reason
  // is left in `bad`.
  EXPECT_EQ(code_page_lines("a\r\nb\rc\nd", bad), "a\nb\nc\nd");
  EXPECT_FALSE(code_page_lines("a\tb", bad));
  EXPECT_EQ(bad, "a control character");
}

TEST(KelvanoDbFields, EntryRulesFollowTheForms) {
  // Fields are found by the bare name or with the file's prefix, as in REP:SER_NUM.
  EXPECT_TRUE(entry_rule(*kRepairsFile.find_field("CHECK_NUM")).upper_case);
  EXPECT_TRUE(entry_rule(*kRepairsFile.find_field("REP:SER_NUM")).upper_case);
  EXPECT_FALSE(entry_rule(*kRepairsFile.find_field("INVOICE")).upper_case);
  EXPECT_TRUE(entry_rule(*kRepairsFile.find_field("DATE")).required);
  EXPECT_EQ(entry_rule(*kRepairsFile.find_field("WARANTY")).choices.size(), 2u);
  EXPECT_EQ(entry_rule(*kRepairsFile.find_field("COST")).integer_digits, 4);
}

}  // namespace
}  // namespace kelvano::db

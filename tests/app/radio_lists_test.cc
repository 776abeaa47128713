// The radio lists run in the program: the locator, the repair shop order, and the page after the
// radio form added, changed or deleted a radio (the form a stand-in that writes what the test says).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::DataFile;
using testing::PcKey;
using testing::Record;

constexpr int kFirstRow = 7;
constexpr int kPageRows = 15;
constexpr int kBar = 0x71;

class RadioListTest : public testing::ListProgramTest {
 protected:
  static std::string two_digits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }
  // Radios with makes "M00", "M01", ... and serial numbers "S00", "S01", ... (fewer than 100)
  void add_makes(int count) {
    for (int n = 0; n < count; ++n) add_radio("M" + two_digits(n), "S" + two_digits(n), "D-1");
  }
  // The makes the list shows (SHO_MAKE), and the row the bar stands on.
  std::vector<std::string> makes(const std::string& name) { return rows(name, kFirstRow, 5, 10, kPageRows); }
  int bar(const std::string& name) { return bar_row(name, kFirstRow, 4, kPageRows, kBar); }
  std::vector<std::string> makes_on_file() {
    std::vector<std::string> found;
    for (const Record& radio : records(DataFile::kRadio)) found.push_back(radio.at("MAKE"));
    std::sort(found.begin(), found.end());
    return found;
  }
  std::vector<std::string> expected_makes(int count, std::vector<std::string> extra = {}) {
    for (int n = 0; n < count; ++n) extra.push_back("M" + two_digits(n));
    std::sort(extra.begin(), extra.end());
    return extra;
  }
};

// A then 1: the page that starts at the first serial number A or greater, then A1 or greater.
TEST_F(RadioListTest, TypingAThenOneFindsTheFirstSerialNumberFromA1) {
  for (const char* serial : {"1000", "A0", "A05", "A1", "A10", "A2"}) add_radio("MAKE", serial);
  for (int n = 0; n < 20; ++n) add_radio("MAKE", "B" + two_digits(n));
  keys.type("A").snapshot("a").type("1").snapshot("sho_ser_num_a1").press(PcKey::kEsc);
  run_list(Proc::SHO_SER_NUM);
  EXPECT_EQ(rows("a", kFirstRow, 4, 20, 4), (std::vector<std::string>{"A0", "A05", "A1", "A10"}));
  EXPECT_EQ(rows("sho_ser_num_a1", kFirstRow, 4, 20, 4), (std::vector<std::string>{"A1", "A10", "A2", "B00"}));
  EXPECT_EQ(cells("sho_ser_num_a1", 4, 35, 3), "A1 ");
  expect_golden("sho_ser_num_a1");
}

TEST_F(RadioListTest, TwentyCharactersFillTheLocatorAndATwentyFirstIsIgnored) {
  add_radio("MAKE", "ABCDEFGHIJKLMNOPQRST");
  add_radio("MAKE", "ABCDEFGHIJKLMNOPQRSZ");
  keys.type("ABCDEFGHIJKLMNOPQRSTU").snapshot("typed").press(PcKey::kEsc);
  run_list(Proc::SHO_SER_NUM);
  EXPECT_EQ(cells("typed", 4, 35, 21), "ABCDEFGHIJKLMNOPQRST ");
  EXPECT_EQ(rows("typed", kFirstRow, 4, 20, 2), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSZ"}));
}

TEST_F(RadioListTest, ARadioWithABlankRepairShopComesFirst) {
  add_radio("MAKE", "S1", "", {{"SER_BY", "ACME"}});
  add_radio("MAKE", "S2", "", {{"SER_BY", ""}});
  add_radio("MAKE", "S3", "", {{"SER_BY", "ZENITH"}});
  keys.snapshot("shops").press(PcKey::kEsc);
  run_list(Proc::SHO_SER_BY);
  EXPECT_EQ(rows("shops", kFirstRow, 3, 15, 3), (std::vector<std::string>{"", "ACME", "ZENITH"}));
  EXPECT_EQ(rows("shops", kFirstRow, 41, 20, 3), (std::vector<std::string>{"S2", "S1", "S3"}));
}

TEST_F(RadioListTest, DelRebuildsThePageFromItsFirstRadioWithTheBarOnTheSameRow) {
  add_makes(40);
  stand_in(Proc::UPD_RADIO, DataFile::kRadio, deletes(DataFile::kRadio));
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kPageDown).press(PcKey::kDelete).snapshot("deleted");
  keys.press(PcKey::kEsc);
  run_list(Proc::SHO_MAKE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_DELETE);
  EXPECT_EQ(calls[0].record.at("MAKE"), "M17");
  // PgDn showed M15 to M29 with the bar still on row 3: M17.
  EXPECT_EQ(makes("deleted")[0], "M15");
  EXPECT_EQ(makes("deleted")[2], "M18");
  EXPECT_EQ(makes("deleted")[14], "M30");
  EXPECT_EQ(bar("deleted"), 3);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  std::vector<std::string> left = expected_makes(40);
  left.erase(left.begin() + 17);
  EXPECT_EQ(makes_on_file(), left);
}

TEST_F(RadioListTest, InsShowsThePageThatStartsAtTheNewRadioWithTheBarOnIt) {
  add_makes(30);
  stand_in(Proc::UPD_RADIO, DataFile::kRadio, adds(DataFile::kRadio, {{"MAKE", "M10A"}, {"SER_NUM", "NEW"}}));
  keys.press(PcKey::kDown).press(PcKey::kInsert).snapshot("sho_make_added").press(PcKey::kEsc);
  run_list(Proc::SHO_MAKE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(calls[0].record.at("MAKE"), "");
  EXPECT_EQ(makes("sho_make_added")[0], "M10A");
  EXPECT_EQ(makes("sho_make_added")[1], "M11");
  EXPECT_EQ(bar("sho_make_added"), 1);
  expect_golden("sho_make_added");
  EXPECT_EQ(faults(), std::vector<std::string>{});
  EXPECT_EQ(makes_on_file(), expected_makes(30, {"M10A"}));
}

TEST_F(RadioListTest, AChangedMakeShowsThePageThatStartsAtTheRadiosNewPlace) {
  add_makes(40);
  stand_in(Proc::UPD_RADIO, DataFile::kRadio, changes(DataFile::kRadio, {{"MAKE", "M20X"}}));
  keys.press(PcKey::kEnter).snapshot("changed").press(PcKey::kEsc);
  run_list(Proc::SHO_MAKE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_CHANGE);
  EXPECT_EQ(calls[0].record.at("MAKE"), "M00");
  EXPECT_EQ(makes("changed")[0], "M20X");
  EXPECT_EQ(makes("changed")[1], "M21");
  EXPECT_EQ(bar("changed"), 1);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  std::vector<std::string> expected = expected_makes(40, {"M20X"});
  expected.erase(std::find(expected.begin(), expected.end(), "M00"));
  EXPECT_EQ(makes_on_file(), expected);
}

// An abandoned form (the request comes back unchanged) ends the list at once: no key is waited for.
TEST_F(RadioListTest, AnEmptyFileCallsTheFormAtOnceAndAnAbandonedFormEndsTheList) {
  stand_in(Proc::UPD_RADIO, DataFile::kRadio);
  EXPECT_EQ(run_list(Proc::SHO_MAKE), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(keys.reads, 0);
  EXPECT_TRUE(records(DataFile::kRadio).empty());
}

// 9999.99 fills the seven positions of the price column; the file holds up to 99999.99, and a
// price that does not fit the picture shows as asterisks in every position.
TEST_F(RadioListTest, APriceOf9999_99FillsItsColumnAndALargerOneShowsAsAsterisks) {
  add(DataFile::kRadio, {{"MAKE", "A"}, {"SER_NUM", "1"}, {"PRICE", "9999.99"}});
  add(DataFile::kRadio, {{"MAKE", "B"}, {"SER_NUM", "2"}}, {{"PRICE", "12345"}});
  add(DataFile::kRadio, {{"MAKE", "C"}, {"SER_NUM", "3"}, {"PRICE", "12.5"}});
  keys.snapshot("prices").press(PcKey::kEsc);
  run_list(Proc::SHO_MAKE);
  EXPECT_EQ(cells("prices", kFirstRow, 63, 9), " 9999.99 ");
  EXPECT_EQ(cells("prices", kFirstRow + 1, 63, 9), " ******* ");
  EXPECT_EQ(cells("prices", kFirstRow + 2, 63, 9), "   12.50 ");
}

}  // namespace
}  // namespace kelvano

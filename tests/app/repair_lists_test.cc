// The repair lists run in the program: the date locator of SHO_DATE.
#include <gtest/gtest.h>

#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::PcKey;

constexpr int kFirstRow = 7;
constexpr int kPageRows = 15;

class RepairListTest : public testing::ListProgramTest {
 protected:
  // Repairs on the 1st and the 15th of January to October 1990.
  void add_dates() {
    for (int month = 1; month <= 10; ++month) {
      for (const char* day : {"01", "15"}) {
        const std::string date = std::to_string(month) + "/" + day + "/90";
        add_repair(date, "I" + date, "S", "D");
      }
    }
  }
  std::vector<std::string> dates(const std::string& name) { return rows(name, kFirstRow, 3, 8, kPageRows); }
};

// The typed date is read through the date picture: the page starts at the first repair whose stored
// date text is equal or greater (months 1 to 9 are stored with a leading blank).
TEST_F(RepairListTest, ADateTypedIntoTheLocatorFindsTheFirstRepairFromThatDate) {
  add_dates();
  keys.type("3/03/90").snapshot("sho_date_located").press(PcKey::kEsc);
  run_list(Proc::SHO_DATE);
  const std::vector<std::string> shown = dates("sho_date_located");
  EXPECT_EQ(shown.front(), " 3/15/90");
  EXPECT_EQ(shown.back(), "10/15/90");
  EXPECT_EQ(cells("sho_date_located", 4, 41, 8), "3/03/90 ");
  expect_golden("sho_date_located");
}

TEST_F(RepairListTest, TheDateLocatorTakesEightCharactersAtMost) {
  add_dates();
  keys.type("10/01/905").snapshot("typed").press(PcKey::kEsc);
  run_list(Proc::SHO_DATE);
  EXPECT_EQ(cells("typed", 4, 41, 9), "10/01/90 ");
  // Only one repair follows 10/01/90: the page is the last one, the bar on 10/01/90.
  EXPECT_EQ(dates("typed").back(), "10/15/90");
  EXPECT_EQ(bar_row("typed", kFirstRow, 2, kPageRows, 0x71), kPageRows - 1);
}

}  // namespace
}  // namespace kelvano

// The neighbour links of menu layouts as the application's menus and forms use them, and the
// limits of the distance pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_choice_links.h"

namespace qvx::screen {
namespace {

ChoiceEntry spot(int row, int column, const std::string& text) {
  ChoiceEntry choice;
  choice.row = row;
  choice.column = column;
  choice.width = static_cast<int>(text.size());
  return choice;
}

// The main menu's items: one per line on every second row, each centred in the frame.
std::vector<ChoiceEntry> main_menu() {
  return {spot(7, 32, "Show Radio By Make"),        spot(9, 27, "Show Radio By Serial Number"),
          spot(11, 28, "Show Radio By Dept. Number"), spot(13, 29, "Show Radio By Assignment"),
          spot(15, 28, "Show Radio By Repair Shop"),  spot(17, 34, "Print Reports"),
          spot(19, 34, "Repair Records"),             spot(21, 39, "Quit")};
}

TEST(MenuLinksTest, DownAndUpWalkAColumnOfCentredItemsInOrder) {
  for (bool wrap : {false, true}) {
    std::vector<ChoiceEntry> choices = main_menu();
    link_choices(choices, wrap);
    const int last = static_cast<int>(choices.size()) - 1;
    for (int i = 0; i < last; ++i) {
      EXPECT_EQ(choices[static_cast<std::size_t>(i)].down, i + 1) << "item " << i + 1;
      EXPECT_EQ(choices[static_cast<std::size_t>(i + 1)].up, i) << "item " << i + 2;
    }
    EXPECT_EQ(choices[static_cast<std::size_t>(last)].down, wrap ? 0 : -1);
    EXPECT_EQ(choices[0].up, wrap ? last : -1);
  }
}

TEST(MenuLinksTest, ChoicesAloneOnTheirRowsLinkSidewaysByDistance) {
  std::vector<ChoiceEntry> choices = main_menu();
  link_choices(choices, false);
  // From "Show Radio By Make" (row 7, column 32): further left, the item below is nearest
  // (d = 6^2 + 5^2); further right, "Print Reports" (d = 32^2 + 2^2) beats "Quit" (d = 44^2 + 7^2).
  EXPECT_EQ(choices[0].left, 1);
  EXPECT_EQ(choices[0].right, 5);
  // "Show Radio By Serial Number" stands furthest left: its left link is the nearest of all, the
  // item below (d = 6^2 + 1^2) rather than the one above (d = 6^2 + 5^2).
  EXPECT_EQ(choices[1].left, 2);
}

TEST(MenuLinksTest, ChoicesOnOneRowWrapSidewaysAndHaveNoUpOrDown) {
  // The radio's status field.
  std::vector<ChoiceEntry> choices = {spot(13, 31, "In"), spot(13, 36, "Out"), spot(13, 42, "Down")};
  link_choices(choices, true);
  EXPECT_EQ(choices[0].right, 1);
  EXPECT_EQ(choices[2].right, 0);
  EXPECT_EQ(choices[0].left, 2);
  EXPECT_EQ(choices[1].left, 0);
  for (const ChoiceEntry& choice : choices) {
    EXPECT_EQ(choice.up, -1);
    EXPECT_EQ(choice.down, -1);
  }
}

TEST(MenuLinksTest, TheDistancePassIgnoresChoicesTooFarAway) {
  // Rows 1 and 25, columns 1 and 71: d = (24 x 80 div 25)^2 + 70^2 = 5776 + 4900, above 9999.
  std::vector<ChoiceEntry> choices = {spot(1, 1, "Top"), spot(25, 71, "Bottom")};
  link_choices(choices, false);
  EXPECT_EQ(choices[0].down, -1);
  EXPECT_EQ(choices[1].up, -1);
  // Left and right fall back on the nearest choice of all, however far.
  EXPECT_EQ(choices[0].right, 1);
  EXPECT_EQ(choices[0].left, 1);
  EXPECT_EQ(choices[1].left, 0);
  // Closer (column 61: d = 5776 + 3600) the pass links them.
  std::vector<ChoiceEntry> near = {spot(1, 1, "Top"), spot(25, 61, "Bottom")};
  link_choices(near, false);
  EXPECT_EQ(near[0].down, 1);
  EXPECT_EQ(near[1].up, 0);
}

}  // namespace
}  // namespace qvx::screen

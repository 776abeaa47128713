/*
 * Checks how link_choices connects the choices of a menu for the arrow keys. From row, column and
 * width it gives each choice the index of its neighbour in four directions, or -1 where there is
 * none. The flag lets up and down wrap around; left and right wrap without it.
 */
#include "screen/screen_choice_links.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvx::screen {
namespace {

// Sets the geometry alone; the links are left for link_choices to fill.
ChoiceEntry at(int row, int column, int width) {
  ChoiceEntry choice;
  choice.row = row;
  choice.column = column;
  choice.width = width;
  return choice;
}

// Four choices in a 2 x 2 block: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
std::vector<ChoiceEntry> block() { return {at(5, 10, 6), at(5, 30, 6), at(7, 10, 6), at(7, 30, 6)}; }

TEST(ChoiceLinksTest, ABlockOfFourWrapsWithinRowsAndByTheFlagUpAndDown) {
  std::vector<ChoiceEntry> choices = block();
  link_choices(choices, false);
  EXPECT_EQ(choices[1].right, 0) << "right from the top-right wraps to the top-left";
  EXPECT_EQ(choices[0].left, 1);
  EXPECT_EQ(choices[0].down, 2);
  EXPECT_EQ(choices[3].up, 1);
  EXPECT_EQ(choices[2].down, -1) << "without wrap the field is left";
  EXPECT_EQ(choices[0].up, -1);
  std::vector<ChoiceEntry> wrapping = block();
  link_choices(wrapping, true);
  EXPECT_EQ(wrapping[2].down, 0) << "with wrap: the topmost choice above";
  EXPECT_EQ(wrapping[1].up, 3) << "with wrap: the bottom-most choice below";
}

// Choice 2 covers columns 32 to 35 and overlaps neither choice above. By the sum in the last
// check, choice 1 is at 9 + 64 = 73 and choice 0 at 9 + 484 = 493, so up leads to 1.
TEST(ChoiceLinksTest, UpWithoutAnOverlappingChoiceTakesTheNearestByDistance) {
  std::vector<ChoiceEntry> choices = {at(5, 10, 4), at(5, 40, 4), at(6, 32, 4)};
  link_choices(choices, false);
  EXPECT_EQ(choices[2].up, 1);
  EXPECT_EQ(choices[2].left, 0) << "a missing left link: the nearest choice further left";
  EXPECT_EQ(choices[2].right, 1) << "a missing right link: the nearest choice further right";
  EXPECT_EQ(choices[0].down, 2) << "d = 3^2 + 22^2 is below 9999";
}

// The candidates start at columns 15 and 25, both 5 away from 20 and two rows off, so distance
// can't decide.
TEST(ChoiceLinksTest, TiesGoToTheNearerColumnThenToThePreferredSide) {
  std::vector<ChoiceEntry> choices = {at(10, 20, 10), at(12, 15, 10), at(12, 25, 10), at(8, 15, 10), at(8, 25, 10)};
  link_choices(choices, false);
  EXPECT_EQ(choices[0].down, 2) << "equal distances: down prefers the right";
  EXPECT_EQ(choices[0].up, 3) << "equal distances: up prefers the left";
}

// Even with wrapping on, up and down don't lead back to the same choice.
TEST(ChoiceLinksTest, ALoneChoiceLinksLeftAndRightToItself) {
  std::vector<ChoiceEntry> choices = {at(3, 3, 5)};
  link_choices(choices, true);
  EXPECT_EQ(choices[0].left, 0);
  EXPECT_EQ(choices[0].right, 0);
  EXPECT_EQ(choices[0].up, -1);
  EXPECT_EQ(choices[0].down, -1);
}

}  // namespace
}  // namespace qvx::screen

// The program as a whole: start-up in an empty directory, the title screen and the way out of it,
// and a procedure replaced by a stand-in.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/program_harness.h"

namespace kelvano {
namespace {

class ProgramStartTest : public testing::ProgramTest {};

TEST_F(ProgramStartTest, EscOnTheTitleEndsTheProgramWithZero) {
  keys.snapshot("title").press(testing::PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden("title");
}

TEST_F(ProgramStartTest, TheScriptRunningOutEndsTheProgramThroughItsExitRoutines) {
  keys.press(testing::PcKey::kEnter).snapshot("main_menu");
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(keys.ran_out);
  EXPECT_TRUE(std::filesystem::exists(directory.file("RADIO.DAT")));
  expect_golden("main_menu", "main_menu_1");
}

TEST_F(ProgramStartTest, AStandInRunsInPlaceOfItsProcedure) {
  int calls = 0;
  program.stand_in(Proc::SHO_MAKE, [&](Kit& kit) {
    ++calls;
    EXPECT_EQ(kit.request(), REQ_CHANGE);
  });
  keys.press(testing::PcKey::kEnter).press(testing::PcKey::kEnter).snapshot("back").press(testing::PcKey::kEsc);
  run();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kelvano

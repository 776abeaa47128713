// The title screen and the four menus driven by keys: golden screens with the highlight on each
// item, and the ways back: Esc and Ctrl-Esc from a menu or from a procedure a menu called, "Quit"
// with the request code still set or cleared, and other keys on the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/keyboard_wait.h"
#include "tests/app/program_harness.h"

namespace kelvano {
namespace {

using testing::kModCtrl;
using testing::PcKey;

class MenusTest : public testing::ProgramTest {
 protected:
  // From the title into a menu: Enter for the main menu, then Down to the item and Enter.
  void go_to(const std::vector<int>& items) {
    keys.press(PcKey::kEnter);
    for (int item : items) {
      for (int i = 1; i < item; ++i) keys.press(PcKey::kDown);
      keys.press(PcKey::kEnter);
    }
  }
  void ctrl_esc() { keys.press(PcKey::kEsc, kModCtrl); }
  // A stand-in for `proc` that reads one key, as a list left with that key does; the calls are counted.
  void reads_a_key(Proc proc) {
    program.stand_in(proc, [this](Kit& kit) {
      ++stand_in_calls;
      qvx::screen::key_read(kit.runtime);
    });
  }
  int stand_in_calls = 0;
};

struct MenuCase {
  const char* name;
  std::vector<int> path;  // the items chosen from the main menu on
  int items;
};

TEST_F(MenusTest, EachMenuWithTheHighlightOnEachItem) {
  const MenuCase menus[] = {
      {"main_menu", {}, 8}, {"reports_menu", {6}, 6}, {"repair_menu", {7}, 8}, {"history_menu", {7, 6}, 3}};
  for (const MenuCase& menu : menus) {
    testing::ProgramRun run;
    run.keys.press(PcKey::kEnter);
    for (int item : menu.path) {
      for (int i = 1; i < item; ++i) run.keys.press(PcKey::kDown);
      run.keys.press(PcKey::kEnter);
    }
    for (int item = 1; item <= menu.items; ++item) {
      if (item > 1) run.keys.press(PcKey::kDown);
      run.keys.snapshot(std::string(menu.name) + "_" + std::to_string(item));
    }
    run.run();
    for (const auto& [name, cells] : run.keys.snapshots) keys.snapshots[name] = cells;
    for (int item = 1; item <= menu.items; ++item) expect_golden(std::string(menu.name) + "_" + std::to_string(item));
  }
}

TEST_F(MenusTest, TheTitleBeepsAtOtherKeysAndStaysUntilEnter) {
  keys.press(PcKey::kChar, 0, 'x').press(PcKey::kFunction, 0, 5).press(PcKey::kDown).snapshot("still_title");
  keys.press(PcKey::kEnter).snapshot("menu").press(PcKey::kEsc);
  keys.snapshot("title_again").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(display.beeps, 3);
  expect_golden("still_title", "title");
  expect_golden("menu", "main_menu_1");
  expect_golden("title_again", "title");
}

TEST_F(MenusTest, CtrlEscLeavesEveryMenuUpToTheTitleAndEndsTheProgramThere) {
  const std::vector<std::vector<int>> paths = {{}, {6}, {7}, {7, 6}};
  for (const std::vector<int>& path : paths) {
    go_to(path);
    ctrl_esc();
    keys.snapshot("title_" + std::to_string(path.size()) + "_" + std::to_string(path.empty() ? 0 : path[0]));
  }
  ctrl_esc();
  keys.press(PcKey::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(keys.pending(), 1u);
  for (const auto& [name, cells] : keys.snapshots) expect_golden(name, "title");
}

TEST_F(MenusTest, QuitShowsTheTitleAgainWhileTheRequestIsSet) {
  go_to({8});
  keys.snapshot("title");
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  expect_golden("title");
}

TEST_F(MenusTest, QuitAfterTheRequestWasClearedEndsTheProgram) {
  // A report that completed its date window clears the request code.
  program.stand_in(Proc::RPT_MAKE, [](Kit& kit) { kit.set_request(REQ_DONE); });
  go_to({6, 1});
  keys.snapshot("reports_again");
  for (int i = 1; i < 6; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter).snapshot("main_again");  // "Quit" of the reports menu
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kEnter);  // "Quit" of the main menu
  keys.press(PcKey::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(keys.pending(), 1u);
  expect_golden("main_again", "main_menu_6");
  expect_golden("reports_again", "reports_menu_1");
}

// Esc or Ctrl-Esc that a procedure leaves behind make each menu return in turn, up to the title.
TEST_F(MenusTest, AProcedureLeftWithEscOrCtrlEscLeadsBackToTheTitle) {
  reads_a_key(Proc::HIST_DN);
  reads_a_key(Proc::SHO_SER_NUM);
  go_to({7, 6, 1});
  keys.press(PcKey::kEsc).snapshot("after_esc");
  keys.press(PcKey::kEnter).snapshot("menu");
  keys.press(PcKey::kDown).press(PcKey::kEnter);  // the main menu's item 2
  ctrl_esc();
  keys.snapshot("after_ctrl_esc").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(stand_in_calls, 2);
  expect_golden("after_esc", "title");
  expect_golden("menu", "main_menu_1");
  expect_golden("after_ctrl_esc", "title");
}

TEST_F(MenusTest, AProcedureEndingWithAnotherKeyBringsBackItsMenuOnTheSameItem) {
  reads_a_key(Proc::SHO_DEPT_NUM);
  program.stand_in(Proc::REPAIR_RPT, [](Kit&) {});  // prints to the end without a key
  go_to({3});
  keys.press(PcKey::kPageDown).snapshot("main_again");
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kDown);
  keys.press(PcKey::kEnter);  // item 7: the repair records menu
  for (int i = 1; i < 7; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter).snapshot("repair_again");
  EXPECT_EQ(run(), 255);
  EXPECT_TRUE(keys.ran_out);
  expect_golden("main_again", "main_menu_3");
  expect_golden("repair_again", "repair_menu_7");
}

TEST_F(MenusTest, CtrlEnterCompletesTheTitleIntoTheMainMenuAndTakesTheHighlightedItem) {
  keys.press(PcKey::kEnter, kModCtrl).snapshot("menu");
  for (int i = 1; i < 6; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter, kModCtrl).snapshot("reports");
  EXPECT_EQ(run(), 255);
  expect_golden("menu", "main_menu_1");
  expect_golden("reports", "reports_menu_1");
}

}  // namespace
}  // namespace kelvano

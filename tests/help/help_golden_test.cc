// Golden screens of help windows from the application's compiled help file.
#include <gtest/gtest.h>

#include <filesystem>

#include "help/help_file.h"
#include "help/help_window.h"
#include "tests/screen/screen_test_support.h"

namespace qvx::screen {
namespace {

class HelpGoldenTest : public testing::ScreenTest {
 protected:
  HelpGoldenTest() {
    std::filesystem::copy_file(KELVANO_HELP_FILE, scratch.file("KELVANO.HLP"));
    help_name(runtime, scratch.file("KELVANO.HLP"));
  }

  // Shows help for `topic` asked for at the area (row, column, width) over the pattern, leaves it
  // with Esc, and puts what the display showed while help waited on the screen.
  void show_help_at(int row, int column, int width, const char* topic) {
    fill_pattern();
    host.keyboard.push(0x011B);  // Esc
    help_show(runtime, row, column, width, topic);
    ASSERT_EQ(host.keyboard.pending(), 0u);
    host.screen = host.display.shown;
  }
};

TEST_F(HelpGoldenTest, TheMakeFieldsHelpBelowTheField) {
  show_help_at(5, 25, 10, "MAKE");
  expect_golden("help_make");
}

TEST_F(HelpGoldenTest, TheMenusHelpAboveAMenuChoiceNearTheBottom) {
  show_help_at(21, 39, 4, "MENU");
  expect_golden("help_menu");
}

}  // namespace
}  // namespace qvx::screen

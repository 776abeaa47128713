// The kelvano program in a real terminal, on sample data in a directory of its own: the title, the
// main menu and each menu opened and left with its last item, help beside the program, and the
// terminal given back when Esc on the title ends the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace kelvano::e2e {
namespace {

class KelvanoE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvano-e2e-data-XXXXXX").string();
    directory = mkdtemp(pattern.data());
    int status = -1;
    run_program({KELVANO_DB_PROGRAM, "-d", directory, "sample", "--radios", "30", "--repairs", "60"}, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    session = std::make_unique<TmuxSession>("cd " + shell_quoted(directory) + " && " +
                                            shell_quoted(KELVANO_PROGRAM) + "; echo exit=$?; sleep 600");
    ASSERT_TRUE(session->started());
  }
  void TearDown() override {
    session.reset();
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
  }

  void expect_text(const std::string& text) {
    std::string screen;
    EXPECT_TRUE(session->wait_for_text(text, &screen)) << "waiting for: " << text << "\n" << screen;
  }
  void expect_gone(const std::string& text) {
    std::string screen;
    EXPECT_TRUE(session->wait_until([&](const std::string& shown) { return shown.find(text) == std::string::npos; },
                                    &screen))
        << "waiting for this to go: " << text << "\n" << screen;
  }
  // Down `count` times, then Enter.
  void choose(int count) {
    for (int i = 0; i < count; ++i) session->send_keys({"Down"});
    session->send_keys({"Enter"});
  }

  std::string directory;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(KelvanoE2eTest, EveryMenuOpensAndClosesAndEscOnTheTitleGivesTheTerminalBack) {
  expect_text("RADIO  VANTOR");
  expect_text("Press [ENTER] to Continue");
  session->send_keys({"Enter"});
  expect_text("Radio Maintenance Tracking");
  session->send_keys({"F1"});  // the help file beside the program: the menus' topic
  expect_text("Choose what you want to do from this menu.");
  session->send_keys({"Escape"});  // a lone Esc: the next key must not follow it at once (Alt)
  expect_gone("Choose what you want to do from this menu.");
  choose(5);  // "Print Reports"
  expect_text("Menu of Reports");
  expect_text("Print Radio By Assigment");
  choose(5);  // "Quit"
  expect_text("Show Radio By Make");
  choose(1);  // "Repair Records"
  expect_text("Repair Records Menu");
  expect_text("Repair History of a Radio");
  choose(5);  // "History"
  expect_text("History Menu");
  choose(2);  // "Return to Previous Menu"
  expect_text("Show Repairs by Date");
  choose(2);  // "Return to Previous Menu"
  expect_text("Show Radio By Make");
  choose(1);  // "Quit"
  expect_text("RADIO  VANTOR");
  session->send_keys({"Escape"});
  expect_text("exit=0");
  EXPECT_TRUE(session->wait_for_format("#{alternate_on}", "0"));
  EXPECT_TRUE(session->wait_for_format("#{cursor_flag}", "1"));
}

}  // namespace
}  // namespace kelvano::e2e

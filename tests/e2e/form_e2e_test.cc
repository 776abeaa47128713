// The field-entry form in a real terminal: keys typed through tmux, the screen read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kelvano::e2e {
namespace {

class FormE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  void start(const std::string& arguments = "") {
    session = std::make_unique<TmuxSession>(shell_quoted(KELVANO_FORM_PROGRAM) + " " + arguments +
                                            "; echo exit=$?; sleep 600");
    ASSERT_TRUE(session->started());
    expect_text("FIELD 1 KEYCODE 0000");  // the control point gave the program control first
  }

  void expect_text(const std::string& text) {
    std::string screen;
    EXPECT_TRUE(session->wait_for_text(text, &screen)) << "waiting for: " << text << "\n" << screen;
  }

  // Row `row` (1-based) of the screen.
  std::string row(int row) {
    const std::string screen = session->screen();
    std::size_t start = 0;
    for (int n = 1; n < row; ++n) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
  }

  std::unique_ptr<TmuxSession> session;
};

TEST_F(FormE2eTest, FieldsTypedAndSavedWithCtrlEnter) {
  start();
  session->send_keys({"radio", "Enter"});
  expect_text("FIELD 2 KEYCODE 0101");
  EXPECT_NE(row(4).find("RADIO"), std::string::npos) << row(4);
  session->send_keys({"123456", "Enter"});  // the full integer part goes on in the decimals
  expect_text("PRICE [1234.56]");
  session->send_keys({"011590", "Enter"});
  expect_text("DATE [ 1/15/90]");
  EXPECT_NE(row(6).find(" 1/15/90"), std::string::npos) << row(6);
  session->send_keys({"hello big world"});
  session->send_bytes("\n");  // Ctrl-J: the terminal's Ctrl-Enter
  expect_text("SAVED");
  expect_text("NOTES [hello big world");
  EXPECT_NE(row(21).find("NAME [RADIO       ]"), std::string::npos) << row(21);
}

TEST_F(FormE2eTest, CompleteModeStopsAtTheRequiredBlankName) {
  start();
  session->send_bytes("\n");
  expect_text("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588");  // the flash
  session->send_keys({"x"});  // used up by the flash
  session->send_keys({"ok", "Enter"});
  expect_text("STOPPED AT FIELD 2");
  expect_text("NAME [OK          ]");
}

TEST_F(FormE2eTest, ExitKeyKeepsTheTypedTextOutOfTheVariable) {
  start();
  session->send_keys({"abc"});
  session->send_bytes("\x1e\x1b");  // Ctrl-^ then Esc: Ctrl-Esc, the other exit key
  expect_text("KEYCODE 0117");
  expect_text("NAME [            ]");
  EXPECT_NE(row(4).find("ABC"), std::string::npos) << row(4);
  session->send_keys({"Up"});      // from the price back to the name
  session->send_keys({"Escape"});  // unchanged: back to the control point, which ends the form
  expect_text("exit=0");
}

TEST_F(FormE2eTest, BlankedScreenComesBackOnAKeyThatIsThrownAway) {
  start("--blank-ticks=36");  // two seconds
  std::string screen;
  EXPECT_TRUE(session->wait_until([](const std::string& shown) { return shown.find("Name:") == std::string::npos; },
                                  &screen))
      << screen;
  session->send_keys({"q"});
  expect_text("Name:");
  EXPECT_EQ(row(4).find('Q'), std::string::npos) << row(4);  // the key that woke the screen was thrown away
}

TEST_F(FormE2eTest, EscInTheFirstFieldGivesControlAtTheControlPoint) {
  start();
  session->send_keys({"Escape"});
  expect_text("exit=0");
}

}  // namespace
}  // namespace kelvano::e2e

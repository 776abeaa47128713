// Journeys through the whole program in a real terminal (tmux), typed in each key dialect, on the
// demonstration's data and on an empty directory; after each, the program's exit status and a
// check of the files it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/key_dialect.h"
#include "tests/e2e/tmux_session.h"

namespace kelvano::e2e {
namespace {

namespace fs = std::filesystem;

enum class Data { kDemonstration, kEmpty };

class JourneyTest : public testing::TestWithParam<std::tuple<Dialect, Data>> {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (fs::temp_directory_path() / "kelvano-journey-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    if (std::get<Data>(GetParam()) == Data::kDemonstration) {
      int status = -1;
      run_program({KELVANO_DB_PROGRAM, "-d", directory_, "sample", "--radios", "40", "--repairs", "120"}, &status);
      ASSERT_EQ(status, 0) << "sample data";
    }
    session_ = std::make_unique<TmuxSession>(
        "cd " + shell_quoted(directory_) + " && " + shell_quoted(KELVANO_PROGRAM) + "; echo exit=$?; sleep 600", 80,
        25, std::vector<std::string>{"QVXPRN=" + printed()});
    ASSERT_TRUE(session_->started());
    expect("Radio Maintenance Database");
    expect("Press [ENTER] to Continue");
  }

  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!directory_.empty()) fs::remove_all(directory_, ignored);
  }

  Dialect dialect() const { return std::get<Dialect>(GetParam()); }
  std::string printed() const { return directory_ + "/printed.txt"; }

  // After a failed step the rest of the journey is skipped: every later wait would only time out.
  void press(Key key, int times = 1) {
    if (HasFatalFailure()) return;
    for (int i = 0; i < times; ++i) session_->send_bytes(key_bytes(dialect(), key));
  }
  void type(std::string_view text) {
    if (!HasFatalFailure()) session_->send_bytes(text_bytes(dialect(), text));
  }

  // Waits until the screen shows `text`.
  void expect(const std::string& text) {
    if (HasFatalFailure()) return;
    std::string screen;
    ASSERT_TRUE(session_->wait_for_text(text, &screen)) << "waiting for: " << text << "\n" << screen;
  }
  // Waits until the screen no longer shows `text`.
  void expect_gone(const std::string& text) {
    if (HasFatalFailure()) return;
    std::string screen;
    ASSERT_TRUE(session_->wait_until([&](const std::string& s) { return s.find(text) == std::string::npos; }, &screen))
        << "still shown: " << text << "\n" << screen;
  }

  // From the title screen to the main menu.
  void to_main_menu() {
    press(Key::kEnter);
    expect("Main Menu");
  }
  // Esc on the title screen ends the program.
  void end_from_title() {
    expect("Press [ENTER] to Continue");
    expect_gone("Main Menu");
    press(Key::kEsc);
  }

  // The program has ended with `exit_code`, and the files it leaves pass the data tool's check.
  void expect_ended(int exit_code) {
    expect("exit=" + std::to_string(exit_code));
    if (HasFatalFailure()) return;
    int status = -1;
    const std::string report = run_program({KELVANO_DB_PROGRAM, "-d", directory_, "check"}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    EXPECT_EQ(report, "RADIO and REPAIRS: no faults\n");
  }

  std::string directory_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_P(JourneyTest, EveryMenuIsReachedAndLeft) {
  to_main_menu();
  press(Key::kDown, 5);  // Print Reports
  press(Key::kEnter);
  expect("Menu of Reports");
  expect("Print Radio By Assigment");
  press(Key::kEsc);  // Esc leaves every menu up to the title
  end_from_title();
  expect_ended(0);
}

TEST_P(JourneyTest, TheRepairMenusAndQuitLeadBackToTheTitle) {
  to_main_menu();
  press(Key::kDown, 6);  // Repair Records
  press(Key::kEnter);
  expect("Repair Records Menu");
  expect("Repair History of a Radio");
  press(Key::kDown, 5);  // History
  press(Key::kEnter);
  expect("History Menu");
  press(Key::kCtrlEsc);  // Ctrl-Esc too leaves every menu up to the title
  expect("Press [ENTER] to Continue");
  expect_gone("History Menu");
  to_main_menu();
  press(Key::kDown, 7);  // Quit
  press(Key::kEnter);
  end_from_title();
  expect_ended(0);
}

TEST_P(JourneyTest, HelpOnAMenu) {
  to_main_menu();
  press(Key::kF1);
  expect("Choose what you want to do from this menu.");
  press(Key::kEsc);
  expect_gone("Choose what you want to do from this menu.");
  expect("Main Menu");
  press(Key::kEsc);
  end_from_title();
  expect_ended(0);
}

TEST_P(JourneyTest, CtrlCShowsTheProgramStopScreen) {
  to_main_menu();
  press(Key::kCtrlC);
  expect("Press Esc to quit program, Enter to continue");
  press(Key::kEnter);  // goes on
  expect_gone("Press Esc to quit program");
  expect("Main Menu");
  press(Key::kCtrlC);
  expect("Press Esc to quit program, Enter to continue");
  press(Key::kEsc);  // ends the program, files closed
  expect_ended(0);
}

// A radio added through its form from the list by make, then a repair of it through the repair
// form from the list by date, its radio picked with F2 in the look-up by serial number; on an empty
// directory each list calls its form at once, on the demonstration's data Ins does.
TEST_P(JourneyTest, ARadioAndARepairOfItTypedIntoTheForms) {
  const bool empty = std::get<Data>(GetParam()) == Data::kEmpty;
  to_main_menu();
  press(Key::kEnter);  // Show Radio By Make
  if (!empty) {
    expect("LOCATE:");
    press(Key::kIns);
  }
  expect("Record will be Added");
  type("Cordell");
  press(Key::kEnter, 2);
  type("ab1");
  press(Key::kEnter, 2);
  type("d7");
  press(Key::kCtrlEnter);
  expect_gone("Record will be Added");
  expect("Cordell");
  press(Key::kEsc);
  expect("Press [ENTER] to Continue");
  to_main_menu();
  press(Key::kDown, 6);  // Repair Records
  press(Key::kEnter);
  expect("Repair Records Menu");
  press(Key::kEnter);  // Show Repairs by Date
  if (!empty) {
    expect("LOCATE:");
    press(Key::kIns);
  }
  expect("Repair Record Information");
  type("031590");
  press(Key::kEnter, 5);
  type("AB1");
  press(Key::kF2);
  expect("Ins to Add");
  press(Key::kEnter);
  expect_gone("Ins to Add");
  expect("D7");
  press(Key::kCtrlEnter);
  expect_gone("Repair Record Information");
  press(Key::kEsc);
  end_from_title();
  expect_ended(0);
  if (HasFatalFailure()) return;
  const std::string radios = run_program({KELVANO_DB_PROGRAM, "-d", directory_, "export", "radio"});
  EXPECT_NE(radios.find("\nCordell,,AB1,/  /,D7,0.00,0,,In,\n"), std::string::npos) << radios;
  const std::string repairs = run_program({KELVANO_DB_PROGRAM, "-d", directory_, "export", "repairs"});
  EXPECT_NE(repairs.find("\n3/15/90,,,AB1,D7,0.00,No,/  /,,\n"), std::string::npos) << repairs;
}

std::string journey_name(const testing::TestParamInfo<JourneyTest::ParamType>& info) {
  return std::string(dialect_name(std::get<Dialect>(info.param))) +
         (std::get<Data>(info.param) == Data::kDemonstration ? "_demonstration" : "_empty");
}

INSTANTIATE_TEST_SUITE_P(Dialects, JourneyTest,
                         testing::Combine(testing::Values(Dialect::kModifyOtherKeys, Dialect::kKitty, Dialect::kPlain),
                                          testing::Values(Data::kDemonstration, Data::kEmpty)),
                         journey_name);

}  // namespace
}  // namespace kelvano::e2e

// Journeys through the whole program in a real terminal (tmux), typed in each key dialect, on the
// demonstration's data and on an empty directory: the menus, every list with its locator and
// paging, a radio and a repair added, changed and deleted (the repair's radio through both F2
// look-ups), both history selections with Ctrl-P and F10, help on a menu, a list and form fields,
// and Ctrl-C; after each, the program's exit status, a check of the files it leaves and, where
// records were written, what the data tool exports.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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

  // Row `row` (1-based) of the screen.
  std::string row(int row) const { return row_of(session_->screen(), row); }
  static std::string row_of(const std::string& screen, int row) {
    std::size_t start = 0;
    for (int n = 1; n < row && start != std::string::npos; ++n) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
  }
  // Waits until row `n` holds `text` (and, when `was` is given, is no longer `was`); returns the row.
  std::string expect_row(int n, const std::string& text, const std::string* was = nullptr) {
    if (HasFatalFailure()) return "";
    std::string screen;
    const auto shown = [&](const std::string&) {
      const std::string now = row(n);
      return now.find(text) != std::string::npos && (was == nullptr || now != *was);
    };
    EXPECT_TRUE(session_->wait_until(shown, &screen))
        << "row " << n << " never showed: " << text << (was ? " instead of: " + *was : "") << "\n" << screen;
    return row(n);
  }
  // Waits until row `n` shows a letter or digit (the list's rows are filled) on a screen that stayed
  // the same since the poll before, so that a page shown while it was being painted is not taken;
  // returns the row.
  std::string expect_row_filled(int n) {
    if (HasFatalFailure()) return "";
    std::string screen;
    std::string before;
    const auto filled = [&](const std::string& shown) {
      const bool settled = shown == before;
      before = shown;
      const std::string now = row_of(shown, n);
      return settled &&
             std::any_of(now.begin(), now.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    };
    EXPECT_TRUE(session_->wait_until(filled, &screen)) << "row " << n << " stayed empty\n" << screen;
    return row_of(screen, n);
  }
  // Waits until row `n` is no longer `was`; returns the row.
  std::string expect_row_changed(int n, const std::string& was) { return expect_row(n, "", &was); }

  bool demonstration() const { return std::get<Data>(GetParam()) == Data::kDemonstration; }

  // From the title screen to the main menu.
  void to_main_menu() {
    press(Key::kEnter);
    expect("Main Menu");
  }
  // From the title screen through the main menu to the item `downs` below the first of the
  // repair records menu.
  void to_repair_menu_item(int downs) {
    to_main_menu();
    press(Key::kDown, 6);
    press(Key::kEnter);
    expect("Repair Records Menu");
    press(Key::kDown, downs);
    press(Key::kEnter);
  }
  // Types `text` into the field and leaves it with Enter.
  void fill(std::string_view text) {
    type(text);
    press(Key::kEnter);
  }
  // In a radio form that adds: the radio Varnel X1, serial number ZZ900, department D99, typed
  // field by field and written by leaving the last field.
  void add_radio() {
    expect("Update Radio Information");
    expect("Record will be Added");
    for (std::string_view text : {"Varnel", "X1", "zz900", "031589", "d99", "125.5", "16", "Smith", "o", "Shop"})
      fill(text);
    expect_gone("Update Radio Information");
  }
  // A list calls its form to add over an empty file at once, and after Ins otherwise.
  void add_in_list() {
    if (demonstration()) {
      expect("Ins to Add");
      press(Key::kIns);
    }
  }
  // In the date window of a report: the start date 1/01/80 and an empty stop date (today).
  void print_date_range() {
    expect("Start Date:");
    fill("010180");
    press(Key::kEnter);
    expect_gone("Start Date:");
  }
  // What the reports printed through QVXPRN.
  std::string printed_text() const {
    std::ifstream in(printed(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Waits until a report with `title` has been printed after the first `before` bytes (each report
  // is appended whole, ending with its last page's form feed); answers the printed size.
  std::size_t expect_printed(const std::string& title, std::size_t before) {
    if (HasFatalFailure()) return before;
    std::string text;
    const auto printed_one = [&](const std::string&) {
      text = printed_text();
      return text.size() > before && text.ends_with("\f\r") && text.find(title, before) != std::string::npos;
    };
    EXPECT_TRUE(session_->wait_until(printed_one)) << "no report " << title << " after:\n" << text.substr(0, before);
    return text.size();
  }
  // The data tool's `report` commands print the printed file's reports byte for byte: the report
  // `commands[i]` ends at `ends[i]`.
  void expect_data_tool_prints(const std::vector<std::vector<std::string>>& commands,
                               const std::vector<std::size_t>& ends) {
    if (HasFatalFailure()) return;
    ASSERT_EQ(commands.size(), ends.size());
    const std::string text = printed_text();
    std::size_t start = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      std::vector<std::string> argv = {KELVANO_DB_PROGRAM, "-d", directory_, "report"};
      argv.insert(argv.end(), commands[i].begin(), commands[i].end());
      int status = -1;
      const std::string bytes = run_program(argv, &status);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << commands[i][0];
      EXPECT_EQ(bytes, text.substr(start, ends[i] - start)) << commands[i][0];
      start = ends[i];
    }
  }
  // The records of "radio" or "repairs" as the data tool exports them, as CSV.
  std::string exported(const std::string& file) {
    if (HasFatalFailure()) return "";
    int status = -1;
    const std::string csv = run_program({KELVANO_DB_PROGRAM, "-d", directory_, "export", file}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << csv;
    return csv;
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

// A list: where it is in the menus, its title, what is typed into its locator on the
// demonstration's data and what its first row then shows (values from early in the key's order,
// so that the page starts at the record found).
struct ListPath {
  bool repair_menu;  // in the repair records menu, else the main menu
  int downs;         // the choice's place in its menu, from 0
  const char* title;
  const char* locate;
  const char* located;
};

constexpr ListPath kLists[] = {
    {false, 0, "Show Radio By Make", "Be", "Belcom"},
    {false, 1, "Show Radio By Serial Number", "D", " D"},
    {false, 2, "Show Radio By Department Number", "2", " 2"},
    {false, 3, "Show Radio By Assignment", "Fi", "Fire"},
    {false, 4, "Show Radio By Repair Shop", "No", "Northside"},
    {true, 0, "Show Repairs by Date", "6/01/95", " 6/"},
    {true, 1, "Show Repairs by Invoice Number", "2", " 2"},
    {true, 2, "Show Repairs by Check Number", "CK2", "CK2"},
    {true, 3, "Show Repairs by Serial Number", "D", " D"},
    {true, 4, "Show Repairs by Department Number", "2", " 2"},
};
constexpr int kFirstListRow = 7;

TEST_P(JourneyTest, EveryListWithItsLocatorAndPaging) {
  for (const ListPath& list : kLists) {
    SCOPED_TRACE(list.title);
    to_main_menu();
    if (list.repair_menu) {
      press(Key::kDown, 6);
      press(Key::kEnter);
      expect("Repair Records Menu");
    }
    press(Key::kDown, list.downs);
    press(Key::kEnter);
    expect(list.title);
    // Over an empty file the list calls its form at once, to add the first record.
    expect(demonstration() ? "Ctrl-Esc to Exit" : list.repair_menu ? "Repair Record Information" : "Update Radio");
    if (demonstration()) {
      const std::string first = expect_row_filled(kFirstListRow);
      type(list.locate);
      expect_row(kFirstListRow, list.located, &first);  // a page further on
      press(Key::kCtrlPgUp);  // the first page
      expect_row(kFirstListRow, first);
      press(Key::kPgDn);
      expect_row_changed(kFirstListRow, first);
      press(Key::kPgUp);
      expect_row(kFirstListRow, first);
      press(Key::kCtrlPgDn);  // the last page
      expect_row_changed(kFirstListRow, first);
    }
    press(Key::kCtrlEsc);  // leaves the list (or the form and then the list), and every menu up to the title
    expect("Press [ENTER] to Continue");
    expect_gone(list.title);
  }
  end_from_title();
  expect_ended(0);
}

// A radio added, changed and deleted through the radio form from the list by make, with help on
// a form field and on the list on the way.
TEST_P(JourneyTest, ARadioIsAddedChangedAndDeleted) {
  to_main_menu();
  press(Key::kEnter);  // Show Radio By Make
  expect("Show Radio By Make");
  add_in_list();
  expect("Update Radio Information");
  press(Key::kF1);  // help on the make field
  expect("The maker of the radio, up to 10 characters.");
  press(Key::kEsc);
  expect_gone("The maker of the radio");
  add_radio();
  expect("ZZ900");  // the page with the new radio
  press(Key::kF1);  // help on the list
  expect("The list shows one radio or repair per line");
  press(Key::kEsc);
  expect_gone("The list shows one radio or repair per line");
  press(Key::kEnter);  // change the highlighted radio: the new one
  expect("Record will be Changed");
  press(Key::kEnter);
  type("X2");  // typed in front of the model
  press(Key::kCtrlEnter);
  expect_gone("Update Radio Information");
  expect("X2X1");
  press(Key::kDel);
  expect("Press Enter to Delete");
  press(Key::kEnter);
  expect_gone("X2X1");
  if (!demonstration()) {  // the list is empty again: its form to add comes up at once
    expect("Record will be Added");
  }
  press(Key::kCtrlEsc);
  end_from_title();
  expect_ended(0);
  EXPECT_EQ(exported("radio").find("ZZ900"), std::string::npos);
}

// A repair added from the list by date with both look-ups of its radio (the radio itself added
// from the first look-up), changed and deleted.
TEST_P(JourneyTest, ARepairIsAddedWithBothLookUpsChangedAndDeleted) {
  to_repair_menu_item(0);
  expect("Show Repairs by Date");
  add_in_list();
  expect("Repair Record Information");
  expect("Record will be Added");
  press(Key::kF1);  // help on the date field
  expect("The day of the repair, as month/day/year:");
  press(Key::kEsc);
  expect_gone("The day of the repair");
  for (std::string_view text : {"070195", "inv900", "ck900", "Northside"}) fill(text);
  press(Key::kF2);  // the department's look-up, where the radio is added and chosen
  expect("Del to Delete          Ctrl-Esc to Exit");
  add_in_list();
  add_radio();
  expect("D99        Varnel");
  press(Key::kEnter);
  expect_gone("Del to Delete          Ctrl-Esc to Exit");
  expect("Department Number.(F2): D99");
  expect("Serial Number.....(F2): ZZ900");
  press(Key::kF2);  // the serial number's look-up, at the radio chosen
  expect("ZZ900                Varnel");
  press(Key::kEnter);
  expect_gone("ZZ900                Varnel");
  expect("Serial Number.....(F2): ZZ900");
  press(Key::kCtrlEnter);
  expect_gone("Repair Record Information");
  expect("inv900");
  press(Key::kEnter);  // change the new repair's invoice number
  expect("Record will be Changed");
  press(Key::kEnter);
  type("X");
  press(Key::kCtrlEnter);
  expect_gone("Repair Record Information");
  expect("Xinv900");
  press(Key::kDel);
  expect("Press Enter to Delete");
  press(Key::kEnter);
  expect_gone("Xinv900");
  if (!demonstration()) expect("Record will be Added");
  press(Key::kCtrlEsc);
  end_from_title();
  expect_ended(0);
  EXPECT_NE(exported("radio").find("Varnel,X1,ZZ900,3/15/89,D99,125.50,16,Smith,Out,Shop"), std::string::npos);
  EXPECT_EQ(exported("repairs").find("inv900"), std::string::npos);
}

// Both history selections: by department number a radio is added in the look-up and its first
// repair in the empty history; by serial number the same radio is found through the locator and
// its history shows that repair. In each history, Ctrl-P prints and F10 shows the problem.
TEST_P(JourneyTest, BothHistorySelectionsWithPrintAndProblem) {
  to_repair_menu_item(5);  // History
  expect("History Menu");
  press(Key::kEnter);  // Select Radio by Dept. Number: its window opens its look-up at once
  expect("Del to Delete          Ctrl-Esc to Exit");
  add_in_list();
  add_radio();
  expect("D99        Varnel");
  press(Key::kEnter);
  expect("Maintenance History");
  expect("Dept #:D99");
  expect("Ser # :ZZ900");
  expect("Record will be Added");  // no repair yet: the history adds one at once
  for (std::string_view text : {"070195", "inv900", "ck900", "Northside", "", "", "45.5", "", ""}) fill(text);
  type("no audio");
  press(Key::kCtrlEnter);
  expect_gone("Repair Record Information");
  expect_row(7, " 7/01/95  inv900");
  std::vector<std::size_t> ends;  // where each maintenance report ends in the printed file
  const auto print_and_problem = [&] {
    const std::string page = session_->screen();
    press(Key::kCtrlP);  // the maintenance report, from 1/01/80 to today
    print_date_range();
    ends.push_back(expect_printed("Radio Maintenance Report", ends.empty() ? 0 : ends.back()));
    expect_row(7, " 7/01/95  inv900");
    EXPECT_EQ(session_->screen(), page);
    press(Key::kF10);
    expect("[ENTER] to Return");
    expect("no audio");
    press(Key::kEnter);
    expect_gone("[ENTER] to Return");
    expect_row(7, " 7/01/95  inv900");
    EXPECT_EQ(session_->screen(), page);
  };
  print_and_problem();
  press(Key::kCtrlEsc);  // leaves the history, the selection and every menu
  expect("Press [ENTER] to Continue");
  to_repair_menu_item(5);
  expect("History Menu");
  press(Key::kDown);
  press(Key::kEnter);  // Select Radio by Serial Number
  expect("Del to Delete             Ctrl-Esc to Exit");
  type("ZZ");  // the locator: the page with ZZ900, the bar on it
  expect("LOCATE: ZZ");
  expect("ZZ900                Varnel");
  press(Key::kEnter);
  expect("Maintenance History");
  expect("Ser #: ZZ900");
  expect("Dept #: D99");
  print_and_problem();
  press(Key::kCtrlEsc);
  end_from_title();
  expect_ended(0);
  // Both reports show the radio and its repair.
  for (const char* shown : {"Serial #: ZZ900", "Unit/Dept. #: D99", " 7/01/95  inv900      CK900"}) {
    const std::string text = printed_text();
    EXPECT_NE(text.find(shown), text.rfind(shown)) << shown << " is not in both reports:\n" << text;
  }
  expect_data_tool_prints({{"history", "--dept", "D99", "--from", "1/01/80"},
                           {"history", "--serial", "ZZ900", "--from", "1/01/80"}},
                          ends);
  EXPECT_NE(exported("repairs").find("7/01/95,inv900,Northside,ZZ900,D99,45.50"), std::string::npos);
}

// A radio added through its form from the list by make, then a repair of it through the repair
// form from the list by date, its radio picked with F2 in the look-up by serial number; on an empty
// directory each list calls its form at once, on the demonstration's data Ins does.
TEST_P(JourneyTest, ARadioAndARepairOfItTypedIntoTheForms) {
  to_main_menu();
  press(Key::kEnter);  // Show Radio By Make
  add_in_list();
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
  to_repair_menu_item(0);  // Show Repairs by Date
  add_in_list();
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
  const std::string radios = exported("radio");
  EXPECT_NE(radios.find("\nCordell,,AB1,/  /,D7,0.00,0,,In,\n"), std::string::npos) << radios;
  const std::string repairs = exported("repairs");
  EXPECT_NE(repairs.find("\n3/15/90,,,AB1,D7,0.00,No,/  /,,\n"), std::string::npos) << repairs;
}

// Every report printed to a file through QVXPRN: the five radio reports from the menu of reports,
// then the list of all repairs, through its date window, from the repair records menu.
TEST_P(JourneyTest, EveryReportIsPrintedToAFile) {
  to_main_menu();
  press(Key::kDown, 5);
  press(Key::kEnter);
  expect("Menu of Reports");
  // Each report's title, and the data tool's command that prints the same report without the screen.
  struct PrintedReport {
    const char* title;
    std::vector<std::string> command;
  };
  const PrintedReport reports[] = {
      {"Print Radio By Make", {"make"}},
      {"Print Radio By Serial Number", {"serial"}},
      {"Print Radio By Department Number", {"department"}},
      {"Print Radio By Assignment", {"assignment"}},
      {"Print Radio Repair Shop", {"shop"}},
      {"List of All Radio Repairs", {"repairs", "--from", "1/01/80"}},
  };
  std::vector<std::size_t> ends;  // where each report ends in the printed file
  for (const PrintedReport& report : reports) {
    SCOPED_TRACE(report.title);
    if (report.command[0] == "repairs") {
      press(Key::kDown);
      press(Key::kEnter);  // Quit: the main menu on "Print Reports"
      expect_gone("Menu of Reports");
      press(Key::kDown);
      press(Key::kEnter);
      expect("Repair Records Menu");
      press(Key::kDown, 6);
      press(Key::kEnter);  // Print List of All Repairs
      print_date_range();
    } else {
      if (!ends.empty()) press(Key::kDown);  // the menu comes back on the item just printed
      press(Key::kEnter);
    }
    ends.push_back(expect_printed(report.title, ends.empty() ? 0 : ends.back()));
    expect(report.command[0] == "repairs" ? "Repair Records Menu" : "Menu of Reports");
  }
  press(Key::kEsc);
  // The list of all repairs completed its date window, which leaves the request code 0: on the way
  // back the title no longer waits, the program ends.
  expect_ended(0);
  const std::string text = printed_text();
  if (demonstration()) {  // the radios and repairs are in their reports
    EXPECT_NE(text.find("Arvane"), std::string::npos);
    EXPECT_NE(text.find(" CK", ends[4]), std::string::npos) << "no check number in the list of all repairs";
  }
  std::vector<std::vector<std::string>> commands;
  for (const PrintedReport& report : reports) commands.push_back(report.command);
  expect_data_tool_prints(commands, ends);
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

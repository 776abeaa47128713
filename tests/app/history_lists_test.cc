// The maintenance history lists run in the program: the heading's radio, the repairs the filter
// takes, the print and problem keys, and repairs added, changed and deleted through the repair form
// (a stand-in that writes what the test says).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless.h"
#include "tests/app/list_test_support.h"

namespace kelvano {
namespace {

using testing::DataFile;
using testing::PcKey;
using testing::Record;

constexpr int kFirstRow = 7;
constexpr int kPageRows = 15;
constexpr int kBar = 0x71;

class HistoryListTest : public testing::ListProgramTest {
 protected:
  int run_history(Proc list, const std::string& selected) {
    return run_list(list, REQ_CHANGE, [list, selected](Kit& kit) {
      kit.assign(list == Proc::SHO_HST_DN ? kit.globals.selected_dept_num : kit.globals.selected_ser_num, selected);
    });
  }
  std::vector<std::string> invoices(const std::string& name) { return rows(name, kFirstRow, 13, 10, kPageRows); }
  int bar(const std::string& name) { return bar_row(name, kFirstRow, 2, kPageRows, kBar); }
  // Repairs of D-7 on the 1st to the 20th of March 1990, invoices "M01" to "M20", and one of D-2.
  void add_march() {
    add_radio("MERIDIAN", "A100", "D-7");
    for (int day = 1; day <= 20; ++day) {
      const std::string dd = std::string(1, static_cast<char>('0' + day / 10)) + static_cast<char>('0' + day % 10);
      add_repair("3/" + dd + "/90", "M" + dd, "A100", "D-7", {{"PROBLEM", "problem of M" + dd}});
    }
    add_repair("3/05/90", "OTHER", "B200", "D-2");
  }
};

TEST_F(HistoryListTest, AHistoryForADepartmentNoRadioHasListsItsRepairsUnderABlankSerialNumber) {
  add_radio("MERIDIAN", "A100", "D-7");
  add_repair("1/15/90", "INV-1", "X9", "D-9");
  add_repair("2/15/90", "INV-2", "A100", "D-7");
  add_repair("3/15/90", "INV-3", "X8", "D-9");
  keys.snapshot("sho_hst_dn_no_radio").press(PcKey::kEsc);
  run_history(Proc::SHO_HST_DN, "D-9");
  EXPECT_EQ(cells("sho_hst_dn_no_radio", 2, 10, 10), "D-9       ");
  EXPECT_EQ(cells("sho_hst_dn_no_radio", 3, 10, 20), std::string(20, ' '));
  EXPECT_EQ(invoices("sho_hst_dn_no_radio")[0], "INV-1");
  EXPECT_EQ(invoices("sho_hst_dn_no_radio")[1], "INV-3");
  EXPECT_EQ(invoices("sho_hst_dn_no_radio")[2], "");
}

// The repair form is called to add the first repair, with the radio's numbers filled in; when it
// adds nothing the list returns without waiting for a key.
TEST_F(HistoryListTest, AnEmptyHistoryReturnsWithoutWaitingWhenNoRepairIsAdded) {
  add_radio("KESTREL", "B200", "D-5");
  add_repair("1/15/90", "INV-1", "A100", "D-7");
  stand_in(Proc::UPDT_REPAIR, DataFile::kRepairs);
  EXPECT_EQ(run_history(Proc::SHO_HST_DN, "D-5"), 0);
  EXPECT_EQ(keys.reads, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(calls[0].record.at("DEPT_NUM"), "D-5");
  EXPECT_EQ(calls[0].record.at("SER_NUM"), "B200");
  EXPECT_EQ(calls[0].record.at("INVOICE"), "");
}

// The two histories of the radio A100 of D-7, each with its report.
struct History {
  Proc list;
  const char* selected;
  Proc report;
};

class BothHistoriesTest : public HistoryListTest, public ::testing::WithParamInterface<History> {};

// Ctrl-P prints the history's report and F10 shows the repair's problem, each with the highlighted
// repair in the record buffer; the list comes back to the same page with the bar on the same row.
TEST_P(BothHistoriesTest, CtrlPAndF10ComeBackToTheSamePageAndRow) {
  const History& history = GetParam();
  add_march();
  stand_in(history.report, DataFile::kRepairs);
  stand_in(Proc::SHO_PROBLEM, DataFile::kRepairs);
  keys.press(PcKey::kPageDown).press(PcKey::kDown).press(PcKey::kDown).snapshot("before");
  keys.press(PcKey::kChar, testing::kModCtrl, U'p').snapshot("printed");
  keys.press(PcKey::kFunction, 0, 10).snapshot("shown").press(PcKey::kEsc);
  run_history(history.list, history.selected);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].procedure, history.report);
  EXPECT_EQ(calls[1].procedure, Proc::SHO_PROBLEM);
  // PgDn showed the last page, M06 to M20; the bar went from row 1 to row 3.
  EXPECT_EQ(invoices("before")[0], "M06");
  EXPECT_EQ(bar("before"), 3);
  for (const Call& call : calls) {
    EXPECT_EQ(call.record.at("INVOICE"), "M08");
    EXPECT_EQ(call.request, REQ_CHANGE);
  }
  const std::string before = qvx::platform::screen_dump(snapshot("before"));
  EXPECT_EQ(qvx::platform::screen_dump(snapshot("printed")), before);
  EXPECT_EQ(qvx::platform::screen_dump(snapshot("shown")), before);
}

// F10 with the program's own problem window: the highlighted repair's problem text, and after
// Enter the same page and row; no file is changed.
TEST_P(BothHistoriesTest, F10ShowsTheHighlightedRepairsProblemText) {
  add_march();
  keys.press(PcKey::kPageDown).press(PcKey::kDown).press(PcKey::kDown).snapshot("before");
  keys.press(PcKey::kFunction, 0, 10).snapshot("problem").press(PcKey::kEnter).snapshot("back").press(PcKey::kEsc);
  EXPECT_EQ(run_history(GetParam().list, GetParam().selected), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(screen_text("problem").find("problem of M08"), std::string::npos) << screen_text("problem");
  EXPECT_EQ(screen_text("back"), screen_text("before"));
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> repairs = records(DataFile::kRepairs);
  ASSERT_EQ(repairs.size(), 21u);
  EXPECT_EQ(repairs[7].at("PROBLEM"), "problem of M08");
}

// Ctrl-P with the program's own report: the date window asks for the range, the radio's
// maintenance report of it is printed, and the list is back on the same page and row.
TEST_P(BothHistoriesTest, CtrlPPrintsTheRadiosMaintenanceReport) {
  add_march();
  keys.press(PcKey::kPageDown).press(PcKey::kDown).press(PcKey::kDown).snapshot("before");
  keys.press(PcKey::kChar, testing::kModCtrl, U'p').type("030590").press(PcKey::kEnter).type("031590");
  keys.press(PcKey::kEnter).snapshot("back").press(PcKey::kEsc);
  EXPECT_EQ(run_history(GetParam().list, GetParam().selected), 0);
  EXPECT_FALSE(keys.ran_out);
  ASSERT_EQ(printer.jobs.size(), 1u);
  const std::string& job = printer.jobs[0];
  EXPECT_NE(job.find("Radio Maintenance Report"), std::string::npos);
  EXPECT_EQ(job.find("M04"), std::string::npos) << "before the range";
  EXPECT_NE(job.find("M05"), std::string::npos);
  EXPECT_NE(job.find("M15"), std::string::npos);
  EXPECT_EQ(job.find("M16"), std::string::npos) << "after the range";
  EXPECT_EQ(job.find("OTHER"), std::string::npos) << "another radio's";
  EXPECT_EQ(screen_text("back"), screen_text("before"));
}

INSTANTIATE_TEST_SUITE_P(Histories, BothHistoriesTest,
                         ::testing::Values(History{Proc::SHO_HST_DN, "D-7", Proc::HIST_PRT_DN},
                                           History{Proc::SHO_HST_SN, "A100", Proc::HIST_PRT_SN}),
                         [](const ::testing::TestParamInfo<History>& info) {
                           return std::string(proc_name(info.param.list));
                         });

TEST_F(HistoryListTest, ARepairAddedFromTheHistoryBelongsToItAndAppearsInIt) {
  add_march();
  stand_in(Proc::UPDT_REPAIR, DataFile::kRepairs,
           adds(DataFile::kRepairs, {{"DATE", " 3/02/90"}, {"INVOICE", "NEW"}, {"COST", "75"}}));
  keys.press(PcKey::kInsert).snapshot("sho_hst_dn_added").press(PcKey::kEsc);
  run_history(Proc::SHO_HST_DN, "D-7");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, REQ_ADD);
  EXPECT_EQ(calls[0].record.at("DEPT_NUM"), "D-7");
  EXPECT_EQ(calls[0].record.at("SER_NUM"), "A100");
  // The new repair follows the other of 3/02/90, M02: the page starts at it, the bar on it.
  EXPECT_EQ(invoices("sho_hst_dn_added")[0], "NEW");
  EXPECT_EQ(invoices("sho_hst_dn_added")[1], "M03");
  EXPECT_EQ(bar("sho_hst_dn_added"), 1);
  expect_golden("sho_hst_dn_added");
  EXPECT_EQ(faults(), std::vector<std::string>{});
  const std::vector<Record> repairs = records(DataFile::kRepairs);
  ASSERT_EQ(repairs.size(), 22u);
  EXPECT_EQ(repairs.back().at("INVOICE"), "NEW");
  EXPECT_EQ(repairs.back().at("DEPT_NUM"), "D-7");
  EXPECT_EQ(repairs.back().at("SER_NUM"), "A100");
  EXPECT_EQ(repairs.back().at("COST"), "75.00");
}

// Enter and Del call the repair form as the repair lists do.
TEST_F(HistoryListTest, EnterChangesAndDelDeletesThroughTheRepairForm) {
  add_march();
  stand_in(Proc::UPDT_REPAIR, DataFile::kRepairs, [](Kit& kit) {
    if (kit.request() == REQ_CHANGE) changes(DataFile::kRepairs, {{"INVOICE", "CHANGED"}})(kit);
    if (kit.request() == REQ_DELETE) deletes(DataFile::kRepairs)(kit);
  });
  keys.press(PcKey::kDown).press(PcKey::kEnter).snapshot("changed");
  keys.press(PcKey::kDown).press(PcKey::kDelete).snapshot("deleted").press(PcKey::kEsc);
  run_history(Proc::SHO_HST_SN, "A100");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].request, REQ_CHANGE);
  EXPECT_EQ(calls[0].record.at("INVOICE"), "M02");
  EXPECT_EQ(calls[1].request, REQ_DELETE);
  EXPECT_EQ(calls[1].record.at("INVOICE"), "M03");
  // The changed repair starts the page; after the delete the page is built again from it, the bar
  // on the same row.
  EXPECT_EQ(invoices("changed")[0], "CHANGED");
  EXPECT_EQ(bar("changed"), 1);
  EXPECT_EQ(invoices("deleted")[0], "CHANGED");
  EXPECT_EQ(invoices("deleted")[1], "M04");
  EXPECT_EQ(bar("deleted"), 2);
  EXPECT_EQ(faults(), std::vector<std::string>{});
  std::vector<std::string> on_file;
  for (const Record& repair : records(DataFile::kRepairs)) on_file.push_back(repair.at("INVOICE"));
  EXPECT_EQ(on_file.size(), 20u);
  EXPECT_EQ(on_file[1], "CHANGED");
  EXPECT_EQ(std::count(on_file.begin(), on_file.end(), "M03"), 0);
}

// A repair whose number was stored in lower case belongs to the history, as the key finds it.
struct LowerCase {
  Proc list;
  const char* selected;
  Record raw;
};

class HistoryFilterTest : public HistoryListTest, public ::testing::WithParamInterface<LowerCase> {};

TEST_P(HistoryFilterTest, TheFilterTakesTheRepairsTheKeyFindsWhateverTheirCase) {
  const LowerCase& c = GetParam();
  add_radio("MERIDIAN", "A100", "D-7");
  add_repair("1/15/90", "UPPER", "A100", "D-7");
  add(DataFile::kRepairs, {{"DATE", "2/15/90"}, {"INVOICE", "LOWER"}}, c.raw);
  add_repair("3/15/90", "OTHER", "B200", "D-2");
  keys.snapshot("history").press(PcKey::kEsc);
  run_history(c.list, c.selected);
  EXPECT_EQ(invoices("history"), (std::vector<std::string>{"UPPER", "LOWER", "", "", "", "", "", "", "", "", "", "",
                                                           "", "", ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryFilterTest,
    ::testing::Values(LowerCase{Proc::SHO_HST_DN, "D-7", {{"DEPT_NUM", "d-7"}, {"SER_NUM", "A100"}}},
                      LowerCase{Proc::SHO_HST_SN, "A100", {{"DEPT_NUM", "D-7"}, {"SER_NUM", "a100"}}}),
    [](const ::testing::TestParamInfo<LowerCase>& info) { return std::string(proc_name(info.param.list)); });

}  // namespace
}  // namespace kelvano

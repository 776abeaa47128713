// ST_SP, the date window of the date reports, driven by keys: the window itself, a stop date left
// empty becoming today, Esc and Ctrl-Esc leaving without a report (and without asking the
// printer), and an impossible date refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/report_harness.h"

namespace kelvano {
namespace {

using testing::PcKey;
using testing::RepairValues;

class DateWindowTest : public testing::ReportProgramTest {
 protected:
  // Calls the list of all repairs over three repairs of December 2026 (the clock says 22 December
  // 2026); answers the request code after the report, which was REQ_CHANGE before it.
  int print_repairs() {
    int request = -1;
    run_steps([&](Kit& kit) {
      for (const char* date : {"12/01/26", "12/20/26", "12/23/26"}) {
        add_repair(kit, RepairValues{date, "INV-" + std::string(date).substr(0, 2) + std::string(date).substr(3, 2), "North", "SN-1", "D-1", "10.00", "No",
                                     "        ", "C-1"});
      }
      kit.set_request(REQ_CHANGE);
      kit.call(Proc::REPAIR_RPT);
      request = kit.request();
      stop_date = kit.text_of(kit.globals.stop_date);
    });
    return request;
  }

  std::string stop_date;
};

// The window itself, and the report it leads to through each printer: the clock's day ends the
// range, so the repair after it is left out.
class StopDateLeftEmpty : public DateWindowTest, public ::testing::WithParamInterface<testing::PrintedThrough> {
 protected:
  StopDateLeftEmpty() { print_through(GetParam()); }
};

TEST_P(StopDateLeftEmpty, IsToday) {
  keys.snapshot("date_window").type("120226").press(PcKey::kEnter).press(PcKey::kEnter);
  EXPECT_EQ(print_repairs(), REQ_DONE) << "a completed date window leaves the request code 0";
  expect_golden("date_window");
  EXPECT_EQ(stop_date, "12/22/26");
  const std::string job = report_bytes();
  EXPECT_EQ(job.find("INV-1201"), std::string::npos) << "before the start date";
  EXPECT_NE(job.find("INV-1220"), std::string::npos);
  EXPECT_EQ(job.find("INV-1223"), std::string::npos) << "after today";
  expect_printed("repair_rpt_stop_date_today", job);
}

INSTANTIATE_TEST_SUITE_P(Printers, StopDateLeftEmpty,
                         ::testing::Values(testing::PrintedThrough::kHeadlessPrinter,
                                           testing::PrintedThrough::kQvxprnFile),
                         testing::printer_name);

TEST_F(DateWindowTest, CtrlEnterTakesTheDatesFromAnyField) {
  keys.type("120126").press(PcKey::kEnter).type("122326").press(PcKey::kEnter, testing::kModCtrl);
  print_repairs();
  EXPECT_EQ(stop_date, "12/23/26");
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].find("INV-1223"), std::string::npos);
}

// Esc on the start date goes back to the first control point, where it leaves; Ctrl-Esc leaves
// from anywhere. The printer, which takes no jobs, is not even asked.
class LeavingTheDateWindow : public DateWindowTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(LeavingTheDateWindow, PrintsNothing) {
  printer.accepting = false;
  keys.press(PcKey::kEsc, GetParam());
  EXPECT_EQ(print_repairs(), REQ_CHANGE);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(keys.pending(), 0u) << "no critical-error window waited for a key";
  EXPECT_FALSE(keys.ran_out);
}

INSTANTIATE_TEST_SUITE_P(EscAndCtrlEsc, LeavingTheDateWindow, ::testing::Values(std::uint8_t{0}, testing::kModCtrl));

TEST_F(DateWindowTest, AnImpossibleDateIsRefusedWithABeep) {
  int beeps_after_refusal = -1;
  keys.type("134589").press(PcKey::kEnter).then([&] { beeps_after_refusal = display.beeps; }).snapshot("refused");
  keys.type("120126").press(PcKey::kEnter).type("122126").press(PcKey::kEnter);
  print_repairs();
  EXPECT_EQ(beeps_after_refusal, 1);
  EXPECT_EQ(row_text("refused", 6).substr(26), "║   Stop Date:           ║                            ")
      << "the stop date not reached yet";
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].find("INV-1220"), std::string::npos);
  EXPECT_EQ(stop_date, "12/21/26");
}

}  // namespace
}  // namespace kelvano

// HIST_DN and HIST_SN in the whole program: their windows, the
// radio picked there shown in its history (also when another radio shares its department number),
// the look-up again after the history, and the ways out of the look-up: from the window called
// directly, and from the history menu through the key codes the menus act on.
#include <gtest/gtest.h>

#include "core/values/text_functions.h"
#include "entry/keyboard_wait.h"
#include "tests/app/form_test_support.h"

namespace kelvano {
namespace {

using testing::kModCtrl;
using testing::PcKey;

class HistorySelectionTest : public testing::FormTest {
 protected:
  // Three radios, two of them in department D7, with a repair each.
  void three_radios() {
    import("radio", "MAKE,SER_NUM,DEPT_NUM\nArvane,K100,D12\nBelcom,M200,D7\nCordell,X300,D7\n");
    import("repairs",
           "DATE,INVOICE,SER_NUM,DEPT_NUM\n6/01/90,INV-K,K100,D12\n6/02/90,INV-M,M200,D7\n6/03/90,INV-X,X300,D7\n");
  }

  // The selection window called as the history menu calls it (update_request 2); what it left is
  // kept, with the selected numbers.
  void call_selection(Proc proc) {
    instead_of_title([this, proc](Kit& kit) {
      kit.set_request(REQ_CHANGE);
      kit.call(proc);
      request_after = kit.request();
      keycode_after = kit.keycode();
      dept_after = qvx::text_clip(kit.text_of(kit.globals.selected_dept_num));
      serial_after = qvx::text_clip(kit.text_of(kit.globals.selected_ser_num));
    });
  }

  std::string dept_after;
  std::string serial_after;
};

struct Window {
  const char* name;
  Proc selection;
  Proc lookup;
};

class HistorySelectionWindowTest : public HistorySelectionTest, public ::testing::WithParamInterface<Window> {};

// The window as it stands under its look-up (which covers it; a stand-in that waits for a key takes
// the look-up's place here), showing the number selected before.
TEST_P(HistorySelectionWindowTest, TheWindowShowsTheNumberSelectedBefore) {
  three_radios();
  program.stand_in(GetParam().lookup, [](Kit& kit) { qvx::screen::key_read(kit.runtime); });
  instead_of_title([](Kit& kit) {
    kit.assign(kit.globals.selected_dept_num, "D7");
    kit.assign(kit.globals.selected_ser_num, "M200");
    kit.set_request(REQ_CHANGE);
    kit.call(GetParam().selection);
  });
  keys.snapshot(GetParam().name).press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Windows, HistorySelectionWindowTest,
                         ::testing::Values(Window{"hist_dn_window", Proc::HIST_DN, Proc::LKUP_DN},
                                           Window{"hist_sn_window", Proc::HIST_SN, Proc::LKUP_SN}),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

// The second radio of D7 picked by department number is the one the history's heading and its
// maintenance report (Ctrl-P, the date window answered by a stand-in) show; Esc in the history
// brings the look-up back, Esc there leaves the window with the request as it was and the key
// code Esc.
TEST_F(HistorySelectionTest, TheRadioPickedByDepartmentIsTheOneWhoseHistoryIsShown) {
  three_radios();
  call_selection(Proc::HIST_DN);
  program.stand_in(Proc::ST_SP, [](Kit& kit) {
    kit.assign(kit.globals.start_date, " 1/01/90");
    kit.assign(kit.globals.stop_date, "12/31/90");
    kit.set_request(REQ_DONE);
  });
  keys.press(PcKey::kDown).press(PcKey::kDown).press(PcKey::kEnter).snapshot("history");
  keys.press(PcKey::kChar, kModCtrl, U'p').snapshot("printed").press(PcKey::kEsc).snapshot("look_up_again");
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(row_text("history", 2).find(" Dept #:D7        "), std::string::npos);
  EXPECT_NE(row_text("history", 3).find(" Ser # :X300      "), std::string::npos) << "not M200, the first radio of D7";
  EXPECT_NE(screen_text("history").find("INV-M"), std::string::npos) << "the department's repairs";
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].find("Serial #: X300"), std::string::npos) << printer.jobs[0];
  EXPECT_NE(printer.jobs[0].find("Make: Cordell"), std::string::npos);
  EXPECT_NE(screen_text("look_up_again").find("Cordell"), std::string::npos);
  EXPECT_EQ(request_after, REQ_CHANGE);
  EXPECT_EQ(keycode_after, keys::kEsc);
  EXPECT_EQ(dept_after, "D7");
  expect_files_sound();
}

TEST_F(HistorySelectionTest, TheRadioPickedBySerialNumberIsShownWithItsDepartment) {
  three_radios();
  call_selection(Proc::HIST_SN);
  keys.press(PcKey::kDown).press(PcKey::kEnter).snapshot("history").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(row_text("history", 2).find(" Ser #: M200 "), std::string::npos);
  EXPECT_NE(row_text("history", 3).find(" Dept #: D7 "), std::string::npos);
  EXPECT_EQ(serial_after, "M200");
}

// Ctrl-Esc in the look-up leaves the window at once with the request as it was.
TEST_F(HistorySelectionTest, CtrlEscInTheLookUpLeavesTheWindow) {
  three_radios();
  call_selection(Proc::HIST_SN);
  keys.press(PcKey::kDown).press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(request_after, REQ_CHANGE);
  EXPECT_EQ(keycode_after, keys::kCtrlEsc);
  EXPECT_EQ(serial_after, "");
}

// HIST_SN chosen in the history menu and left through Esc in its look-up: the window returns with
// the key code Esc, which every menu above it acts on by returning (each menu's next ACCEPT starts
// at its first control point, where no key is read), up to the title, which waits on "[ENTER]"
// because update_request is still 2. Esc there ends the program.
TEST_F(HistorySelectionTest, HistSnLeftThroughEscInItsLookUpEndsOnTheTitle) {
  three_radios();
  keys.press(PcKey::kEnter);
  for (int i = 1; i < 7; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter);  // main menu: "Repair Records"
  for (int i = 1; i < 6; ++i) keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter);                                          // repair menu: "History"
  keys.press(PcKey::kDown).press(PcKey::kEnter).snapshot("look_up");  // history menu: "Select Radio by Serial Number"
  keys.press(PcKey::kEsc).snapshot("after_esc").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(row_text("look_up", 4).find("║ K100 "), std::string::npos) << "in the look-up by serial number";
  expect_golden("after_esc", "title");
  expect_files_sound();
}

}  // namespace
}  // namespace kelvano

// SHO_PROBLEM in the whole program, called as a history list calls it (a change request on the
// repair the list read): its window with the problem text inside it, the "[ENTER]" pause, and no
// file written by a look, also when the repair is gone.
#include <gtest/gtest.h>

#include "tests/app/form_test_support.h"

namespace kelvano {
namespace {

using testing::kModCtrl;
using testing::PcKey;

constexpr char kRepairs[] =
    "DATE,INVOICE,SER_NUM,DEPT_NUM,PROBLEM\n"
    "6/01/90,INV1,K100,D12,\"Speaker dead, no sound\nAntenna loose at the base\nBoth replaced\"\n"
    "6/02/90,INV2,M200,D7,Battery\n";

class ProblemWindowTest : public testing::FormTest {
 protected:
  VariableRef repairs() const { return program.globals().files.repairs.file; }

  void two_repairs() {
    import("repairs", kRepairs);
    data_before = file_bytes("REPAIRS.DAT");
    memo_before = file_bytes("REPAIRS.MEM");
  }

  // Neither the data file nor the memo file changed by a single byte.
  void expect_files_untouched() {
    EXPECT_EQ(file_bytes("REPAIRS.DAT"), data_before);
    EXPECT_EQ(file_bytes("REPAIRS.MEM"), memo_before);
    expect_files_sound();
  }

  std::string data_before;
  std::string memo_before;
};

TEST_F(ProblemWindowTest, TheProblemTextStandsInsideTheWindow) {
  two_repairs();
  call_on_record(Proc::SHO_PROBLEM, REQ_CHANGE, repairs(), 1);
  keys.snapshot("problem_window").press(PcKey::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden("problem_window");
}

struct Leaving {
  const char* name;
  PcKey key;
  std::uint8_t mods;
  int request;  // what the window leaves
};

class ProblemWindowLeavingTest : public ProblemWindowTest, public ::testing::WithParamInterface<Leaving> {};

// Enter at "[ENTER]" (after other keys, which beep) ends the look as done; Esc and Ctrl-Esc leave the
// request as it was. No way writes the repair.
TEST_P(ProblemWindowLeavingTest, ALookWritesNothing) {
  two_repairs();
  call_on_record(Proc::SHO_PROBLEM, REQ_CHANGE, repairs(), 1);
  int beeps_before = 0;
  int beeps_after = 0;
  count_beeps(beeps_before).type("x").press(PcKey::kDown).press(PcKey::kFunction, 0, 2);
  count_beeps(beeps_after).press(GetParam().key, GetParam().mods);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(beeps_after - beeps_before, 3);
  EXPECT_EQ(request_after, GetParam().request);
  expect_files_untouched();
}

INSTANTIATE_TEST_SUITE_P(Keys, ProblemWindowLeavingTest,
                         ::testing::Values(Leaving{"Enter", PcKey::kEnter, 0, REQ_DONE},
                                           Leaving{"CtrlEnter", PcKey::kEnter, kModCtrl, REQ_DONE},
                                           Leaving{"Esc", PcKey::kEsc, 0, REQ_CHANGE},
                                           Leaving{"CtrlEsc", PcKey::kEsc, kModCtrl, REQ_CHANGE}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// The repair was deleted (as by another program) after the list read it: Enter shows no stop
// screen, writes nothing and does not report the look as done.
TEST_F(ProblemWindowTest, ARepairGoneIsNotWrittenBack) {
  two_repairs();
  call_on_record(Proc::SHO_PROBLEM, REQ_CHANGE, repairs(), 1, [](Kit& kit) {
    FormStatements statements(kit);
    testing::get_record(kit, kit.globals.files.repairs.file, 1);
    statements.erase(kit.globals.files.repairs.file);
    ASSERT_EQ(kit.error_code(), 0);
  });
  keys.press(PcKey::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out) << "no stop screen waiting for a key";
  EXPECT_EQ(request_after, REQ_CHANGE);
  EXPECT_EQ(exported("repairs"),
            (std::vector<std::string>{"DATE,INVOICE,SER_BY,SER_NUM,DEPT_NUM,COST,WARANTY,PAID,CHECK_NUM,PROBLEM",
                                      "6/02/90,INV2,,M200,D7,0.00,,,,Battery"}));
  expect_files_sound();
}

}  // namespace
}  // namespace kelvano

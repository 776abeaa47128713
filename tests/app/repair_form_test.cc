// UPDT_REPAIR in the whole program: its window in each request mode, a repair typed in and written,
// the F2 look-ups of the radio (both identifiers shown and stored, nothing chosen, the message
// line after them), F2 on a field without a look-up, a cost wider than the picture, the required
// and impossible dates and the delete confirmation.
#include <gtest/gtest.h>

#include "tests/app/form_test_support.h"

namespace kelvano {
namespace {

using testing::kModCtrl;
using testing::PcKey;

constexpr char kRepairsHeader[] = "DATE,INVOICE,SER_BY,SER_NUM,DEPT_NUM,COST,WARANTY,PAID,CHECK_NUM,PROBLEM";
constexpr char kRadioHeader[] = "MAKE,SER_NUM,DEPT_NUM";

// The screen rows of the form's fields (the window opens below the list row it is called from).
constexpr int kMessageRow = 10;
constexpr int kDateRow = 11;
constexpr int kInvoiceRow = 12;
constexpr int kDeptNumRow = 15;
constexpr int kSerNumRow = 16;
constexpr int kCostRow = 17;

class RepairFormTest : public testing::FormTest {
 protected:
  VariableRef repairs() const { return program.globals().files.repairs.file; }

  // Three radios, two of them in department D7 (the department number key allows duplicates).
  void three_radios() {
    import("radio", std::string(kRadioHeader) + "\nArvane,K100,D12\nBelcom,M200,D7\nCordell,X300,D7\n");
  }

  void one_repair() {
    import("repairs",
           std::string(kRepairsHeader) + "\n6/01/90,INV1,Radio Shop,K100,D12,123.00,No,6/15/90,C55,\"Speaker dead\"\n");
  }

  // The repair's cost raised to 12,345.00, more than the form's picture shows (neither the form
  // nor the data tool store such a cost; another program may).
  static void cost_12345(Kit& kit) {
    FormStatements statements(kit);
    const FileRefs& repairs = kit.globals.files.repairs;
    testing::get_record(kit, repairs.file, 1);
    kit.assign(repairs.fields[REP_COST], kit.number(12345));
    statements.put(repairs.file);
    ASSERT_EQ(kit.error_code(), 0);
  }

  // The screen text of a field on a snapshot, `width` cells from the form's field column.
  std::string field_text(const std::string& name, int row, int width) {
    return row_text(name, row).substr(row_text(name, row).find(':', 15) + 2, width);
  }
  std::string message_line(const std::string& name) {
    const std::string row = row_text(name, kMessageRow);
    const std::size_t first = row.find_first_not_of(' ', row.find("║") + 3);
    return row.substr(first, row.find("  ", first) - first);
  }

  void expect_done_with(const std::vector<std::string>& repairs_rows) {
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(keys.ran_out);
    EXPECT_EQ(request_after, REQ_DONE);
    std::vector<std::string> expected{kRepairsHeader};
    expected.insert(expected.end(), repairs_rows.begin(), repairs_rows.end());
    EXPECT_EQ(exported("repairs"), expected);
    expect_files_sound();
  }
};

TEST_F(RepairFormTest, AnAddedRepairHoldsWhatWasTyped) {
  call_on_record(Proc::UPDT_REPAIR, REQ_ADD, repairs(), 0);
  keys.snapshot("repair_form_add")
      .type("031590")
      .press(PcKey::kEnter)
      .type("inv-7")
      .press(PcKey::kEnter)
      .type("c101")
      .press(PcKey::kEnter)
      .type("Comm Shop")
      .press(PcKey::kEnter)
      .type("d7")
      .press(PcKey::kEnter)
      .type("m200")
      .press(PcKey::kEnter)
      .type("87.5")
      .press(PcKey::kEnter)
      .type("y")
      .press(PcKey::kEnter)
      .type("040190")
      .press(PcKey::kEnter)
      .type("Antenna broken off")
      .press(PcKey::kEnter)
      .press(PcKey::kEnter)
      .snapshot("repair_form_typed")
      .press(PcKey::kEnter);
  expect_done_with({"3/15/90,inv-7,Comm Shop,M200,D7,87.50,Yes,4/01/90,C101,Antenna broken off"});
  expect_golden("repair_form_add");
  expect_golden("repair_form_typed");
}

// Passing every field of a change, or Ctrl-Enter in its first field, keeps a cost the picture
// cannot show.
TEST_F(RepairFormTest, AChangeKeepsACostThePictureCannotShow) {
  one_repair();
  call_on_record(Proc::UPDT_REPAIR, REQ_CHANGE, repairs(), 1, cost_12345);
  keys.snapshot("repair_form_change").press(PcKey::kEnter).press(PcKey::kHome, kModCtrl).type("INV2");
  for (int field = 3; field <= 10; ++field) keys.press(PcKey::kEnter);
  keys.press(PcKey::kEnter).press(PcKey::kEnter).press(PcKey::kEnter);
  expect_done_with({"6/01/90,INV2,Radio Shop,K100,D12,12345.00,No,6/15/90,C55,Speaker dead"});
  expect_golden("repair_form_change");
}

TEST_F(RepairFormTest, CtrlEnterInTheFirstFieldWritesAtOnceAndKeepsTheCost) {
  one_repair();
  call_on_record(Proc::UPDT_REPAIR, REQ_CHANGE, repairs(), 1, cost_12345);
  keys.type("070190").press(PcKey::kEnter, kModCtrl);
  expect_done_with({"7/01/90,INV1,Radio Shop,K100,D12,12345.00,No,6/15/90,C55,Speaker dead"});
}

// F2 on the serial number of a change picks another radio: both its numbers are shown, and the
// record written by a later Ctrl-Enter holds both (not the department that was on the screen).
TEST_F(RepairFormTest, ARadioPickedBySerialNumberFillsInBothNumbers) {
  three_radios();
  one_repair();
  call_on_record(Proc::UPDT_REPAIR, REQ_CHANGE, repairs(), 1);
  for (int field = 2; field <= 6; ++field) keys.press(PcKey::kEnter);
  keys.press(PcKey::kFunction, 0, 2).snapshot("look_up").press(PcKey::kDown).press(PcKey::kEnter);
  keys.snapshot("picked").press(PcKey::kEnter, kModCtrl);
  expect_done_with({"6/01/90,INV1,Radio Shop,M200,D7,123.00,No,6/15/90,C55,Speaker dead"});
  EXPECT_NE(row_text("look_up", 4).find("║ K100 "), std::string::npos) << "the look-up by serial number";
  EXPECT_EQ(field_text("picked", kDeptNumRow, 10), "D7        ");
  EXPECT_EQ(field_text("picked", kSerNumRow, 20), "M200                ");
  EXPECT_EQ(message_line("picked"), "Record will be Changed");
  EXPECT_EQ(snapshot("picked").cursor_row + 1, kCostRow) << "on to the next field";
}

// F2 on the department of a new repair: the second radio of D7 chosen in the look-up is the one
// whose serial number fills in; the message line is the add form's again.
TEST_F(RepairFormTest, ARadioPickedByDepartmentIsTheOneChosen) {
  three_radios();
  call_on_record(Proc::UPDT_REPAIR, REQ_ADD, repairs(), 0);
  keys.type("031590");
  for (int field = 2; field <= 5; ++field) keys.press(PcKey::kEnter);
  keys.type("D7").press(PcKey::kFunction, 0, 2).press(PcKey::kDown).press(PcKey::kEnter);
  keys.snapshot("picked").press(PcKey::kEnter, kModCtrl);
  expect_done_with({"3/15/90,,,X300,D7,0.00,No,/  /,,"});
  EXPECT_EQ(field_text("picked", kDeptNumRow, 10), "D7        ");
  EXPECT_EQ(field_text("picked", kSerNumRow, 20), "X300                ");
  EXPECT_EQ(message_line("picked"), "Record will be Added");
}

// F2 with nothing chosen in the look-up (Esc there) leaves the screen, what was typed and the
// request code as they were, the cursor back at the start of the field.
TEST_F(RepairFormTest, ALookUpLeftWithoutAChoiceChangesNothing) {
  three_radios();
  call_on_record(Proc::UPDT_REPAIR, REQ_ADD, repairs(), 0);
  keys.type("031590");
  for (int field = 2; field <= 5; ++field) keys.press(PcKey::kEnter);
  keys.type("D9").snapshot("before").press(PcKey::kFunction, 0, 2).press(PcKey::kEsc).snapshot("after");
  keys.press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text("after", row), row_text("before", row)) << row;
  EXPECT_EQ(snapshot("after").cursor_row + 1, kDeptNumRow);
  EXPECT_EQ(snapshot("after").cursor_column + 1, 42);
  EXPECT_EQ(request_after, REQ_ADD);
  EXPECT_EQ(exported("repairs").size(), 1u);
}

// F2 on a field without a look-up: what was typed there is stored, the field is edited again and
// the form beeps; a later Ctrl-Enter writes it. On the empty date F2 does not pass the required
// check: Enter there still beeps.
TEST_F(RepairFormTest, F2OnAFieldWithoutALookUpKeepsWhatWasTypedAndBeeps) {
  call_on_record(Proc::UPDT_REPAIR, REQ_ADD, repairs(), 0);
  int beeps_before = 0;
  int beeps_after_date = 0;
  int beeps_after_invoice = 0;
  count_beeps(beeps_before).press(PcKey::kFunction, 0, 2).press(PcKey::kEnter);
  count_beeps(beeps_after_date).snapshot("date").type("031590").press(PcKey::kEnter).type("inv-9");
  keys.press(PcKey::kFunction, 0, 2);
  count_beeps(beeps_after_invoice).snapshot("invoice").press(PcKey::kEnter, kModCtrl);
  expect_done_with({"3/15/90,inv-9,,,,0.00,No,/  /,,"});
  EXPECT_EQ(beeps_after_date - beeps_before, 2) << "F2, then Enter on the empty date";
  EXPECT_EQ(snapshot("date").cursor_row + 1, kDateRow);
  EXPECT_EQ(beeps_after_invoice - beeps_after_date, 1);
  EXPECT_EQ(snapshot("invoice").cursor_row + 1, kInvoiceRow);
  EXPECT_EQ(field_text("invoice", kInvoiceRow, 10), "inv-9     ");
}

// An impossible repair date is refused with a beep; the cursor stays in the date.
TEST_F(RepairFormTest, AnImpossibleDateBeepsAndKeepsTheCursor) {
  call_on_record(Proc::UPDT_REPAIR, REQ_ADD, repairs(), 0);
  int beeps_before = 0;
  int beeps_after = 0;
  keys.type("023190");
  count_beeps(beeps_before).press(PcKey::kEnter);
  count_beeps(beeps_after).snapshot("refused").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(beeps_after - beeps_before, 1);
  EXPECT_EQ(snapshot("refused").cursor_row + 1, kDateRow);
  EXPECT_EQ(request_after, REQ_ADD);
  EXPECT_EQ(exported("repairs").size(), 1u);
}

// A delete goes to the confirmation, where other keys beep; Esc leaves, Enter and Ctrl-Enter
// delete.
TEST_F(RepairFormTest, ADeleteGoesToTheConfirmationWhereOtherKeysBeepAndEscLeaves) {
  one_repair();
  call_on_record(Proc::UPDT_REPAIR, REQ_DELETE, repairs(), 1);
  int beeps_before = 0;
  int beeps_after = 0;
  keys.snapshot("repair_form_delete");
  count_beeps(beeps_before).type("x").press(PcKey::kFunction, 0, 2);
  count_beeps(beeps_after).press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden("repair_form_delete");
  EXPECT_EQ(beeps_after - beeps_before, 2);
  EXPECT_EQ(request_after, REQ_DELETE);
  EXPECT_EQ(exported("repairs").size(), 2u);
}

class RepairFormConfirmTest : public RepairFormTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(RepairFormConfirmTest, TheConfirmationDeletes) {
  one_repair();
  call_on_record(Proc::UPDT_REPAIR, REQ_DELETE, repairs(), 1);
  keys.press(PcKey::kEnter, GetParam());
  expect_done_with({});
}

INSTANTIATE_TEST_SUITE_P(EnterAndCtrlEnter, RepairFormConfirmTest, ::testing::Values(std::uint8_t{0}, kModCtrl));

}  // namespace
}  // namespace kelvano

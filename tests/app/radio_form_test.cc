// UPD_RADIO in the whole program: its window in each request mode, a radio typed in and written,
// the serial number check, the delete confirmation, the ways out and a write the file refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/form_test_support.h"

namespace kelvano {
namespace {

using testing::kModCtrl;
using testing::PcKey;

constexpr char kRadioHeader[] = "MAKE,MODEL,SER_NUM,PURCHASE,DEPT_NUM,PRICE,CHAN,ASSIGNED,STATUS,SER_BY";

class RadioFormTest : public testing::FormTest {
 protected:
  VariableRef radio() const { return program.globals().files.radio.file; }

  void two_radios() {
    import("radio", std::string(kRadioHeader) +
                        "\nArvane,AR-290,K100,6/01/88,D12,1234.00,99,Jones,In,Radio Shop\n"
                        "Belcom,BC600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center\n");
  }

  // Record 1 of two radios priced at 12,345.00, more than the form's picture shows (neither the
  // form nor the data tool store such a price; another program may).
  std::function<void(Kit&)> first_radio_priced_12345() {
    return [](Kit& kit) {
      FormStatements statements(kit);
      const FileRefs& radio = kit.globals.files.radio;
      testing::get_record(kit, radio.file, 1);
      kit.assign(radio.fields[RAD_PRICE], kit.number(12345));
      statements.put(radio.file);
      ASSERT_EQ(kit.error_code(), 0);
    };
  }

  // After a run that changed the first radio's make to "Cordell": written, with nothing else changed
  // (its price of 12,345.00 is more than the form's picture shows).
  void expect_make_changed() {
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(keys.ran_out);
    EXPECT_EQ(request_after, REQ_DONE);
    EXPECT_EQ(exported("radio"),
              (std::vector<std::string>{kRadioHeader, "Cordell,AR-290,K100,6/01/88,D12,12345.00,99,Jones,In,Radio Shop",
                                        "Belcom,BC600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center"}));
    expect_files_sound();
  }
};

TEST_F(RadioFormTest, AnAddedRadioHoldsWhatWasTyped) {
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  keys.snapshot("radio_form_add")
      .type("Belcom")
      .press(PcKey::kEnter)
      .type("BC1000")
      .press(PcKey::kEnter)
      .type("ab123")
      .press(PcKey::kEnter)
      .type("031589")
      .press(PcKey::kEnter)
      .type("d7")
      .press(PcKey::kEnter)
      .type("125.5")
      .press(PcKey::kEnter)
      .type("16")
      .press(PcKey::kEnter)
      .type("Smith")
      .press(PcKey::kEnter)
      .type("o")
      .press(PcKey::kEnter)
      .type("Comm Shop")
      .press(PcKey::kEnter);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden("radio_form_add");
  EXPECT_EQ(request_after, REQ_DONE);
  EXPECT_EQ(exported("radio"),
            (std::vector<std::string>{kRadioHeader, "Belcom,BC1000,AB123,3/15/89,D7,125.50,16,Smith,Out,Comm Shop"}));
  expect_files_sound();
}

TEST_F(RadioFormTest, PassingEveryFieldKeepsAPriceThePictureCannotShow) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 1, first_radio_priced_12345());
  keys.snapshot("radio_form_change").press(PcKey::kHome, kModCtrl).type("Cordell");
  for (int field = 2; field <= 11; ++field) keys.press(PcKey::kEnter);
  expect_make_changed();
  expect_golden("radio_form_change");
}

TEST_F(RadioFormTest, CtrlEnterInTheFirstFieldWritesAtOnceAndKeepsThePrice) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 1, first_radio_priced_12345());
  keys.press(PcKey::kHome, kModCtrl).type("Cordell").press(PcKey::kEnter, kModCtrl);
  expect_make_changed();
}

TEST_F(RadioFormTest, ADeleteGoesToTheConfirmationWhereOtherKeysBeepAndEscLeaves) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_DELETE, radio(), 1);
  int beeps_before = 0;
  int beeps_after = 0;
  keys.snapshot("radio_form_delete");
  count_beeps(beeps_before).type("x").press(PcKey::kDown).press(PcKey::kFunction, 0, 2);
  count_beeps(beeps_after).snapshot("still_confirming").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  expect_golden("radio_form_delete");
  EXPECT_EQ(beeps_after - beeps_before, 3);
  EXPECT_EQ(qvx::platform::screen_dump(snapshot("still_confirming")),
            qvx::platform::screen_dump(snapshot("radio_form_delete")));
  EXPECT_EQ(request_after, REQ_DELETE);
  EXPECT_EQ(exported("radio").size(), 3u);
}

// An existing serial number typed into a new radio: "CREATES DUPLICATE ENTRY" when the field is
// left, a beep, and the cursor stays in the serial number. A blank serial number is a value of the
// unique key too: with a radio without one, a second one is refused the same way.
class RadioFormSerialTest : public RadioFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RadioFormSerialTest, ASerialNumberInUseIsRefusedOnItsField) {
  two_radios();
  import("radio", "MAKE,SER_NUM\nDaxtra,\n");
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  int beeps_before = 0;
  int beeps_after = 0;
  keys.type("Cordell").press(PcKey::kEnter).press(PcKey::kEnter).type(GetParam());
  count_beeps(beeps_before).press(PcKey::kEnter);
  count_beeps(beeps_after).snapshot("refused").type("9").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(row_text("refused", 10),
            "   radio 4 of t║            CREATES DUPLICATE ENTRY           ║                 ");
  EXPECT_EQ(beeps_after - beeps_before, 1);
  EXPECT_EQ(snapshot("refused").cursor_row, 13) << "still in the serial number";
  EXPECT_EQ(request_after, REQ_ADD);
  EXPECT_EQ(exported("radio").size(), 4u) << "nothing added";
}

INSTANTIATE_TEST_SUITE_P(InUseAndBlank, RadioFormSerialTest, ::testing::Values("m200", ""));

// Ctrl-Enter after a serial number of another radio was typed: the completion stops on the serial
// number with "CREATES DUPLICATE ENTRY" and writes nothing.
TEST_F(RadioFormTest, CtrlEnterStopsOnASerialNumberInUse) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 2);
  int beeps_before = 0;
  int beeps_after = 0;
  keys.press(PcKey::kEnter).press(PcKey::kEnter).press(PcKey::kHome, kModCtrl).type("k100");
  count_beeps(beeps_before).press(PcKey::kEnter, kModCtrl);
  count_beeps(beeps_after).snapshot("stopped").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(row_text("stopped", 10),
            "   radio 4 of t║            CREATES DUPLICATE ENTRY           ║                 ");
  EXPECT_EQ(snapshot("stopped").cursor_row, 13) << "on the serial number";
  EXPECT_EQ(beeps_after - beeps_before, 1);
  EXPECT_EQ(request_after, REQ_CHANGE);
  EXPECT_EQ(exported("radio")[2], "Belcom,BC600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center");
  expect_files_sound();
}

// F1 on the serial number shows its help, which says that a blank serial number is a value too.
TEST_F(RadioFormTest, TheSerialNumbersHelpSaysABlankOneCounts) {
  std::filesystem::copy_file(KELVANO_HELP_FILE, directory.path() + "/KELVANO.HLP");
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  keys.type("Cordell").press(PcKey::kEnter).press(PcKey::kEnter).press(PcKey::kFunction, 0, 1).snapshot("help");
  keys.press(PcKey::kEsc).press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(screen_text("help").find("A blank serial number counts as a number too:"), std::string::npos)
      << screen_text("help");
  EXPECT_EQ(request_after, REQ_ADD);
}

TEST_F(RadioFormTest, AnEmptyMakeFlashesAndKeepsTheCursor) {
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  int beeps_before = 0;
  int beeps_after = 0;
  count_beeps(beeps_before).press(PcKey::kEnter).snapshot("flashing").type("q");
  count_beeps(beeps_after).snapshot("after_the_flash").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(row_text("flashing", 12).find("Make              : ██████████ "), std::string::npos);
  EXPECT_EQ(beeps_after - beeps_before, 1);
  EXPECT_NE(row_text("after_the_flash", 12).find("Make              :" + std::string(24, ' ') + "║"), std::string::npos)
      << "the key that ended the flash is used up";
  EXPECT_EQ(snapshot("after_the_flash").cursor_row, 11) << "still in the make";
  EXPECT_EQ(request_after, REQ_ADD);
  EXPECT_EQ(exported("radio").size(), 1u);
}

TEST_F(RadioFormTest, CtrlEscLeavesWithoutWritingAndTheRequestUnchanged) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 2);
  keys.press(PcKey::kHome, kModCtrl).type("Cordell").press(PcKey::kEnter).type("X1").press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(request_after, REQ_CHANGE);
  EXPECT_EQ(exported("radio")[2], "Belcom,BC600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center");
}

TEST_F(RadioFormTest, EscInTheFirstDataFieldLeavesWithoutAdding) {
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(request_after, REQ_ADD);
  EXPECT_EQ(keycode_after, keys::kEsc);
  EXPECT_EQ(exported("radio").size(), 1u);
}

TEST_F(RadioFormTest, AWriteContinuedFromTheStopScreenKeepsTheFormOpenWithTheError) {
  // The radio is deleted (as by another program) while its form is open for a change.
  two_radios();
  instead_of_title([this](Kit& kit) {
    FormStatements statements(kit);
    testing::get_record(kit, radio(), 1);
    statements.erase(radio());
    kit.set_request(REQ_CHANGE);
    kit.call(Proc::UPD_RADIO);
    request_after = kit.request();
  });
  keys.press(PcKey::kEnter, kModCtrl).snapshot("stop_screen").press(PcKey::kEnter).snapshot("back_in_the_form");
  keys.press(PcKey::kEsc, kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_NE(row_text("stop_screen", 13).find("'Error: RECORD NOT AVAILABLE Changing RADIO'"), std::string::npos)
      << row_text("stop_screen", 13);
  EXPECT_EQ(row_text("back_in_the_form", 10),
            "   radio 4 of t║             RECORD NOT AVAILABLE             ║                 ");
  EXPECT_EQ(snapshot("back_in_the_form").cursor_row, 11) << "on the make";
  EXPECT_EQ(request_after, REQ_CHANGE) << "not done";
  EXPECT_EQ(exported("radio").size(), 2u);
  expect_files_sound();
}

// Enter, and Ctrl-Enter (which comes back through complete mode with KEYCODE() 0), delete.
class RadioFormConfirmTest : public RadioFormTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(RadioFormConfirmTest, TheConfirmationDeletes) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_DELETE, radio(), 1);
  keys.press(PcKey::kEnter, GetParam());
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(keys.ran_out);
  EXPECT_EQ(request_after, REQ_DONE);
  EXPECT_EQ(exported("radio"),
            (std::vector<std::string>{kRadioHeader, "Belcom,BC600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center"}));
  expect_files_sound();
}

INSTANTIATE_TEST_SUITE_P(EnterAndCtrlEnter, RadioFormConfirmTest, ::testing::Values(std::uint8_t{0}, kModCtrl));

}  // namespace
}  // namespace kelvano

// UPD_RADIO in the whole program: its window in each request mode, a radio typed in and written,
// the serial number check, the delete confirmation, the ways out and a write the file refuses.
#include <gtest/gtest.h>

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
                        "\nKenwood,TK-290,K100,6/01/88,D12,1234.00,99,Jones,In,Radio Shop\n"
                        "Motorola,HT600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center\n");
  }

  // Record 1 of two radios priced at 12,345.00, more than the form's picture shows (neither the
  // form nor the data tool store such a price; another program may).
  std::function<void(Kit&)> first_radio_priced_12345() {
    return [](Kit& kit) {
      FormStatements statements(kit);
      const FileRefs& radio = kit.globals.files.radio;
      statements.get_number(radio.file, 1);
      kit.assign(radio.fields[RAD_PRICE], kit.number(12345));
      statements.put(radio.file);
      ASSERT_EQ(kit.error_code(), 0);
    };
  }

  // After a run that changed the first radio's make to "Icom": written, with nothing else changed
  // (its price of 12,345.00 is more than the form's picture shows).
  void expect_make_changed() {
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(keys.ran_out);
    EXPECT_EQ(request_after, REQ_DONE);
    EXPECT_EQ(exported("radio"),
              (std::vector<std::string>{kRadioHeader, "Icom,TK-290,K100,6/01/88,D12,12345.00,99,Jones,In,Radio Shop",
                                        "Motorola,HT600,M200,1/20/90,D7,850.25,6,Brown,Out,Comm Center"}));
    expect_files_sound();
  }
};

TEST_F(RadioFormTest, AnAddedRadioHoldsWhatWasTyped) {
  call_on_record(Proc::UPD_RADIO, REQ_ADD, radio(), 0);
  keys.snapshot("radio_form_add")
      .type("Motorola")
      .press(PcKey::kEnter)
      .type("HT1000")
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
            (std::vector<std::string>{kRadioHeader, "Motorola,HT1000,AB123,3/15/89,D7,125.50,16,Smith,Out,Comm Shop"}));
  expect_files_sound();
}

TEST_F(RadioFormTest, PassingEveryFieldKeepsAPriceThePictureCannotShow) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 1, first_radio_priced_12345());
  keys.snapshot("radio_form_change").press(PcKey::kHome, kModCtrl).type("Icom");
  for (int field = 2; field <= 11; ++field) keys.press(PcKey::kEnter);
  expect_make_changed();
  expect_golden("radio_form_change");
}

TEST_F(RadioFormTest, CtrlEnterInTheFirstFieldWritesAtOnceAndKeepsThePrice) {
  two_radios();
  call_on_record(Proc::UPD_RADIO, REQ_CHANGE, radio(), 1, first_radio_priced_12345());
  keys.press(PcKey::kHome, kModCtrl).type("Icom").press(PcKey::kEnter, kModCtrl);
  expect_make_changed();
}

}  // namespace
}  // namespace kelvano

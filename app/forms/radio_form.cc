// UPD_RADIO: the radio form. Adds, changes or deletes the radio in the RADIO record buffer as
// update_request asks; a serial number another radio has is refused on the field already.
#include <array>
#include <string>

#include "app/forms/form_fields.h"
#include "app/forms/form_loop.h"
#include "app/forms/pop_up_window.h"
#include "app/program/procedure.h"
#include "app/screens/colours.h"
#include "app/screens/shaded_frame.h"
#include "entry/edit_field.h"
#include "picture/picture_builder.h"

namespace kelvano {
namespace {

namespace screen = qvx::screen;

// The labels, rows 5 to 14, each padded to its ":" at column 23.
constexpr std::array<std::string_view, 10> kLabels{
    "Make",        "Model",  "Serial Number", "Purchase Date", "Dept. Number", "Purchase Price", "Number of Channels",
    "Assigned to", "Status", "Repair Shop"};
// The colon stands two columns left of kFieldColumn, which leaves one blank column between a label
// and its field.
constexpr int kLabelColumn = 5;
constexpr int kColonColumn = 23;
constexpr int kFieldColumn = 25;

// Field numbers.
constexpr int kSerialNumberField = 4;
// These numbers count the control points, entries, menu and pause in declare from 1: the first
// control point is 1, Make 2, Serial Number 4, the status menu 10 (one field, whatever its
// choices), Repair Shop 11, the second control point 12 and the pause 13. A field inserted or
// moved there means renumbering these constants.
constexpr int kWriteField = 12;
constexpr int kConfirmField = 13;

// declare builds the screen and fills description_, and run hands that description to the shared
// form loop, so declare has to come first.
class RadioForm : public Procedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& radio = globals.files.radio;
    const VariableRef string10 = own.picture(qvx::string_picture(10));
    const VariableRef string20 = own.picture(qvx::string_picture(20));
    const VariableRef date = own.picture(qvx::date_picture(1));
    const VariableRef price = form_number_picture(own, 4, 2);
    const VariableRef channels = form_number_picture(own, 3, 0);
    const VariableRef string4 = own.picture(qvx::string_picture(4));
    const VariableRef string15 = own.picture(qvx::string_picture(15));
    // The order must stay that of the radio's field numbers, because field() below uses one n for
    // both topics[n] and radio.fields[n].
    const std::array<VariableRef, 10> topics{own.string_constant("MAKE"),     own.string_constant("MODEL"),
                                             own.string_constant("RAD_SER"),  own.string_constant("PURCHASE"),
                                             own.string_constant("RAD_DEPT"), own.string_constant("PRICE"),
                                             own.string_constant("CHAN"),     own.string_constant("ASSIGNED"),
                                             own.string_constant("STATUS"),   own.string_constant("SER_BY")};
    const VariableRef empty = own.string_constant("");

    screen::ScreenBuilder builder(own);
    screen_ = begin_pop_up_window(builder, PopUpWindow{16, 50, colours::kForm, colours::kForm, /*separator_row=*/4});
    FormFields form(builder, colours::kForm, colours::kFormEdited);
    builder.text(screen::ItemSpec{2, 13, colours::kForm, screen::kItemColourUnder}, "Update Radio");
    form.text(2, 26, colours::kForm, "Information");
    // The message takes 30 columns from column 10, so it ends at column 39, just before the
    // control point at column 40.
    message_line_ = builder.screen_variable(at(3, 10, colours::kForm), 30);
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
      std::string label(kLabels[i]);
      // The label becomes 23 - 5 = 18 characters long, which puts the colon on column 23. "Number
      // of Channels" fills all 18; resize would cut a longer label.
      label.resize(kColonColumn - kLabelColumn, ' ');
      form.text(5 + static_cast<int>(i), kLabelColumn, colours::kFormLabel, label + ":");
    }

    auto field = [&](int row, std::size_t n, VariableRef picture, std::uint8_t flags, bool reverse = false) {
      return FormField{row, kFieldColumn, topics[n], picture, radio.fields[n], flags, reverse};
    };
    form.control_point(3, 40);
    form.entry(field(5, RAD_MAKE, string10, screen::kEntryRequired));
    form.entry(field(6, RAD_MODEL, string10, 0));
    form.entry(field(7, RAD_SER_NUM, string20, screen::kEntryUpperCase));
    form.entry(
        field(8, RAD_PURCHASE, date, screen::kEntryOverwrite | screen::kEntryKeypad | screen::kEntryLeftJustify));
    form.entry(field(9, RAD_DEPT_NUM, string10, screen::kEntryUpperCase | screen::kEntryKeypad));
    form.entry(field(10, RAD_PRICE, price, screen::kEntryInsert | screen::kEntryKeypad));
    form.entry(field(11, RAD_CHAN, channels, screen::kEntryInsert | screen::kEntryKeypad, true));
    form.entry(field(12, RAD_ASSIGNED, string10, 0));
    // The longest choice, "Down", just fits string4 and the four bytes of RAD:STATUS.
    form.menu(field(13, RAD_STATUS, string4, 0, true), {{31, "In"}, {36, "Out"}, {42, "Down"}});
    form.entry(field(14, RAD_SER_BY, string15, 0, true));
    form.control_point(14, 40);
    form.pause(14, 40, colours::kForm, empty);

    description_.screen = screen_;
    description_.message_line = message_line_;
    description_.file = radio.file;
    description_.file_name = "RADIO";
    description_.write_field = kWriteField;
    description_.confirm_field = kConfirmField;
    // unique_field and unique_key must name the same number, here field 4 of the form and the
    // serial number key. It is the one radio key declared without KF_DUPLICATES; the other four
    // accept equal values.
    description_.unique_field = kSerialNumberField;
    description_.unique_key = radio.keys[RAD_BY_SER_NUM];
  }

  void run(Kit& kit) override { run_form(kit, description_); }

 private:
  VariableRef screen_ = kNoVariable;
  VariableRef message_line_ = kNoVariable;
  FormDescription description_;
};

}  // namespace

std::unique_ptr<Procedure> make_UPD_RADIO() { return std::make_unique<RadioForm>(); }

}  // namespace kelvano

// UPDT_REPAIR: the repair form. Adds, changes or deletes the repair in the REPAIRS record buffer
// (with its problem text) as update_request asks; F2 on the department or serial number picks the
// radio from a look-up list.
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

// The labels, rows 4 to 13, from column 3, dotted to their ":" at column 25 ("Problem" to column
// 20, left of its field); a look-up field's label ends in "(F2)".
struct Label {
  // A look-up label brings its own dots, since add_labels writes it as it stands; the other labels
  // are dotted there.
  std::string_view text;
  bool look_up = false;
};
// Entry i goes to row kFirstRow + i, and the topics in declare follow the same order. Both look-up
// texts are 18 characters long, so from column 3 they end at column 20, "(F2)" takes columns 21 to
// 24 and the colon follows at 25. Changing the length of either text breaks that join.
constexpr std::array<Label, 10> kLabels{{{"Date"},
                                         {"Invoice Number"},
                                         {"Check Number"},
                                         {"Repair Shop"},
                                         {"Department Number.", true},
                                         {"Serial Number.....", true},
                                         {"Repair Cost"},
                                         {"Repair Under Waranty"},
                                         {"Date Paid"},
                                         {"Problem"}}};
constexpr int kFirstRow = 4;
constexpr int kProblemRow = 13;
constexpr int kLabelColumn = 3;
constexpr int kColonColumn = 25;
constexpr int kProblemColonColumn = 20;
constexpr std::string_view kLookUpMark = "(F2)";
constexpr int kFieldColumn = 27;
constexpr int kProblemColumn = 22;

// Field numbers.
constexpr int kDeptNumField = 6;
// Counted from 1 over the control points, entries, menu, text field and pause in declare: Date is
// 2, Department Number 6, Serial Number 7, the problem text 11, the last control point 12 and the
// pause 13. The three-line problem text counts once, like the warranty menu.
constexpr int kSerNumField = 7;
constexpr int kWriteField = 12;
constexpr int kConfirmField = 13;

// Passed to the form loop as an extra exit key, so that F2 can leave an entry and lead to the
// look-ups.
constexpr std::array<int, 1> kExitKeys{screen::keys::f(2)};

// declare collects the screen, file and look-ups in description_, which run then passes to the
// form loop; run is of use only after declare.
class RepairForm : public Procedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& repairs = globals.files.repairs;
    const FileRefs& radio = globals.files.radio;
    const VariableRef date = own.picture(qvx::date_picture(1));
    const VariableRef string10 = own.picture(qvx::string_picture(10));
    const VariableRef string15 = own.picture(qvx::string_picture(15));
    const VariableRef string20 = own.picture(qvx::string_picture(20));
    const VariableRef cost = form_number_picture(own, 4, 2);
    const VariableRef string3 = own.picture(qvx::string_picture(3));
    // The length comes from the file layout, 75 for REPAIRS, so the picture follows the memo
    // buffer if that changes.
    const VariableRef problem = own.picture(qvx::string_picture(repairs.layout->memo_length));
    const VariableRef empty = own.string_constant("");
    auto topic = [&](std::string_view name) { return own.string_constant(name); };
    // These are in screen order, not file order: Check Number is third here but the ninth field of
    // the file.
    const std::array<VariableRef, 10> topics{topic("DATE"),     topic("INVOICE"), topic("CHECK_NU"), topic("SER_BY"),
                                             topic("REP_DEPT"), topic("REP_SER"), topic("COST"),     topic("WARANTY"),
                                             topic("PAID"),     topic("PROBLEM")};

    screen::ScreenBuilder builder(own);
    const VariableRef window = begin_pop_up_window(builder, PopUpWindow{18, 50, colours::kForm, colours::kForm});
    FormFields form(builder, colours::kForm, colours::kForm);
    form.text(2, 14, colours::kForm, "Repair Record Information");
    const VariableRef message_line = builder.screen_variable(at(3, 11, colours::kForm), 30);
    add_labels(form);
    form.text(16, 3, colours::kFormHint, "Ctrl-Esc to Quit      Ctrl-Enter to Complete");

    const std::uint8_t keyed = screen::kEntryKeypad | screen::kEntryLeftJustify;
    // The topic is found from the row and the variable from file_field, because the two orders
    // differ. Row 6 gives topics[2], CHECK_NU, while REP_CHECK_NUM picks the variable. A field
    // moved to another row needs its topic moved too.
    auto field = [&](int row, std::size_t file_field, VariableRef picture, std::uint8_t flags) {
      return FormField{
          row,   kFieldColumn, topics[static_cast<std::size_t>(row - kFirstRow)], picture, repairs.fields[file_field],
          flags, true};
    };
    form.control_point(3, 41);
    form.entry(field(4, REP_DATE, date, screen::kEntryRequired | screen::kEntryOverwrite | keyed));
    form.entry(field(5, REP_INVOICE, string10, keyed));
    form.entry(field(6, REP_CHECK_NUM, string10, screen::kEntryUpperCase | keyed));
    form.entry(field(7, REP_SER_BY, string15, screen::kEntryLeftJustify));
    form.entry(field(8, REP_DEPT_NUM, string10, screen::kEntryUpperCase | keyed));
    form.entry(field(9, REP_SER_NUM, string20, screen::kEntryUpperCase | keyed));
    form.entry(field(10, REP_COST, cost, screen::kEntryInsert | screen::kEntryKeypad));
    form.menu(field(11, REP_WARANTY, string3, 0), {{32, "No"}, {38, "Yes"}});
    form.entry(field(12, REP_PAID, date, screen::kEntryOverwrite | keyed));
    // Three lines of 25 characters hold exactly the 75 characters of the memo. They cover rows 13
    // to 15, above the hint on row 16, and columns 22 to 46, so the control point at column 47
    // lies just to the right.
    form.text_field(FormField{kProblemRow, kProblemColumn, topics[kProblemRow - kFirstRow], problem, repairs.memo,
                              screen::kEntryLeftJustify, true},
                    3, 25);
    form.control_point(13, 47);
    form.pause(13, 47, colours::kForm, empty);

    // The two entries mirror each other. Each gives its own field, list procedure, radio key and
    // pair of radio and repair variables, then the other field with its pair, so one picked radio
    // can supply both numbers. Swapping a pair would mix department and serial numbers.
    lookups_ = {{
        {kDeptNumField, Proc::LKUP_DN, radio.keys[RAD_BY_DEPT_NUM], radio.fields[RAD_DEPT_NUM],
         repairs.fields[REP_DEPT_NUM], kSerNumField, radio.fields[RAD_SER_NUM], repairs.fields[REP_SER_NUM]},
        {kSerNumField, Proc::LKUP_SN, radio.keys[RAD_BY_SER_NUM], radio.fields[RAD_SER_NUM],
         repairs.fields[REP_SER_NUM], kDeptNumField, radio.fields[RAD_DEPT_NUM], repairs.fields[REP_DEPT_NUM]},
    }};
    // No unique field is set, unlike in the radio form, because all five REPAIRS keys allow
    // duplicates.
    description_.screen = window;
    description_.message_line = message_line;
    description_.file = repairs.file;
    description_.file_name = "REPAIRS";
    description_.write_field = kWriteField;
    description_.confirm_field = kConfirmField;
    description_.extra_exit_keys = kExitKeys;
    description_.lookups = lookups_;
  }

  void run(Kit& kit) override { run_form(kit, description_); }

 private:
  static void add_labels(FormFields& form) {
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
      const int row = kFirstRow + static_cast<int>(i);
      const Label& label = kLabels[i];
      const bool last = i + 1 == kLabels.size();
      std::string text(label.text);
      // The mark has another colour than the label, so text, mark and colon are written
      // separately, and the dotting below is skipped.
      if (label.look_up) {
        form.text(row, kLabelColumn, colours::kFormLabel, text);
        form.text(row, kLabelColumn + static_cast<int>(text.size()), colours::kFormHint, kLookUpMark);
        form.text(row, kColonColumn, colours::kFormLabel, ":");
        continue;
      }
      // The length excludes the colon: 25 - 3 = 22 characters for an ordinary label, 20 - 3 = 17
      // for the last one, whose field starts further left.
      text.resize((last ? kProblemColonColumn : kColonColumn) - kLabelColumn, '.');
      form.text(row, kLabelColumn, colours::kFormLabel, text + ":");
    }
  }

  std::array<FormLookup, 2> lookups_{};
  FormDescription description_;
};

}  // namespace

std::unique_ptr<Procedure> make_UPDT_REPAIR() { return std::make_unique<RepairForm>(); }

}  // namespace kelvano

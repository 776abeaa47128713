// HIST_DN and HIST_SN: the selection windows of the history menu. The radio is picked in a look-up
// list (by department number or by serial number), then its maintenance history is listed; then
// the look-up again, until the user leaves the look-up with Esc or Ctrl-Esc. All three fields are
// control points, so the window itself never waits for a key: the key code the called list left
// behind steers it.
#include "app/forms/form_fields.h"
#include "app/forms/form_statements.h"
#include "app/forms/pop_up_window.h"
#include "app/program/procedure.h"
#include "app/screens/colours.h"
#include "app/screens/shaded_frame.h"
#include "picture/picture_builder.h"

namespace kelvano {
namespace {

namespace screen = qvx::screen;

// What makes one selection window: its title, the identifier it selects by and the lists.
struct Selection {
  int width = 0;  // of the window
  std::string_view title;
  int value_column = 0;  // of the selected value on row 4
  int value_width = 0;
  VariableRef KelvanoGlobals::*selected;  // selected_dept_num or selected_ser_num
  std::size_t radio_field = 0;            // RAD:DEPT_NUM or RAD:SER_NUM
  std::size_t radio_key = 0;              // RAD:BY_DEPT_NUM or RAD:BY_SER_NUM
  Proc lookup = Proc::LKUP_DN;
  Proc history = Proc::SHO_HST_DN;
};

constexpr Selection kByDeptNum{27,
                               "Select Dept. Number",
                               8,
                               10,
                               &KelvanoGlobals::selected_dept_num,
                               RAD_DEPT_NUM,
                               RAD_BY_DEPT_NUM,
                               Proc::LKUP_DN,
                               Proc::SHO_HST_DN};
constexpr Selection kBySerNum{29,
                              "Select Serial Number:",
                              4,
                              20,
                              &KelvanoGlobals::selected_ser_num,
                              RAD_SER_NUM,
                              RAD_BY_SER_NUM,
                              Proc::LKUP_SN,
                              Proc::SHO_HST_SN};

// Field numbers.
constexpr int kLeaveField = 1;
constexpr int kLookUpField = 2;
constexpr int kHistoryField = 3;

class HistorySelection : public Procedure {
 public:
  explicit HistorySelection(const Selection& selection) : selection_(selection) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const VariableRef picture = own.picture(qvx::string_picture(selection_.value_width));
    screen::ScreenBuilder builder(own);
    screen_ = begin_pop_up_window(builder, PopUpWindow{7, selection_.width, colours::kSelection, colours::kSelection});
    FormFields form(builder, colours::kSelection, colours::kSelection);
    form.text(3, 4, colours::kSelection, selection_.title);
    shown_ = builder.picture_variable(at(4, selection_.value_column, colours::kSelection), picture);
    form.control_point(3, 4 + static_cast<int>(selection_.title.size()));
    form.control_point(4, selection_.value_column, globals.*selection_.selected);
    form.control_point(5, selection_.value_column);
  }

  void run(Kit& kit) override {
    FormStatements statements(kit);
    const VariableRef selected = kit.globals.*selection_.selected;
    kit.open(screen_);
    kit.hide_cursor();
    kit.display();
    kit.assign(shown_, selected);
    for (;;) {
      const EntryTurn turn = kit.entry_turn();
      if (turn == EntryTurn::kCtrlEsc) return;
      if (turn == EntryTurn::kCompleting) continue;
      switch (kit.field()) {
        case kLeaveField:
          if (kit.keycode() == keys::kEsc) return;
          break;
        case kLookUpField:
          pick_radio(kit, statements, selected);
          break;
        case kHistoryField:
          if (show_history(kit)) return;
          break;
        default:
          break;
      }
    }
  }

 private:
  // The look-up list starts at the selected value. Nothing chosen: back to field 1, which ends the
  // window when the list was left with Esc. A radio chosen: its identifier and its record number
  // are kept (another radio may share a department number).
  void pick_radio(Kit& kit, FormStatements& statements, VariableRef selected) {
    const FileRefs& radio = kit.globals.files.radio;
    const VariableRef radio_value = radio.fields[selection_.radio_field];
    kit.assign(radio_value, selected);
    statements.get(radio.file, radio.keys[selection_.radio_key]);
    const int request = kit.request();
    kit.set_request(REQ_LOOKUP);
    kit.call(selection_.lookup);
    if (kit.request() != REQ_DONE) {
      kit.select(kLeaveField);
    } else {
      kit.assign(shown_, radio_value);
      kit.assign(selected, radio_value);
      kit.assign(kit.globals.selected_radio, kit.number(statements.pointer(radio.file)));
      statements.display(kLookUpField);
    }
    kit.set_request(request);
  }

  // The history of the radio picked; true when the window is done.
  bool show_history(Kit& kit) {
    if (kit.request() == REQ_DELETE) {
      kit.set_request(REQ_DONE);
      return true;
    }
    kit.set_request(REQ_CHANGE);
    kit.call(selection_.history);
    if (kit.request() != REQ_DONE) {
      kit.select(kLookUpField);
      return false;
    }
    kit.set_request(REQ_DONE);
    return true;
  }

  const Selection& selection_;
  VariableRef screen_ = kNoVariable;
  VariableRef shown_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_HIST_DN() { return std::make_unique<HistorySelection>(kByDeptNum); }
std::unique_ptr<Procedure> make_HIST_SN() { return std::make_unique<HistorySelection>(kBySerNum); }

}  // namespace kelvano

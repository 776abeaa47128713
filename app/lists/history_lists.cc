// The two maintenance history lists: the repairs of one radio, chosen by department number
// (SHO_HST_DN) or by serial number (SHO_HST_SN), in date order, with the radio's other number in
// the heading. Ctrl-P prints the radio's maintenance report, F10 shows the highlighted repair's
// problem text, and Ins, Enter, Ctrl-Enter and Del call the repair form as the repair lists do; a
// repair added here starts with the radio's department and serial numbers, so that it belongs to
// this history.
#include "app/forms/selected_radio.h"
#include "app/lists/list_looks.h"
#include "app/lists/list_procedure.h"
#include "screen/screen_statements.h"

namespace kelvano {
namespace {

constexpr ListText kHeadings[] = {{6, 3, "Date"}, {6, 13, "Invoice #"}, {6, 25, "Repair Shop"}, {6, 42, "Cost"},
                                  {6, 51, "Check #"}, {6, 63, "Paid"}, {6, 72, "Warranty"}};
constexpr ListColumn kColumns[] = {
    {REP_DATE, 3, ColumnPicture::kDate},  {REP_INVOICE, 13},   {REP_SER_BY, 25},
    {REP_COST, 42, ColumnPicture::kMoney}, {REP_CHECK_NUM, 51}, {REP_PAID, 63, ColumnPicture::kDate},
    {REP_WARANTY, 73},
};
constexpr ListText kHints[] = {{23, 8, "Ins to Add"},    {23, 32, "Ctrl-P to Print"},        {23, 59, "Enter to Change"},
                               {24, 8, "Del to Delete"}, {24, 29, "F10 to Display Problem"}, {24, 58, "Ctrl-Esc to Exit"}};

constexpr ListLayout history_layout(std::span<const ListText> labels, std::span<const ListValue> values) {
  return {
      .look = &kHistoryLook,
      .file = ListFile::kRepairs,
      .key = REP_DATE_KEY,
      .title = {2, 32, "Maintenance History"},
      .locate = {4, 33, "LOCATE: "},
      .locator_column = 41,
      .bar_row = 7,
      .bar_column = 2,
      .bar_width = 75,
      .columns = kColumns,
      .headings = kHeadings,
      .hints = kHints,
      .form = Proc::UPDT_REPAIR,
      .labels = labels,
      .values = values,
  };
}

constexpr ListText kByDeptLabels[] = {{2, 3, "Dept #:"}, {3, 3, "Ser # :"}};
constexpr ListValue kByDeptValues[] = {{2, 10, 10}, {3, 10, 20}};
constexpr ListLayout kShoHstDn = history_layout(kByDeptLabels, kByDeptValues);

constexpr ListText kBySerialLabels[] = {{2, 3, "Ser #: "}, {3, 3, "Dept #: "}};
constexpr ListValue kBySerialValues[] = {{2, 10, 20}, {3, 11, 10}};
constexpr ListLayout kShoHstSn = history_layout(kBySerialLabels, kBySerialValues);

// What a history is chosen by: the radio's number that was selected and its other number, in the
// radio and in the repair.
struct HistoryChoice {
  VariableRef KelvanoGlobals::*selected;  // the global the selection form set
  RadioField radio_selected;
  RadioKey radio_key;  // the radio's key on it
  RadioField radio_other;
  RepairsField repair_selected;  // the field the filter compares
  RepairsKey repair_key;         // the repairs' key on it
  RepairsField repair_other;
  Proc report;
};

constexpr HistoryChoice kByDepartment{
    .selected = &KelvanoGlobals::selected_dept_num,
    .radio_selected = RAD_DEPT_NUM,
    .radio_key = RAD_BY_DEPT_NUM,
    .radio_other = RAD_SER_NUM,
    .repair_selected = REP_DEPT_NUM,
    .repair_key = REP_DEPT_NUM_KEY,
    .repair_other = REP_SER_NUM,
    .report = Proc::HIST_PRT_DN,
};
constexpr HistoryChoice kBySerialNumber{
    .selected = &KelvanoGlobals::selected_ser_num,
    .radio_selected = RAD_SER_NUM,
    .radio_key = RAD_BY_SER_NUM,
    .radio_other = RAD_DEPT_NUM,
    .repair_selected = REP_SER_NUM,
    .repair_key = REP_SER_NUM_KEY,
    .repair_other = REP_DEPT_NUM,
    .report = Proc::HIST_PRT_SN,
};

class HistoryList : public ListProcedure {
 public:
  HistoryList(const ListLayout& layout, const HistoryChoice& choice) : ListProcedure(layout), choice_(choice) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    ListProcedure::declare(own, globals);
    const FileRefs& radio = globals.files.radio;
    const FileRefs& repairs = globals.files.repairs;
    selected_ = globals.*choice_.selected;
    radio_other_ = radio.fields[choice_.radio_other];
    repair_selected_ = repairs.fields[choice_.repair_selected];
    repair_other_ = repairs.fields[choice_.repair_other];

    qvx::screen::ListDescription& d = description();
    d.filter = {repair_selected_, selected_, repairs.keys[choice_.repair_key]};
    d.extra_keys = {{keys::ctrl('P'), globals.entry(choice_.report)},
                    {keys::f(10), globals.entry(Proc::SHO_PROBLEM)}};
    d.turn_start = [this](qvx::Runtime& runtime) { show_radio(runtime); };
    d.prepare_add = [this](qvx::Runtime& runtime) {
      Kit kit(runtime, this->globals());
      kit.assign(repair_selected_, selected_);
      kit.assign(repair_other_, radio_other_);
    };
  }

 private:
  // The heading's radio, the one picked in the selection window (blank when no radio has the
  // selected number), and its two numbers shown.
  void show_radio(qvx::Runtime& runtime) {
    Kit kit(runtime, globals());
    kit.update();
    read_selected_radio(kit, choice_.radio_selected, choice_.radio_key, selected_);
    kit.assign(values()[0], selected_);
    kit.assign(values()[1], radio_other_);
  }

  const HistoryChoice& choice_;
  VariableRef selected_ = kNoVariable;
  VariableRef radio_other_ = kNoVariable;
  VariableRef repair_selected_ = kNoVariable;
  VariableRef repair_other_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_SHO_HST_DN() { return std::make_unique<HistoryList>(kShoHstDn, kByDepartment); }
std::unique_ptr<Procedure> make_SHO_HST_SN() { return std::make_unique<HistoryList>(kShoHstSn, kBySerialNumber); }

}  // namespace kelvano

// The maintenance reports HIST_PRT_DN and HIST_PRT_SN: one radio, chosen by its department number
// (selected_dept_num) or its serial number (selected_ser_num) and read as the selection window
// picked it (app/forms/selected_radio.h), with its repairs in the date range
// that ST_SP asks for, in the order of REP:DATE_KEY; the repair costs, the part the warranty
// covered and the net expenses.
//
// Page length 41. The sections (text by column, then the line-end bytes):
//   page header  "Radio Maintenance Report" 29, LF LF CR; the radio, one value a line after its
//                label, LF CR each, the last LF LF LF CR; two heading lines LF CR; 80 hyphens
//                CR LF CR: 15 lines, 489 bytes
//   detail       REP:DATE 1, REP:INVOICE 11, REP:CHECK_NUM 23, REP:SER_BY 35, the cost 51 (money),
//                the coverage 61 ("Covered" or "Not Covered"), REP:PAID 73; CR LF LF CR: 84 bytes
//   totals       five lines of 59 positions, LF CR, the last CR LF CR: 306 bytes
//   page footer  LF CR; "Radio Vantor" 35, LF LF CR; "Page" 37 and the page number 42,
//                CR LF CR FF CR: 100 bytes
//
// The radio's values in the page header are read again after every repair read, so that every page
// header shows the radio (a radio that is not found shows blank).
#include <algorithm>
#include <array>
#include <vector>

#include "app/forms/selected_radio.h"
#include "app/reports/report_dates.h"
#include "app/reports/report_procedure.h"
#include "app/reports/report_sections.h"
#include "core/operations/operations_arithmetic.h"
#include "core/operations/operations_assign.h"
#include "core/values/compare.h"
#include "picture/picture_operations.h"

namespace kelvano {
namespace {


constexpr std::uint8_t kPageLength = 41;
constexpr std::uint8_t kCheckPageLength = 60;

constexpr std::string_view kTitle = "Radio Maintenance Report";
constexpr int kTitleColumn = 29;

// The radio's lines of the page header: the label from column 1, the value at its column.
struct RadioLine {
  std::string_view label;
  int value_column;
  int width;
  RadioField field;
};
constexpr std::array<RadioLine, 8> kRadioLines{{
    {"Make:", 7, 10, RAD_MAKE},
    {"Model:", 8, 10, RAD_MODEL},
    {"Unit/Dept. #:", 15, 10, RAD_DEPT_NUM},
    {"Serial #:", 11, 20, RAD_SER_NUM},
    {"Purchase Date:", 16, 8, RAD_PURCHASE},
    {"Purchase Price: $", 18, 7, RAD_PRICE},
    {"Assigned to:", 14, 10, RAD_ASSIGNED},
    {"Current Status:", 17, 4, RAD_STATUS},
}};
constexpr std::string_view kHeading1 =
    "Repair    Invoice     Check       Repair Shop      Repair   Warranty    Date";
constexpr std::string_view kHeading2 = "Date      Number      Number                       Cost     Coverage    Paid";
constexpr int kRuleWidth = 80;

constexpr int kAmountColumn = 51;
constexpr int kMoneyWidth = 9;
constexpr int kLabelColumn = 23;
constexpr int kTotalsWidth = 59;
// The warranty line: its label, the mark in front of the amount, and the blanks between them.
constexpr std::string_view kWarrantyLabel = "Less Those Under Warranty";
constexpr std::string_view kWarrantyGap = "  ";
constexpr char kWarrantyMark = '-';

// Which radio a maintenance report is of.
struct RadioChoice {
  RadioKey key;               // the key of RADIO the radio is read by
  RadioField selected_field;  // the RADIO field it is chosen by
  RepairsField repair_field;  // the REPAIRS field that must equal it
};

constexpr RadioChoice kByDepartment{RAD_BY_DEPT_NUM, RAD_DEPT_NUM, REP_DEPT_NUM};
constexpr RadioChoice kBySerial{RAD_BY_SER_NUM, RAD_SER_NUM, REP_SER_NUM};

class MaintenanceReport : public ReportProcedure {
 public:
  explicit MaintenanceReport(const RadioChoice& choice) : choice_(choice) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& repairs = globals.files.repairs;
    declare_frame(own, ReportSource{&repairs, repairs.keys[REP_DATE_KEY], kCheckPageLength, true});
    selected_ = choice_.key == RAD_BY_DEPT_NUM ? globals.selected_dept_num : globals.selected_ser_num;
    warranty_total_ = globals.warranty_total;
    repair_total_ = own.decimal_variable(kTotalDigits, 2);
    net_total_ = own.decimal_variable(kTotalDigits, 2);
    yes_ = own.string_constant("Yes");

    const ReportPictures pictures = declare_report_pictures(own);
    qvx::report::ReportBuilder reports(own);
    const VariableRef report = reports.report({globals.report_line, globals.report_page, kNoVariable, kPageLength});
    declare_page_header(reports, report, globals, pictures);
    declare_detail(reports, report, repairs, pictures);
    set_report(report, declare_totals(reports, report, pictures));
    declare_page_footer(reports, report, globals, pictures, "Page", true);
    money_total_picture_ = pictures.money_total.picture;
  }

 private:
  void declare_page_header(qvx::report::ReportBuilder& reports, VariableRef report, const KelvanoGlobals& globals,
                           const ReportPictures& pictures) {
    std::vector<SectionLine> lines{{ending_at(kTitleColumn, kTitle), line_end::kBlankAfter}};
    for (const RadioLine& line : kRadioLines) {
      lines.push_back({line.value_column - 1 + line.width,
                       &line == &kRadioLines.back() ? line_end::kTwoBlanksAfter : line_end::kNext});
    }
    lines.push_back({ending_at(1, kHeading1), line_end::kNext});
    lines.push_back({ending_at(1, kHeading2), line_end::kNext});
    lines.push_back({kRuleWidth, line_end::kLast});
    SectionWriter header(reports, report, lines);
    header.text(1, kTitleColumn, kTitle);
    radio_ = &globals.files.radio;
    int n = 2;
    for (const RadioLine& line : kRadioLines) {
      header.text(n, 1, line.label);
      const VariableRef field = radio_->fields[line.field];
      if (line.field == choice_.selected_field) {
        // The number the radio was chosen by is the selection itself.
        header.field(n, line.value_column, selected_, line.width);
      } else if (line.field == RAD_PURCHASE) {
        shown_.push_back({field, header.picture_member(n, line.value_column, pictures.date)});
      } else if (line.field == RAD_PRICE) {
        shown_.push_back({field, header.picture_member(n, line.value_column, pictures.price)});
      } else {
        shown_.push_back({field, header.string_member(n, line.value_column, line.width)});
      }
      ++n;
    }
    header.text(n++, 1, kHeading1);
    header.text(n++, 1, kHeading2);
    header.text(n, 1, std::string(kRuleWidth, '-'));
    reports.set_page_header(report, header.section());
  }

  void declare_detail(qvx::report::ReportBuilder& reports, VariableRef report, const FileRefs& repairs,
                      const ReportPictures& pictures) {
    SectionWriter detail(reports, report, {{80, line_end::kLastBlankAfter}});
    detail.picture_field(1, 1, repairs.fields[REP_DATE], pictures.date);
    detail.field(1, 11, repairs.fields[REP_INVOICE], 10);
    detail.field(1, 23, repairs.fields[REP_CHECK_NUM], 10);
    detail.field(1, 35, repairs.fields[REP_SER_BY], 15);
    cost_ = detail.picture_member(1, kAmountColumn, pictures.money);
    coverage_ = detail.string_member(1, 61, 11);
    detail.picture_field(1, 73, repairs.fields[REP_PAID], pictures.date);
    detail_ = detail.section();
  }

  VariableRef declare_totals(qvx::report::ReportBuilder& reports, VariableRef report, const ReportPictures& pictures) {
    const SectionLine line{kTotalsWidth, line_end::kNext};
    SectionWriter totals(reports, report, {line, line, line, line, {kTotalsWidth, line_end::kLast}});
    totals.text(1, kAmountColumn, "---------");
    totals.text(2, kLabelColumn, "Total Repair Costs");
    totals.total_field(2, kAmountColumn, kMoneyWidth, repair_total_, pictures.money_total);
    warranty_line_ = totals.string_member(3, kLabelColumn, kTotalsWidth - kLabelColumn + 1);
    totals.text(4, 49, "-----------");
    totals.text(5, kLabelColumn, "Total Expenses");
    totals.total_field(5, kAmountColumn, kMoneyWidth, net_total_, pictures.money_total);
    return totals.section();
  }

  void clear_totals(Kit& kit) override {
    kit.assign(repair_total_, kit.number(0));
    kit.assign(warranty_total_, kit.number(0));
  }

  bool passes(Kit& kit) {
    const FileRefs& repairs = *source().file;
    return same_text(kit, repairs.fields[choice_.repair_field], selected_) &&
           in_report_dates(kit, repairs.fields[REP_DATE]);
  }

  bool covered(Kit& kit) { return same_text(kit, source().file->fields[REP_WARANTY], yes_); }

  // Equal as strings compare: trailing blanks do not count.
  static bool same_text(Kit& kit, VariableRef a, VariableRef b) {
    return qvx::compare_strings(kit.runtime, kit.text_of(a), kit.text_of(b)) == 0;
  }

  void read_record(Kit& kit) override {
    const FileRefs& repairs = *source().file;
    for (;;) {
      if (at_end_of_file(kit)) {
        set_end_reached(kit);
        return;
      }
      next(kit);
      kit.assign(cost_, repairs.fields[REP_COST]);
      const bool taken = passes(kit);
      const bool under_warranty = covered(kit);
      if (under_warranty && taken) add_to(kit, warranty_total_, repairs.fields[REP_COST]);
      kit.assign(coverage_, under_warranty ? "Covered" : "Not Covered");
      if (taken) return;
    }
  }

  // The radio picked in the selection window, its values into the page header.
  void show_radio(Kit& kit) {
    read_selected_radio(kit, choice_.selected_field, choice_.key, selected_);
    for (const Shown& value : shown_) kit.assign(value.member, value.field);
  }

  void before_open(Kit& kit) override { show_radio(kit); }

  bool body(Kit& kit) override {
    while (!end_reached(kit)) {
      remember_last(kit);
      if (!print(kit, detail_)) return false;
      add_to(kit, repair_total_, source().file->fields[REP_COST]);
      read_record(kit);
      show_radio(kit);
    }
    return true;
  }

  void before_totals(Kit& kit) override {
    qvx::Runtime& runtime = kit.runtime;
    qvx::op_push_real(runtime, repair_total_);
    qvx::op_subtract_real_top(runtime, warranty_total_);
    qvx::op_pop_real(runtime, net_total_);
    kit.assign(warranty_line_, warranty_line(kit));
  }

  // "Less Those Under Warranty  -" and the amount ending in the amount column; an amount wider
  // than the column's nine positions takes the room it needs from the blanks, then from the label.
  std::string warranty_line(Kit& kit) {
    qvx::fn_format(kit.runtime, warranty_total_, money_total_picture_);
    std::string amount(kit.runtime.stacks.pop_string());
    amount.erase(0, amount.find_first_not_of(' '));
    const std::size_t width = static_cast<std::size_t>(kTotalsWidth - kLabelColumn + 1);
    std::string tail = kWarrantyMark + std::string(kMoneyWidth - std::min<std::size_t>(amount.size(), kMoneyWidth), ' ') +
                       amount;
    std::string line = std::string(kWarrantyLabel) + std::string(kWarrantyGap);
    line.resize(width - std::min(tail.size(), width), ' ');
    return line + tail;
  }

  struct Shown {
    VariableRef field;   // of the RADIO record
    VariableRef member;  // of the page header
  };

  const RadioChoice& choice_;
  const FileRefs* radio_ = nullptr;
  VariableRef selected_ = kNoVariable;
  VariableRef warranty_total_ = kNoVariable;
  VariableRef repair_total_ = kNoVariable;
  VariableRef net_total_ = kNoVariable;
  VariableRef yes_ = kNoVariable;
  VariableRef money_total_picture_ = kNoVariable;
  std::vector<Shown> shown_;
  VariableRef cost_ = kNoVariable;
  VariableRef coverage_ = kNoVariable;
  VariableRef detail_ = kNoVariable;
  VariableRef warranty_line_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_HIST_PRT_DN() { return std::make_unique<MaintenanceReport>(kByDepartment); }
std::unique_ptr<Procedure> make_HIST_PRT_SN() { return std::make_unique<MaintenanceReport>(kBySerial); }

}  // namespace kelvano

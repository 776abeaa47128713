// REPAIR_RPT, the list of all repairs: every repair in the date range that ST_SP asks for, in the
// order of REP:DATE_KEY, with a cost total.
//
// Page length 51. The sections (text by column, then the line-end bytes):
//   page header  "List of All Radio Repairs" 29, LF LF CR; two heading lines LF CR; 80 hyphens
//                CR LF CR: 5 lines, 303 bytes
//   detail       REP:DATE 1, REP:INVOICE 10, REP:SER_BY 21, REP:SER_NUM 37, REP:COST 58 (price),
//                REP:PAID 66, REP:WARANTY 76, LF CR; REP:CHECK_NUM 10, REP:DEPT_NUM 37,
//                CR LF LF CR: 130 bytes
//   total        "---------" 58, LF CR; the cost total ending in column 66, CR LF LF CR: 138 bytes
//   page footer  LF CR; "Radio Vantor" 35, LF LF CR; "PAGE" 37 and the page number 42,
//                CR LF CR FF CR: 100 bytes
#include "app/reports/report_dates.h"
#include "app/reports/report_procedure.h"
#include "app/reports/report_sections.h"

namespace kelvano {
namespace {


constexpr std::uint8_t kPageLength = 51;
constexpr std::uint8_t kCheckPageLength = 60;

constexpr std::string_view kTitle = "List of All Radio Repairs";
constexpr int kTitleColumn = 29;
constexpr std::string_view kHeading1 =
    "Repair   Invoice    Repair Shop     Serial #/ Dept #     Repair  Date   Warranty";
constexpr std::string_view kHeading2 =
    "Date     Number                                          Cost    Paid   Coverage";
constexpr int kRuleWidth = 80;
constexpr int kCostColumn = 58;
constexpr int kMoneyWidth = 9;

class RepairListReport : public ReportProcedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& repairs = globals.files.repairs;
    declare_frame(own, ReportSource{&repairs, repairs.keys[REP_DATE_KEY], kCheckPageLength, true});
    total_ = own.decimal_variable(kTotalDigits, 2);

    const ReportPictures pictures = declare_report_pictures(own);
    qvx::report::ReportBuilder reports(own);
    const VariableRef report = reports.report({globals.report_line, globals.report_page, kNoVariable, kPageLength});
    SectionWriter header(reports, report,
                         {{ending_at(kTitleColumn, kTitle), line_end::kBlankAfter},
                          {ending_at(1, kHeading1), line_end::kNext},
                          {ending_at(1, kHeading2), line_end::kNext},
                          {kRuleWidth, line_end::kLast}});
    header.text(1, kTitleColumn, kTitle);
    header.text(2, 1, kHeading1);
    header.text(3, 1, kHeading2);
    header.text(4, 1, std::string(kRuleWidth, '-'));
    reports.set_page_header(report, header.section());

        SectionWriter detail(reports, report, {{78, line_end::kNext}, {46, line_end::kLastBlankAfter}});
    detail.picture_field(1, 1, repairs.fields[REP_DATE], pictures.date);
    detail.field(1, 10, repairs.fields[REP_INVOICE], 10);
    detail.field(1, 21, repairs.fields[REP_SER_BY], 15);
    detail.field(1, 37, repairs.fields[REP_SER_NUM], 20);
    detail.picture_field(1, kCostColumn, repairs.fields[REP_COST], pictures.price);
    detail.picture_field(1, 66, repairs.fields[REP_PAID], pictures.date);
    detail.field(1, 76, repairs.fields[REP_WARANTY], 3);
    detail.field(2, 10, repairs.fields[REP_CHECK_NUM], 10);
    detail.field(2, 37, repairs.fields[REP_DEPT_NUM], 10);
    detail_ = detail.section();

    const int total_width = kCostColumn - 1 + kMoneyWidth;
    SectionWriter total(reports, report, {{total_width, line_end::kNext}, {total_width, line_end::kLastBlankAfter}});
    total.text(1, kCostColumn, "---------");
    total.total_field(2, kCostColumn, kMoneyWidth, total_, pictures.money_total);
    set_report(report, total.section());
    declare_page_footer(reports, report, globals, pictures, "PAGE", true);
  }

 private:
  void clear_totals(Kit& kit) override { kit.assign(total_, kit.number(0)); }

  void read_record(Kit& kit) override {
    for (;;) {
      if (at_end_of_file(kit)) {
        set_end_reached(kit);
        return;
      }
      next(kit);
      if (in_report_dates(kit, source().file->fields[REP_DATE])) return;
    }
  }

  bool body(Kit& kit) override {
    while (!end_reached(kit)) {
      remember_last(kit);
      if (!print(kit, detail_)) return false;
      add_to(kit, total_, source().file->fields[REP_COST]);
      read_record(kit);
    }
    return true;
  }

  VariableRef total_ = kNoVariable;
  VariableRef detail_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_REPAIR_RPT() { return std::make_unique<RepairListReport>(); }

}  // namespace kelvano

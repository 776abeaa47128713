// The five radio reports RPT_MAKE, RPT_SER_NUM, RPT_DEPT_NUM, RPT_ASSIGNED and RPT_SER_BY: every
// radio in the order of one key, two lines a radio, a price subtotal whenever the key's value
// changes and a grand total. One procedure, given its key, its break field and its title.
//
// Page length 52. The sections (text by column, then the line-end bytes):
//   page header   the title at its column, LF LF CR; the three heading lines LF CR, LF CR, CR LF CR
//   group header  one carriage return (no line)
//   detail        RAD:MAKE 1 (10), RAD:SER_NUM 12 (20), RAD:ASSIGNED 33 (10), RAD:STATUS 46 (4),
//                 RAD:PURCHASE 64 (date), LF CR; RAD:MODEL 1 (10), RAD:DEPT_NUM 12 (10),
//                 RAD:SER_BY 46 (15), RAD:PRICE 64 (price), CR LF LF CR: 147 bytes
//   group footer  "=======" 64, LF CR; the subtotal ending in column 70, CR LF CR: 145 bytes
//   grand total   the same with the grand total
//   page footer   LF CR; "PAGE" 37, the page number 42, CR LF CR FF CR: 51 bytes
//
// A group ends where the break field's value changes as the key orders it (letters folded to upper
// case, through the collating table), so makes that differ only in case print as one group.
#include <vector>

#include "app/reports/report_procedure.h"
#include "app/reports/report_sections.h"
#include "files/keys/key_value.h"

namespace kelvano {
namespace {

struct RadioReportLayout {
  RadioKey key;  // its one field is the break field
  std::string_view title;
  int title_column;
};

constexpr std::uint8_t kPageLength = 52;
constexpr std::uint8_t kCheckPageLength = 59;
constexpr int kAmountColumn = 64;
constexpr int kPriceWidth = 7;

constexpr std::string_view kHeading1 = "MAK/MOD    SERIAL NUMBER        ASSIGNMENT   STATUS            PURCHASE";
constexpr std::string_view kHeading2 = "DEPT. NUMBER                      REPAIR SHOP       DATE/PRICE";
constexpr std::string_view kHeading3 = "---------- -------------------- ----------   ---------------   ----------";
constexpr std::string_view kTotalRule = "=======";

class RadioReport : public ReportProcedure {
 public:
  explicit RadioReport(const RadioReportLayout& layout) : layout_(layout) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    const FileRefs& radio = globals.files.radio;
    declare_frame(own, ReportSource{&radio, radio.keys[layout_.key], kCheckPageLength, false});
    const FieldLayout& break_field = radio.layout->fields[radio.layout->keys[layout_.key].field];
    break_field_ = radio.fields[radio.layout->keys[layout_.key].field];
    break_value_ = own.string_variable(break_field.length);
    break_level_ = own.short_variable();
    subtotal_ = own.decimal_variable(kTotalDigits, 2);
    grand_total_ = own.decimal_variable(kTotalDigits, 2);
    break_key_.flags = radio.layout->keys[layout_.key].flags;
    break_key_.components = {{qvx::files::FieldType::kString, 0, break_field.length}};

    const ReportPictures pictures = declare_report_pictures(own);
    qvx::report::ReportBuilder reports(own);
    const VariableRef report = reports.report({globals.report_line, globals.report_page, kNoVariable, kPageLength});
    declare_page_header(reports, report);
    group_header_ = SectionWriter(reports, report, {{0, "\r"}}).section();
    declare_detail(reports, report, radio, pictures);
    group_footer_ = declare_total(reports, report, subtotal_, pictures);
    set_report(report, declare_total(reports, report, grand_total_, pictures));
    declare_page_footer(reports, report, globals, pictures, "PAGE", false);
  }

 private:
  void declare_page_header(qvx::report::ReportBuilder& reports, VariableRef report) {
    SectionWriter header(reports, report,
                         {{ending_at(layout_.title_column, layout_.title), line_end::kBlankAfter},
                          {ending_at(1, kHeading1), line_end::kNext},
                          {ending_at(12, kHeading2), line_end::kNext},
                          {ending_at(1, kHeading3), line_end::kLast}});
    header.text(1, layout_.title_column, layout_.title);
    header.text(2, 1, kHeading1);
    header.text(3, 12, kHeading2);
    header.text(4, 1, kHeading3);
    reports.set_page_header(report, header.section());
  }

  void declare_detail(qvx::report::ReportBuilder& reports, VariableRef report, const FileRefs& radio,
                      const ReportPictures& pictures) {
    SectionWriter detail(reports, report, {{71, line_end::kNext}, {70, line_end::kLastBlankAfter}});
    detail.field(1, 1, radio.fields[RAD_MAKE], 10);
    detail.field(1, 12, radio.fields[RAD_SER_NUM], 20);
    detail.field(1, 33, radio.fields[RAD_ASSIGNED], 10);
    detail.field(1, 46, radio.fields[RAD_STATUS], 4);
    detail.picture_field(1, kAmountColumn, radio.fields[RAD_PURCHASE], pictures.date);
    detail.field(2, 1, radio.fields[RAD_MODEL], 10);
    detail.field(2, 12, radio.fields[RAD_DEPT_NUM], 10);
    detail.field(2, 46, radio.fields[RAD_SER_BY], 15);
    detail.picture_field(2, kAmountColumn, radio.fields[RAD_PRICE], pictures.price);
    detail_ = detail.section();
  }

  // The group footer and the grand total: a rule over the amount column, then the total.
  VariableRef declare_total(qvx::report::ReportBuilder& reports, VariableRef report, VariableRef total,
                            const ReportPictures& pictures) {
    const int width = ending_at(kAmountColumn, kTotalRule);
    SectionWriter section(reports, report, {{width, line_end::kNext}, {width, line_end::kLast}});
    section.text(1, kAmountColumn, kTotalRule);
    section.total_field(2, kAmountColumn, kPriceWidth, total, pictures.price_total);
    return section.section();
  }

  void clear_totals(Kit& kit) override {
    kit.assign(subtotal_, kit.number(0));
    kit.assign(grand_total_, kit.number(0));
  }

  void read_record(Kit& kit) override {
    if (at_end_of_file(kit)) {
      set_end_reached(kit);
    } else {
      next(kit);
    }
  }

  bool body(Kit& kit) override {
    const FileRefs& radio = *source().file;
    kit.assign(break_level_, kit.number(0));
    if (!group_start(kit)) return false;
    while (!end_reached(kit)) {
      remember_last(kit);
      if (!print(kit, detail_)) return false;
      add_to(kit, subtotal_, radio.fields[RAD_PRICE]);
      add_to(kit, grand_total_, radio.fields[RAD_PRICE]);
      read_record(kit);
      if (!end_reached(kit) && group_changed(kit)) {
        kit.assign(break_level_, kit.number(1));
        if (!group_end(kit) || !group_start(kit)) return false;
      }
    }
    kit.assign(break_level_, kit.number(0));
    return group_end(kit);
  }

  bool group_start(Kit& kit) {
    if (kit.number_of(break_level_) <= 1) {
      kit.assign(subtotal_, kit.number(0));
      if (!print(kit, group_header_)) return false;
    }
    kit.assign(break_value_, break_field_);
    return true;
  }

  // The group's last record back in the buffer for its footer, then the next group's first.
  bool group_end(Kit& kit) {
    get_last(kit);
    if (kit.number_of(break_level_) <= 1 && !print(kit, group_footer_)) return false;
    skip_back(kit);
    next(kit);
    return true;
  }

  bool group_changed(Kit& kit) {
    return qvx::files::compare_key_values(key_value(kit, break_field_), key_value(kit, break_value_)) != 0;
  }

  std::vector<std::uint8_t> key_value(Kit& kit, VariableRef text) {
    const std::string bytes = kit.text_of(text);
    std::vector<std::uint8_t> value;
    qvx::files::build_key_value(kit.runtime, break_key_,
                                {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, value);
    return value;
  }

  const RadioReportLayout& layout_;
  VariableRef break_field_ = kNoVariable;
  VariableRef break_value_ = kNoVariable;
  VariableRef break_level_ = kNoVariable;
  VariableRef subtotal_ = kNoVariable;
  VariableRef grand_total_ = kNoVariable;
  qvx::files::KeyDefinition break_key_;
  VariableRef group_header_ = kNoVariable;
  VariableRef detail_ = kNoVariable;
  VariableRef group_footer_ = kNoVariable;
};

constexpr RadioReportLayout kByMake{RAD_BY_MAKE, "Print Radio By Make", 32};
constexpr RadioReportLayout kBySerNum{RAD_BY_SER_NUM, "Print Radio By Serial Number", 27};
constexpr RadioReportLayout kByDeptNum{RAD_BY_DEPT_NUM, "Print Radio By Department Number", 25};
constexpr RadioReportLayout kByAssigned{RAD_BY_ASSIGNED, "Print Radio By Assignment", 29};
constexpr RadioReportLayout kBySerBy{RAD_BY_SER_BY, "Print Radio Repair Shop", 30};

}  // namespace

std::unique_ptr<Procedure> make_RPT_MAKE() { return std::make_unique<RadioReport>(kByMake); }
std::unique_ptr<Procedure> make_RPT_SER_NUM() { return std::make_unique<RadioReport>(kBySerNum); }
std::unique_ptr<Procedure> make_RPT_DEPT_NUM() { return std::make_unique<RadioReport>(kByDeptNum); }
std::unique_ptr<Procedure> make_RPT_ASSIGNED() { return std::make_unique<RadioReport>(kByAssigned); }
std::unique_ptr<Procedure> make_RPT_SER_BY() { return std::make_unique<RadioReport>(kBySerBy); }

}  // namespace kelvano

// The reports as declared in each report procedure's own block: a printer-check report of one
// carriage return and the report proper over report_line and report_page, with the page length,
// and the length and line count of every section, that the printed layouts have.
#include <gtest/gtest.h>

#include <vector>

#include "app/program/kelvano_program.h"
#include "core/calls/decl_kind.h"
#include "report/report_layout.h"

namespace kelvano {
namespace {

struct SectionSize {
  int length;
  int lines;
  friend bool operator==(const SectionSize&, const SectionSize&) = default;
};

struct DeclaredReport {
  int page_length;
  VariableRef line_variable;
  VariableRef page_variable;
  std::vector<SectionSize> sections;  // in declaration order
};

std::vector<DeclaredReport> reports_of(const qvx::ModuleDescriptor& module) {
  std::vector<DeclaredReport> reports;
  qvx::DeclarationBlock& block = *module.declarations;
  for (std::size_t offset = 0; offset < block.bytes.size();) {
    const std::uint8_t* record = block.record(offset);
    if (record[0] == qvx::DK_REPORT) {
      reports.push_back({qvx::report::report_page_length(record), qvx::report::report_line_variable(record),
                         qvx::report::report_page_variable(record), {}});
    } else if (record[0] == qvx::DK_REPORT_SECTION && !reports.empty()) {
      reports.back().sections.push_back(
          {qvx::report::section_text_length(record), qvx::report::section_lines(record)});
    }
    const std::size_t next = qvx::next_record_offset(block, offset);
    if (next == 0) break;
    offset = next;
  }
  return reports;
}

struct ExpectedReport {
  Proc procedure;
  int check_page_length;
  int page_length;
  std::vector<SectionSize> sections;
};

TEST(ReportDeclarations, EveryReportHasItsPageLengthAndItsSectionsTheirLengthsAndLines) {
  const std::vector<SectionSize> radio{{0, 5}, {1, 0}, {147, 3}, {145, 2}, {145, 2}, {51, 2}};
  const std::vector<SectionSize> maintenance{{489, 15}, {84, 2}, {306, 5}, {100, 4}};
  const std::vector<SectionSize> repairs{{303, 5}, {130, 3}, {138, 3}, {100, 4}};
  const ExpectedReport expected[] = {
      {Proc::RPT_MAKE, 59, 52, radio},        {Proc::RPT_SER_NUM, 59, 52, radio},
      {Proc::RPT_DEPT_NUM, 59, 52, radio},    {Proc::RPT_ASSIGNED, 59, 52, radio},
      {Proc::RPT_SER_BY, 59, 52, radio},      {Proc::HIST_PRT_DN, 60, 41, maintenance},
      {Proc::HIST_PRT_SN, 60, 41, maintenance}, {Proc::REPAIR_RPT, 60, 51, repairs},
  };
  const KelvanoProgram program;
  for (const ExpectedReport& report : expected) {
    SCOPED_TRACE(std::string(proc_name(report.procedure)));
    const std::vector<DeclaredReport> declared = reports_of(program.module(report.procedure));
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_EQ(declared[0].page_length, report.check_page_length);
    EXPECT_EQ(declared[0].sections, (std::vector<SectionSize>{{1, 0}})) << "one carriage return";
    EXPECT_EQ(declared[0].line_variable, kNoVariable);
    EXPECT_EQ(declared[0].page_variable, kNoVariable);
    EXPECT_EQ(declared[1].page_length, report.page_length);
    EXPECT_EQ(declared[1].line_variable, program.globals().report_line);
    EXPECT_EQ(declared[1].page_variable, program.globals().report_page);
    std::vector<SectionSize> sections = declared[1].sections;
    std::vector<SectionSize> wanted = report.sections;
    // The radio reports' page header has no length of its own in the layout: the title's column
    // decides it.
    if (wanted.front().length == 0) {
      ASSERT_FALSE(sections.empty());
      wanted.front().length = sections.front().length;
    }
    EXPECT_EQ(sections, wanted);
  }
}

}  // namespace
}  // namespace kelvano

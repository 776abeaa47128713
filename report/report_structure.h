// Finding report structures by their VariableRefs: a report or a section with the blocks it lives
// in, the sections a report names, and the report variables (line and page numbers, output name)
// read and written where the report declares them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calls/module_context.h"
#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::report {

// A located report or section; `record` is null when a reference named none (-1).
struct ReportStructure {
  std::uint8_t* record = nullptr;
  ModuleContext blocks;
  // Reports only: the ReportControl in the report's data block.
  std::uint8_t* control = nullptr;

  explicit operator bool() const { return record != nullptr; }
  // True when both name the same record.
  bool same_as(const ReportStructure& other) const { return record == other.record; }
};

// Makes `blocks` the current context, saving the running one on the context stack.
void enter_blocks(Runtime& runtime, const ModuleContext& blocks);
// Goes back to the context saved by the matching enter_blocks.
void leave_blocks(Runtime& runtime);

// The report `ref` names in the current context (nothing for -1). Internal error 1011 when it
// names no report, or its control lies outside its data block.
ReportStructure locate_report(Runtime& runtime, VariableRef ref);
// The section `ref` names in the current context (nothing for -1). Internal error 1011 when it
// names no section, or its text or members lie outside their blocks.
ReportStructure locate_section(Runtime& runtime, VariableRef ref);

// The report a section belongs to (nothing when it belongs to none).
ReportStructure report_of(Runtime& runtime, const ReportStructure& section);
// The page header / page footer section of a report (nothing when it has none).
ReportStructure header_of(Runtime& runtime, const ReportStructure& report);
ReportStructure footer_of(Runtime& runtime, const ReportStructure& report);

// The bytes of a section's text.
std::string_view section_text(const ReportStructure& section);

// A number variable of the report (its line- or page-number variable, named in its declaration):
// read as a long (0 when `variable` is -1), and written (nothing when -1).
std::int32_t read_report_number(Runtime& runtime, const ReportStructure& report, VariableRef variable);
void write_report_number(Runtime& runtime, const ReportStructure& report, VariableRef variable,
                         std::int32_t value);

// The text of the report's output-name variable with its trailing spaces removed; nothing when the
// report has no such variable (it prints on the printer).
std::optional<std::string> output_name_text(Runtime& runtime, const ReportStructure& report);

}  // namespace qvx::report

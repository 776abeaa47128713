/*
 * Declares the program's global records and notes the reference of each in KelvanoGlobals. The
 * directory comes first, then the files, the shared variables and the scratch longs, each step
 * appending after the one before. KelvanoProgram runs this before it builds any procedure module,
 * because their headers and declarations use these references.
 */
#include "app/program/globals.h"

#include <cstdint>

#include "core/calls/program_directory.h"

namespace kelvano {
namespace {

// DK_PROGRAM, then one DK_MODULE record per module file and one DK_PROCEDURE record per procedure.
constexpr std::uint16_t kDirectoryRecords = kModuleFileCount + kProcedureCount;
// Stops the build when a procedure or module file is added or removed without revising this total.
static_assert(kDirectoryRecords == 69);

void declare_directory(qvx::DeclarationBuilder& global, KelvanoGlobals& globals) {
  qvx::ProgramDirectoryBuilder directory(global, kDirectoryRecords);
  std::string_view module_file;
  for (std::size_t i = 0; i < kProcedureCount; ++i) {
    const ProcedureName& procedure = kProcedureNames[i];
    // A module file's record goes in ahead of its procedures. Procedures of one file must stand
    // together in kProcedureNames, or the file would be added twice.
    if (procedure.module_file != module_file) {
      module_file = procedure.module_file;
      std::uint8_t in_file = 0;
      // Counts ahead from i: three neighbouring entries of one file give 3 at the first, and the
      // other two skip this block.
      for (std::size_t j = i; j < kProcedureCount && kProcedureNames[j].module_file == module_file; ++j) ++in_file;
      directory.add_module_file(module_file, in_file);
    }
    globals.directory[i] = directory.add_procedure(procedure.name, static_cast<std::uint32_t>(i));
  }
  // Reads the entry stored by the loop, so it has to follow it.
  directory.set_main_procedure(globals.entry(Proc::KELVANO));
}

void declare_shared(qvx::DeclarationBuilder& global, KelvanoGlobals& globals) {
  globals.update_request = global.short_variable();
  globals.form_message = global.string_variable(30);
  globals.selected_dept_num = global.string_variable(10);
  globals.selected_ser_num = global.string_variable(20);
  globals.report_page = global.short_variable();
  globals.report_line = global.short_variable();
  globals.start_date = global.string_variable(8);
  globals.stop_date = global.string_variable(8);
  // Wider than the 5 integer digits of a cost, so that a report's running deduction stays exact.
  globals.warranty_total = global.decimal_variable(11, 2);
  globals.selected_radio = global.long_variable();
}

}  // namespace

KelvanoGlobals declare_globals(qvx::DeclarationBuilder& global) {
  KelvanoGlobals globals;
  declare_directory(global, globals);
  globals.files = declare_kelvano_files(global);
  declare_shared(global, globals);
  for (qvx::VariableRef& scratch : globals.scratch_numbers) scratch = global.long_variable();
  return globals;
}

}  // namespace kelvano

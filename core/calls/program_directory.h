// The program directory in the global blocks: how procedures find each other. The global
// declaration block starts with
//
//   DK_PROGRAM (5 bytes)    [0] kind 0; [1-2] VariableRef of the main procedure's directory entry;
//                           [3-4] VariableRef of the DK_DIRECTORY record
//   DK_DIRECTORY (3 bytes)  [0] kind 2; [1-2] number of directory records that follow
//
// followed, for each module file, by one DK_MODULE record and one DK_PROCEDURE or DK_FUNCTION
// record for each procedure of the file:
//
//   DK_MODULE (8 bytes)     [0] kind 1; [1] number of procedures in the file; [2] 0;
//                           [3-5] data offset of its ModuleFileRecord; [6-7] 0xFFFF
//   DK_PROCEDURE (8 bytes)  [0] kind 7 (6: DK_FUNCTION); [1-2] reserved word (0xFFFF, copied into
//                           call frames); [3-5] data offset of its ProcedureRecord;
//                           [6-7] VariableRef of its DK_MODULE record
//
// In the global data block each ModuleFileRecord is followed by its file's ProcedureRecords:
//
//   ModuleFileRecord (17 bytes)  the module file name, zero-padded ("KELVAN01.PRO")
//   ProcedureRecord (32 bytes)   [0-12] procedure name, zero-padded; [13] binary-module flag;
//                                [14-17] reference of a binary-module procedure descriptor;
//                                [18-21] number of the module's ModuleDescriptor; [22-31] zero
//
// A procedure's own declaration block starts with its header (variable number 0):
//
//   [0] kind 4 (DK_PROC_HEADER) or 5 (DK_FUNC_HEADER); [1-2] global VariableRef of its directory
//   record; [3] number of parameters n; [4-6] data offset of the n "passed" flags (0xFFFFFF when
//   n = 0); [7 .. 6 + 2n] the parameters' VariableRefs, first parameter first
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/calls/declaration_builder.h"
#include "core/calls/module_descriptor.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

inline constexpr std::size_t kModuleFileRecordSize = 17;
inline constexpr std::size_t kProcedureRecordSize = 32;
inline constexpr std::size_t kProcedureNameSize = 13;

// A directory record of a procedure with its ProcedureRecord.
struct ProcedureEntry {
  bool function = false;
  std::uint16_t reserved_word = 0xFFFF;
  VariableRef module_record = kNoVariable;
  std::string name;
  bool binary_module = false;
  std::uint32_t module_number = 0;
};

// Reads the directory record `procedure` (a global number) and its ProcedureRecord. A number that
// names no DK_PROCEDURE / DK_FUNCTION record is fatal error 20 "PROCEDURE OR FUNCTION NOT FOUND".
ProcedureEntry read_procedure_entry(Runtime& runtime, VariableRef procedure);

// The module descriptor of a procedure: fatal error 19 "MODULE NOT FOUND" (with the procedure's
// name) when its number names no module of the program.
const ModuleDescriptor& procedure_module(Runtime& runtime, const ProcedureEntry& entry);

// The main procedure's directory entry: the one a restart remembered, else DK_PROGRAM's.
VariableRef main_procedure_entry(Runtime& runtime);

// Appends the program directory to an empty global block (see the layout above).
class ProgramDirectoryBuilder {
 public:
  // Appends DK_PROGRAM and DK_DIRECTORY for `record_count` directory records.
  // REQUIRES: `global` builds the global blocks and nothing was appended yet.
  ProgramDirectoryBuilder(DeclarationBuilder& global, std::uint16_t record_count);

  // Appends a DK_MODULE record and its ModuleFileRecord for a file of `procedure_count` procedures.
  VariableRef add_module_file(std::string_view file_name, std::uint8_t procedure_count);
  // Appends a DK_PROCEDURE (DK_FUNCTION) record and its ProcedureRecord for the module file added
  // last; `module_number` numbers its ModuleDescriptor in the program's module list.
  VariableRef add_procedure(std::string_view name, std::uint32_t module_number, bool function = false);
  // Names the main procedure in DK_PROGRAM.
  void set_main_procedure(VariableRef procedure);

 private:
  DeclarationBuilder& global_;
  VariableRef program_;
  VariableRef module_ = kNoVariable;
};

// Appends a procedure header as the first record of a procedure's own block, with room for
// `parameter_count` parameters and their passed flags; the parameters are named afterwards with
// set_header_parameter. REQUIRES: nothing was appended to `own` yet.
VariableRef append_procedure_header(DeclarationBuilder& own, VariableRef directory_entry,
                                    std::uint8_t parameter_count, bool function = false);

// Names parameter `index` (1-based) of the header at variable number 0.
// REQUIRES: 1 <= index <= the header's parameter count.
void set_header_parameter(DeclarationBuilder& own, int index, VariableRef parameter);

}  // namespace qvx

/*
 * Carries out CLEAR by resolving the target and then clearing either a value described in place,
 * the fields of a memory table, the memo and record buffer of a file, or a plain declaration.
 */
#include "table/clear.h"

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/operations/clear.h"
#include "core/runtime/runtime.h"
#include "files/records/file_declaration.h"
#include "table/memory_table_control.h"

namespace qvx::screen {
namespace {

// A part the declaration does not name, such as the memo of a file without one, is skipped.
void clear_named(Runtime& runtime, VariableRef ref, ClearMode mode) {
  if (ref != kNoVariable) clear_declaration(runtime, locate_record(runtime, ref), mode);
}

void clear_structure(Runtime& runtime, const LocatedRecord& located, ClearMode mode) {
  switch (located.record[0]) {
    case DK_TABLE:
      return clear_members(runtime, located, TableDeclaration(located.record).field_count(), mode);
    case DK_FILE: {
      const files::FileDeclaration file(located.record);
      clear_named(runtime, file.memo(), mode);
      return clear_named(runtime, file.record_buffer(), mode);
    }
    default: return clear_declaration(runtime, located, mode);
  }
}

}  // namespace

void op_clear(Runtime& runtime, VariableRef target, VariableRef mode_ref) {
  // The mode is read first, while the caller's context is still current. Resolving the target can
  // switch to the blocks it lives in, and the pop_context at the end undoes that on both branches.
  const ClearMode mode = clear_mode(runtime, mode_ref);
  const VariableRef ref = resolve_reference(runtime, target);
  if (is_pseudo_variable(ref)) {
    // A stack, or a value the caller passed on a stack: the parameter describes it in place.
    ValueDescriptor value = describe_variable(runtime, target, Access::kWrite);
    clear_value(runtime, value, mode);
  } else {
    clear_structure(runtime, locate_record(runtime, ref), mode);
  }
  pop_context(runtime);
}

}  // namespace qvx::screen

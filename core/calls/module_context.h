// Module contexts: the pair of blocks against which variable numbers are resolved. The current
// context belongs to the running procedure; the global pair is fixed at start-up. Statements that
// act on a structure switch to the blocks the structure lives in (resolve_reference) and switch back
// with pop_context when they are done.
#pragma once

#include <cstdint>

#include "core/calls/declaration_block.h"
#include "core/calls/parameter_slot.h"
#include "core/calls/value_stacks.h"
#include "core/values/variable_ref.h"

namespace qvx {

class Runtime;

struct ModuleContext {
  DeclarationBlock* declarations = nullptr;
  DataBlock* data = nullptr;
};

inline constexpr int kUndefinedVariable = 1011;
inline constexpr int kParameterNotPassed = 25;

// Context stack entry: [0-7] declaration block address, [8-15] data block address.
inline constexpr std::size_t kContextEntrySize = 16;

class ContextStack {
 public:
  explicit ContextStack(Runtime& runtime) : saved(runtime, kContextEntrySize, 10, kEmptyContextStack) {}

  ModuleContext global;
  ModuleContext current;
  ValueStack saved;
};

// A located declaration record with the blocks it belongs to.
struct LocatedRecord {
  std::uint8_t* record = nullptr;
  DeclarationBlock* declaration_block = nullptr;
  DataBlock* data_block = nullptr;
};

// Saves the current context on the context stack. Error 8 when the stack cannot grow.
void push_context(Runtime& runtime);
// Restores the context saved last. Internal error 1006 when none is saved.
void pop_context(Runtime& runtime);
// Drops every saved context except the bottom one (the error path).
void clear_contexts_to_bottom(Runtime& runtime);

// Finds the record a (non-pseudo) variable number names: the current block for 0 ... 0x7FFF, the
// global block when bit 15 is set. Internal error 1011 for a pseudo-variable or an offset outside
// the block.
LocatedRecord locate_record(Runtime& runtime, VariableRef ref);

// Data address of a record's 24-bit data offset stored at record bytes [at .. at+2].
std::uint8_t* record_data(const LocatedRecord& located, int at = 1);

// The parameter slot of a DK_PARAMETER record. REQUIRES: located.record[0] == DK_PARAMETER.
ParameterSlot parameter_slot(const LocatedRecord& located);
// Stores the parameter slot of a DK_PARAMETER record. REQUIRES: located.record[0] == DK_PARAMETER.
void set_parameter_slot(const LocatedRecord& located, const ParameterSlot& slot);

// The blocks a slot's argument lives in: the global blocks when its declaration lies in the global
// declaration block, else the blocks saved in the slot.
ModuleContext argument_blocks(Runtime& runtime, const ParameterSlot& slot);

// For statements naming a structure: pushes the current context, then for a DK_PARAMETER switches
// to the blocks its argument lives in and returns the argument's number there (or the stack's
// pseudo-variable for a value the caller passed on a stack); any other number (also -1) comes back
// unchanged. Error 25 when the caller passed nothing. The caller pops the context when the
// statement is done.
VariableRef resolve_reference(Runtime& runtime, VariableRef ref);

// The variable number of the record at `declaration`, which lies in the current or the global
// declaration block (the current one is preferred); -1 when it lies in neither.
VariableRef variable_ref_of(Runtime& runtime, const std::uint8_t* declaration);

}  // namespace qvx

/*
 * Saves, restores and switches the pair of blocks against which variable numbers are read, and
 * turns numbers into record addresses and back. resolve_reference pushes the current pair, finds
 * the record through locate_record and, for a parameter, follows its slot to the argument's own
 * blocks. The pairs sit in runtime.contexts, so a switch affects later lookups until pop_context
 * puts the old pair back.
 */
#include "core/calls/module_context.h"

#include <bit>

#include "core/calls/decl_kind.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/little_endian.h"

namespace qvx {

void push_context(Runtime& runtime) {
  ContextStack& contexts = runtime.contexts;
  std::uint8_t* entry = contexts.saved.push();
  write_u64(entry, std::bit_cast<std::uintptr_t>(contexts.current.declarations));
  write_u64(entry + 8, std::bit_cast<std::uintptr_t>(contexts.current.data));
}

void pop_context(Runtime& runtime) {
  ContextStack& contexts = runtime.contexts;
  const std::uint8_t* entry = contexts.saved.pop();
  contexts.current.declarations = std::bit_cast<DeclarationBlock*>(static_cast<std::uintptr_t>(read_u64(entry)));
  contexts.current.data = std::bit_cast<DataBlock*>(static_cast<std::uintptr_t>(read_u64(entry + 8)));
}

void clear_contexts_to_bottom(Runtime& runtime) {
  ValueStack& saved = runtime.contexts.saved;
  // With 4 saved entries this drops 3. The current context is left as it is, and an empty stack is
  // left alone.
  if (saved.count() > 1) saved.drop(saved.count() - 1);
}

LocatedRecord locate_record(Runtime& runtime, VariableRef ref) {
  if (is_pseudo_variable(ref)) raise_fatal_error(runtime, "", kUndefinedVariable);
  const ModuleContext& context = is_global_ref(ref) ? runtime.contexts.global : runtime.contexts.current;
  std::uint16_t offset = record_offset(ref);
  // A pair whose declaration block was never set is reported like an offset outside the block.
  if (context.declarations == nullptr || offset >= context.declarations->bytes.size()) {
    raise_fatal_error(runtime, "", kUndefinedVariable);
  }
  return {context.declarations->record(offset), context.declarations, context.data};
}

std::uint8_t* record_data(const LocatedRecord& located, int at) {
  return located.data_block->at(read_data_offset(located.record + at));
}

ParameterSlot parameter_slot(const LocatedRecord& located) {
  // The slot's data offset starts at record byte 2, since byte 1 holds the required kind.
  return read_parameter_slot(record_data(located, 2));
}

void set_parameter_slot(const LocatedRecord& located, const ParameterSlot& slot) {
  write_parameter_slot(record_data(located, 2), slot);
}

ModuleContext argument_blocks(Runtime& runtime, const ParameterSlot& slot) {
  const ModuleContext& global = runtime.contexts.global;
  if (global.declarations != nullptr && global.declarations->contains(slot.declaration)) return global;
  return {slot.declaration_block, slot.data_block};
}

VariableRef resolve_reference(Runtime& runtime, VariableRef ref) {
  // Pushing before any test means the caller owes one pop_context on each normal return, even when
  // no switch took place.
  push_context(runtime);
  if (is_pseudo_variable(ref)) return ref;
  LocatedRecord located = locate_record(runtime, ref);
  if (located.record[0] != DK_PARAMETER) return ref;
  ParameterSlot slot = parameter_slot(located);
  if (slot.holder == kNoVariable) raise_fatal_error(runtime, "", kParameterNotPassed);
  if (slot.holder != kSlotDeclaration) return slot.holder;
  // The switch comes first because variable_ref_of searches the current block; an argument in
  // another module's block would otherwise not be found.
  runtime.contexts.current = argument_blocks(runtime, slot);
  return variable_ref_of(runtime, slot.declaration);
}

VariableRef variable_ref_of(Runtime& runtime, const std::uint8_t* declaration) {
  const ContextStack& contexts = runtime.contexts;
  for (bool global : {false, true}) {
    const DeclarationBlock* block = global ? contexts.global.declarations : contexts.current.declarations;
    if (block == nullptr || !block->contains(declaration)) continue;
    auto offset = static_cast<std::size_t>(declaration - block->bytes.data());
    if (offset > kMaxRecordOffset) return kNoVariable;
    return make_variable_ref(static_cast<std::uint16_t>(offset), global);
  }
  return kNoVariable;
}

}  // namespace qvx

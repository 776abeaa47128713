/*
 * Runs procedure calls, returns, the stop statement and restarts. op_call pushes a frame with the
 * caller's module and blocks, makes the callee's blocks current, binds the arguments and runs the
 * entry point, which has to reach op_return before it comes back. op_return carries a function
 * result across in a temporary, restores the caller from the frame and drops the stack entries
 * counted there. They share runtime.calls, runtime.contexts and the value stacks; prepare_restart
 * clears the frames and stacks and makes the procedure chosen through op_set_restart current.
 */
#include "core/calls/operations_call.h"

#include <new>
#include <string>

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/calls/parameter_slot.h"
#include "core/calls/program_directory.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/stop_screen.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "core/values/value_descriptor.h"

namespace qvx {
namespace {

constexpr int kMissingReturn = 50;
constexpr int kProcedureNotFound = 20;

// The callee's procedure header (record 0 of its own block): its parameters and passed flags.
struct ProcedureHeader {
  int parameter_count = 0;
  // One byte per parameter in the callee's data block, 1 when an argument was given; stays null
  // for a procedure without parameters.
  std::uint8_t* passed_flags = nullptr;
  const std::uint8_t* parameters = nullptr;

  // Parameters count from 1 and each takes a 16-bit number, so parameter 3 is read at bytes 4-5 of
  // the list.
  VariableRef parameter(int index) const { return read_i16(parameters + 2 * (index - 1)); }
};

// Checks the header before handing out pointers into the callee's blocks. Byte 0 is the kind, byte
// 3 the parameter count, bytes 4-6 the data offset of the passed flags, and the parameter numbers
// start at byte 7, so three parameters need 7 + 2 * 3 = 13 bytes. A header that does not fit is
// reported as a procedure that was not found.
ProcedureHeader read_header(Runtime& runtime, const ModuleDescriptor& module, const std::string& name) {
  DeclarationBlock& block = *module.declarations;
  const std::size_t size = block.bytes.size();
  if (size < 7 || (block.bytes[0] != DK_PROC_HEADER && block.bytes[0] != DK_FUNC_HEADER) ||
      size < 7 + 2 * std::size_t{block.bytes[3]}) {
    raise_fatal_error(runtime, name, kProcedureNotFound);
  }
  ProcedureHeader header;
  header.parameter_count = block.bytes[3];
  header.parameters = block.record(7);
  if (header.parameter_count > 0) {
    const std::uint32_t offset = read_data_offset(block.record(4));
    // The flags must lie wholly inside the data block, because bind_parameters writes one byte for
    // each parameter.
    if (offset + header.parameter_count > module.data->bytes.size()) {
      raise_fatal_error(runtime, name, kProcedureNotFound);
    }
    header.passed_flags = module.data->at(offset);
  }
  return header;
}

// The reserved word of the running procedure's directory record (0xFFFF when the running code has
// no procedure header, as the main module).
std::uint16_t running_directory_word(Runtime& runtime) {
  const DeclarationBlock* block = runtime.contexts.current.declarations;
  if (block == nullptr || block->bytes.size() < 3) return 0xFFFF;
  if (block->bytes[0] != DK_PROC_HEADER && block->bytes[0] != DK_FUNC_HEADER) return 0xFFFF;
  // Bytes 1-2 of the header name the procedure's directory record, which has to be a global one.
  const VariableRef entry = read_i16(block->bytes.data() + 1);
  if (!is_global_ref(entry)) return 0xFFFF;
  return read_procedure_entry(runtime, entry).reserved_word;
}

[[noreturn]] void parameter_error(Runtime& runtime, int code, int index) {
  raise_fatal_error(runtime, "PARAMETER " + std::to_string(index), code);
}

bool is_structure_kind(std::uint8_t kind) {
  return kind == DK_FILE || kind == DK_KEY || kind == DK_INDEX || kind == DK_DOS_FILE || kind == DK_REPORT ||
         kind == DK_SCREEN || kind == DK_TABLE;
}

bool is_writable(std::uint8_t kind) { return (decl_kind_info(kind).attributes & kWritable) != 0; }

// The stack a constant argument of a by-reference parameter is copied onto (-1: none can hold it).
VariableRef constant_stack(std::uint8_t kind) {
  switch (kind) {
    case DK_BYTE_CONSTANT: case DK_SHORT_CONSTANT: case DK_LONG_CONSTANT: return kLongStack;
    case DK_REAL_CONSTANT: case DK_DECIMAL_CONSTANT: return kRealStack;
    // The stack is chosen by the constant's type: whole numbers go to the long stack, reals and
    // decimals to the real stack, texts to the string stack.
    case DK_STRING_CONSTANT: return kStringStack;
    default: return kNoVariable;
  }
}

ValueStack& stack_of(Runtime& runtime, VariableRef stack) {
  switch (stack) {
    case kLongStack: return runtime.stacks.longs;
    case kRealStack: return runtime.stacks.reals;
    default: return runtime.stacks.strings;
  }
}

std::uint8_t& stacked_count(CallFrame& frame, VariableRef stack) {
  switch (stack) {
    case kLongStack: return frame.stacked_longs;
    case kRealStack: return frame.stacked_reals;
    default: return frame.stacked_strings;
  }
}

// Binds the parameters of the procedure just entered (its blocks are current, its frame on top).
class ParameterBinder {
 public:
  // `counts` is a copy of the call's frame, not a reference, because bind_variable pushes another
  // frame and may move the vector. The callee's blocks are remembered here, so they must already
  // be current.
  ParameterBinder(Runtime& runtime, const ProcedureHeader& header, CallFrame counts)
      : runtime_(runtime), header_(header), counts_(counts), callee_(runtime.contexts.current) {}

  void bind(int index, VariableRef argument) {
    const LocatedRecord parameter = locate_record(runtime_, header_.parameter(index));
    const bool by_reference = parameter.record[0] == DK_PARAMETER;
    const std::uint8_t required = by_reference ? parameter.record[1] : 0;
    // Omitted parameters return before the flag is set, so their passed flag keeps the 0 that
    // bind_parameters wrote.
    if (argument == kNoVariable) return bind_omitted(parameter, by_reference, index);
    if (argument == kLongStack || argument == kRealStack || argument == kStringStack) {
      bind_stacked(parameter, by_reference, required, argument, index);
    } else if (argument == kReferenceStack) {
      bind_element(parameter, by_reference, required, index);
    } else {
      bind_variable(parameter, by_reference, required, argument, index);
    }
    if (header_.passed_flags != nullptr) header_.passed_flags[index - 1] = 1;
  }

  const CallFrame& counts() const { return counts_; }

 private:
  void bind_omitted(const LocatedRecord& parameter, bool by_reference, int index) {
    // A by-reference parameter goes back to "not passed", which drops whatever an earlier call
    // left in its slot; a value parameter receives the empty string, converted to its own type.
    if (by_reference) return set_parameter_slot(parameter, ParameterSlot{});
    ValueDescriptor empty = string_temp("");
    convert_into(empty, index);
  }

  void bind_stacked(const LocatedRecord& parameter, bool by_reference, std::uint8_t required, VariableRef stack,
                    int index) {
    if (!by_reference) {
      ValueDescriptor value = describe_variable(runtime_, stack, Access::kRead);
      return convert_into(value, index);
    }
    // A stacked value has no declaration record whose kind could be compared, so a parameter that
    // asks for a particular kind refuses it.
    if (required != 0) parameter_error(runtime_, kErrorParameterTypeMismatch, index);
    refer_to_stack_top(parameter, stack);
  }

  void bind_element(const LocatedRecord& parameter, bool by_reference, std::uint8_t required, int index) {
    if (!by_reference) {
      ValueDescriptor value = describe_variable(runtime_, kReferenceStack, Access::kRead);
      return convert_into(value, index);
    }
    // The reference stack already holds a complete slot for the element; it is taken off, checked
    // against the required kind and stored in the parameter.
    ParameterSlot element = runtime_.stacks.pop_reference();
    if (required != 0 && required != element.declaration[0]) {
      parameter_error(runtime_, kErrorParameterTypeMismatch, index);
    }
    element.holder = kSlotDeclaration;
    set_parameter_slot(parameter, element);
  }

  void bind_variable(const LocatedRecord& parameter, bool by_reference, std::uint8_t required, VariableRef argument,
                     int index) {
    // The argument is looked up in the caller's blocks, under a context frame of its own.
    runtime_.calls.frames.push_back(CallFrame{runtime_.calls.current_module, callee_, 0xFFFF, -1, 0, 0, 0,
                                              FRAME_CONTEXT});
    // From here until leave_caller_context, numbers mean the caller's variables. Each path that
    // goes on to write the parameter must leave first, because the callee's numbers are read
    // against the callee's blocks.
    runtime_.contexts.current = counts_.caller_blocks;
    const LocatedRecord located = locate_record(runtime_, argument);
    const std::uint8_t kind = located.record[0];
    // A by-reference parameter handed on to another one: the slot itself is copied, so the callee
    // refers straight to the first argument and not through the caller's parameter. The kind check
    // compares what the two parameters require, so a caller's parameter of any kind (0) is refused
    // where a particular kind is required.
    if (by_reference && kind == DK_PARAMETER) {
      if (required != 0 && required != located.record[1]) {
        parameter_error(runtime_, kErrorParameterTypeMismatch, index);
      }
      const ParameterSlot slot = parameter_slot(located);
      leave_caller_context();
      return set_parameter_slot(parameter, slot);
    }
    // Files, screens and the other structures can be passed by reference but have no value to
    // copy. A table is the exception: for a value parameter it falls through and is read like a
    // variable.
    if (is_structure_kind(kind) && !(kind == DK_TABLE && !by_reference)) {
      if (!by_reference) parameter_error(runtime_, kErrorParameterExpected, index);
      if (required != 0 && required != kind) parameter_error(runtime_, kErrorParameterTypeMismatch, index);
      leave_caller_context();
      return set_parameter_slot(parameter, slot_for(located));
    }
    if (!by_reference) {
      // The argument is described while the caller's blocks are current, and the conversion waits
      // until the callee's blocks are back, since convert_into looks up the callee's parameter.
      ValueDescriptor value = describe_variable(runtime_, argument, Access::kRead);
      leave_caller_context();
      return convert_into(value, index);
    }
    if (required != 0 && required != kind) parameter_error(runtime_, kErrorParameterTypeMismatch, index);
    // A writable variable is passed as itself, so what the callee stores through the slot changes
    // the caller's data.
    if (is_writable(kind)) {
      leave_caller_context();
      return set_parameter_slot(parameter, slot_for(located));
    }
    // A constant must not be changed through the parameter, so the callee gets a copy on a value
    // stack. A constant 5, for example, is converted onto the long stack and the slot names that
    // entry.
    const VariableRef stack = constant_stack(kind);
    if (stack == kNoVariable) parameter_error(runtime_, kErrorParameterTypeMismatch, index);
    ValueDescriptor value = describe_variable(runtime_, argument, Access::kRead);
    ValueDescriptor pushed = describe_variable(runtime_, stack, Access::kWrite);
    convert_value(runtime_, value, pushed);
    leave_caller_context();
    refer_to_stack_top(parameter, stack);
  }

  void leave_caller_context() {
    runtime_.calls.frames.pop_back();
    runtime_.contexts.current = callee_;
  }

  ParameterSlot slot_for(const LocatedRecord& located) const {
    ParameterSlot slot;
    slot.holder = kSlotDeclaration;
    slot.declaration = located.record;
    slot.declaration_block = located.declaration_block;
    slot.data_block = located.data_block;
    // Variables carry their data address in the slot: subscripting a dimensioned argument starts
    // from it.
    const DeclClass kind_class = decl_class(located.record[0]);
    if (kind_class == DC_SIMPLE_VARIABLE || kind_class == DC_DIMENSIONED_VARIABLE) slot.data = record_data(located);
    return slot;
  }

  // The slot refers to the top entry of `stack`, which stays there until the callee returns.
  void refer_to_stack_top(const LocatedRecord& parameter, VariableRef stack) {
    ValueStack& values = stack_of(runtime_, stack);
    if (values.empty()) raise_fatal_error(runtime_, "", kInternalInvalidVariable);
    ParameterSlot slot;
    slot.holder = stack;
    slot.stack_entry = values.count() - 1;
    set_parameter_slot(parameter, slot);
    // op_return drops as many entries as are counted here, so an entry used by a slot has to be
    // counted exactly once or the caller's stack ends up at the wrong height.
    ++stacked_count(counts_, stack);
  }

  void convert_into(ValueDescriptor& value, int index) {
    // The parameter number is looked up in the current blocks, which therefore have to be the
    // callee's again.
    ValueDescriptor destination = describe_variable(runtime_, header_.parameter(index), Access::kWrite);
    convert_value(runtime_, value, destination);
  }

  Runtime& runtime_;
  const ProcedureHeader& header_;
  CallFrame counts_;
  ModuleContext callee_;
};

void bind_parameters(Runtime& runtime, const ProcedureHeader& header, std::span<const VariableRef> arguments) {
  const int passed = static_cast<int>(arguments.size());
  // Too many arguments is an error, too few is not: the parameters left over are bound as omitted.
  if (header.parameter_count < passed) {
    raise_fatal_error(runtime,
                      std::to_string(header.parameter_count) + " DEFINED - " + std::to_string(passed) + " PASSED",
                      kErrorIncorrectParameterCount);
  }
  // Cleared before binding so that flags from an earlier call do not survive. With no parameters
  // the loop does not run and the null pointer is not touched.
  for (int i = 0; i < header.parameter_count; ++i) header.passed_flags[i] = 0;
  ParameterBinder binder(runtime, header, runtime.calls.frames.back());
  // Goes from the last parameter to the first. With three parameters and one argument, 3 and 2 are
  // bound as omitted, then 1 takes arguments[0].
  for (int index = header.parameter_count; index >= 1; --index) {
    binder.bind(index, index <= passed ? arguments[static_cast<std::size_t>(index - 1)] : kNoVariable);
  }
  // The frame is fetched anew because the vector may have moved while arguments were bound. The
  // counts gathered in the binder's copy have to come back here, where op_return reads them.
  CallFrame& frame = runtime.calls.frames.back();
  frame.stacked_longs = binder.counts().stacked_longs;
  frame.stacked_reals = binder.counts().stacked_reals;
  frame.stacked_strings = binder.counts().stacked_strings;
}

// Resets the parameters of the procedure whose blocks are current: slots to "not passed", value
// parameters to the empty value.
void reset_parameters(Runtime& runtime, const ProcedureHeader& header) {
  for (int index = 1; index <= header.parameter_count; ++index) {
    const LocatedRecord parameter = locate_record(runtime, header.parameter(index));
    if (parameter.record[0] == DK_PARAMETER) {
      set_parameter_slot(parameter, ParameterSlot{});
      continue;
    }
    ValueDescriptor empty = string_temp("");
    ValueDescriptor destination = describe_variable(runtime, header.parameter(index), Access::kWrite);
    convert_value(runtime, empty, destination);
  }
}

}  // namespace

void op_call(Runtime& runtime, std::span<const VariableRef> arguments, VariableRef procedure, CallType type) {
  CallState& calls = runtime.calls;
  const ProcedureEntry entry = read_procedure_entry(runtime, procedure);
  // No procedure of this program lives in a binary module; such a directory entry cannot be run.
  if (entry.binary_module) raise_fatal_error(runtime, entry.name, kProcedureNotFound);
  const ModuleDescriptor& module = procedure_module(runtime, entry);
  const ProcedureHeader header = read_header(runtime, module, entry.name);
  // The frame count before the call; op_return must bring it back to this value.
  const std::size_t depth = calls.frames.size();
  CallFrame frame;
  frame.caller_module = calls.current_module;
  frame.caller_blocks = runtime.contexts.current;
  // Read before the switch below, while the current blocks are still the caller's.
  frame.caller_directory_word = running_directory_word(runtime);
  frame.type = type;
  try {
    calls.frames.push_back(frame);
  } catch (const std::bad_alloc&) {
    raise_fatal_error(runtime, entry.name, kErrorInsufficientMemory);
  }
  // The switch has to come before bind_parameters, which takes the current blocks as the callee's.
  runtime.contexts.current = ModuleContext{module.declarations, module.data};
  calls.current_module = &module;
  bind_parameters(runtime, header, arguments);
  if (module.entry) module.entry(runtime);
  // A frame still above `depth` means the code came back without op_return. A module with an empty
  // entry ends here too, because nothing has popped its frame.
  if (calls.frames.size() > depth) raise_fatal_error(runtime, entry.name, kMissingReturn);
}

// With flag 1, `value` is the result itself, cut to 16 bits; otherwise it is the number of the
// variable that holds the result, or -1 for none, which counts as 0. The result is described
// first, since that number belongs to the blocks current at the return.
void op_return(Runtime& runtime, int flag, int value) {
  CallState& calls = runtime.calls;
  ValueDescriptor result = flag == 1 ? short_temp(static_cast<std::int16_t>(value))
                           : value != kNoVariable
                               ? describe_variable(runtime, static_cast<VariableRef>(value), Access::kRead)
                               : short_temp(0);
  // Context frames left above the procedure's own frame are taken off first, each restoring the
  // blocks it saved, so that the frame examined next belongs to a call.
  while (!calls.frames.empty() && calls.frames.back().type == FRAME_CONTEXT) {
    runtime.contexts.current = calls.frames.back().caller_blocks;
    calls.frames.pop_back();
  }
  // No call frame is left, so the main module itself has returned: the program ends normally.
  if (calls.frames.empty()) {
    runtime.error_code = kErrorNormalEnd;
    calls.ended = true;
    return;
  }
  const CallFrame frame = calls.frames.back();
  ValueDescriptor delivered;
  switch (frame.type) {
    case CALL_LONG_FUNCTION: delivered = temp_of_kind(VK_LONG_TEMP); break;
    case CALL_REAL_FUNCTION: delivered = temp_of_kind(VK_REAL_TEMP); break;
    case CALL_STRING_FUNCTION: delivered = temp_of_kind(VK_STRING_TEMP); break;
    default: break;
  }
  // The range test relies on the long, real and string function types having consecutive values in
  // that order.
  const bool delivers = frame.type >= CALL_LONG_FUNCTION && frame.type <= CALL_STRING_FUNCTION;
  // The result is copied into a temporary now, because it may sit in the callee's blocks or in a
  // stack entry that is dropped below.
  if (delivers) convert_value(runtime, result, delivered);
  calls.frames.pop_back();
  // Runs before the caller's blocks are restored, since the hook is given the callee's declaration
  // block to tell whose screens to close.
  if (calls.hooks.close_procedure_screens) {
    calls.hooks.close_procedure_screens(runtime, runtime.contexts.current.declarations);
  }
  calls.current_module = frame.caller_module;
  runtime.contexts.current = frame.caller_blocks;
  // The argument copies go before the result is pushed; in the other order these drops could
  // remove the result instead.
  runtime.stacks.longs.drop(frame.stacked_longs);
  runtime.stacks.reals.drop(frame.stacked_reals);
  runtime.stacks.strings.drop(frame.stacked_strings);
  if (!delivers) return;
  const VariableRef stack_ref = frame.type == CALL_LONG_FUNCTION   ? kLongStack
                                : frame.type == CALL_REAL_FUNCTION ? kRealStack
                                                                   : kStringStack;
  // The push comes last, so the result ends up on top of the caller's stack. Calls of other types
  // have returned by now and their result is discarded.
  ValueDescriptor stack = describe_variable(runtime, stack_ref, Access::kWrite);
  convert_value(runtime, delivered, stack);
}

void op_stop(Runtime& runtime, VariableRef reason) {
  if (reason == kNoVariable) return show_stop_screen(runtime, "NO REASON GIVEN");
  char text[kValueTextBuffer];
  const std::size_t length = value_as_text(runtime, reason, text);
  const std::string_view shown(text, length);
  // The two quotes are added just to texts of up to 251 characters, which keeps a quoted text
  // within 253; longer ones are shown bare.
  if (length >= 252) return show_stop_screen(runtime, shown);
  show_stop_screen(runtime, "'" + std::string(shown) + "'");
}

// This just records the target; nothing restarts until prepare_restart runs, and storing -1
// cancels a pending restart.
void op_set_restart(Runtime& runtime, VariableRef procedure) { runtime.calls.restart_target = procedure; }

// Turns a recorded target into a fresh starting state and returns true, or returns false and
// changes nothing when none is recorded. It does not run the procedure itself; its module is left
// in current_module.
bool prepare_restart(Runtime& runtime) {
  CallState& calls = runtime.calls;
  if (calls.restart_target == kNoVariable) return false;
  const VariableRef target = calls.restart_target;
  // The request is used up before the work starts, so another call without a new op_set_restart
  // returns false.
  calls.restart_target = kNoVariable;
  calls.restarted_main = target;
  if (calls.hooks.close_all_screens) calls.hooks.close_all_screens(runtime);
  const ProcedureEntry entry = read_procedure_entry(runtime, target);
  const ModuleDescriptor& module = procedure_module(runtime, entry);
  // reset_parameters looks up the parameter numbers in the current blocks, so the target's blocks
  // are put in place first.
  runtime.contexts.current = ModuleContext{module.declarations, module.data};
  calls.current_module = &module;
  reset_parameters(runtime, read_header(runtime, module, entry.name));
  // From here the traces of the old run go: stacked values, saved contexts, call frames, and the
  // ended and fatal flags. The new main procedure thus has no frame, and its op_return ends the
  // program.
  runtime.stacks.clear();
  runtime.contexts.saved.clear();
  calls.frames.clear();
  calls.ended = false;
  runtime.faults.fatal_in_progress = false;
  runtime.platform.screen.cursor_shape = platform::kCursorNormal;
  return true;
}

}  // namespace qvx

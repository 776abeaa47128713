// Call frames: one per active call on the call stack, holding what the return restores. The frames
// of the idle procedure and of parameter binding's temporary context switches share the stack.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/calls/module_context.h"
#include "core/calls/module_descriptor.h"

namespace qvx {

class Runtime;

// Frame types (the call type of op_call for 0-3).
enum CallType : std::uint8_t {
  CALL_PROCEDURE = 0,
  CALL_LONG_FUNCTION = 1,
  CALL_REAL_FUNCTION = 2,
  CALL_STRING_FUNCTION = 3,
  FRAME_CALLBACK = 7,
  FRAME_IDLE = 8,
  FRAME_CONTEXT = 9,
};

struct CallFrame {
  // The caller's module and its blocks, restored on return.
  const ModuleDescriptor* caller_module = nullptr;
  ModuleContext caller_blocks;
  // The reserved word of the caller's directory record, and the reserved word pair (-1 here).
  std::uint16_t caller_directory_word = 0xFFFF;
  std::int16_t reserved = -1;
  // Values this call left on the long, real and string stacks for by-reference parameters.
  std::uint8_t stacked_longs = 0;
  std::uint8_t stacked_reals = 0;
  std::uint8_t stacked_strings = 0;
  CallType type = CALL_PROCEDURE;
};

// What a procedure return needs from the screen engine, which installs it.
struct CallHooks {
  // Closes, one by one from the top of the screen stack, every open screen owned by `owner` (the
  // returning procedure's declaration block), stopping at the first screen owned by another.
  std::function<void(Runtime&, const DeclarationBlock* owner)> close_procedure_screens;
  // Closes every open screen (a restart).
  std::function<void(Runtime&)> close_all_screens;
};

// The state of calls: the call stack, the running module, the restart target and the hooks.
struct CallState {
  std::vector<CallFrame> frames;
  // The module whose code is running (null before the main module runs).
  const ModuleDescriptor* current_module = nullptr;
  // The program's modules, numbered as procedure records name them (bytes 18-21).
  std::vector<const ModuleDescriptor*> modules;
  // The directory entry a restart runs as the main procedure (-1: none set); once a restart
  // happened, the main procedure it remembered.
  VariableRef restart_target = kNoVariable;
  VariableRef restarted_main = kNoVariable;
  // Set when an op_return found the call stack empty: the program ends normally.
  bool ended = false;
  CallHooks hooks;
};

}  // namespace qvx

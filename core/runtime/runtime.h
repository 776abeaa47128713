// core/runtime/ is the room of the running program: the runtime object, the start-up sequence from
// the command line, environment and options to the main module, the file table, the memory manager
// with its swap areas, the exit routines, and the runtime's name and version.
//
// The runtime object: all state of one running program. Nothing of it lives in globals, so two
// runtimes in one test process never see each other.
//
// The core owns the state it defines itself; the layers above (file engine, screen engine, report
// engine) keep theirs in extension objects that the runtime owns and that those layers create.
#pragma once

#include <iosfwd>
#include <memory>

#include "core/calls/call_frame.h"
#include "core/calls/module_context.h"
#include "core/calls/value_stacks.h"
#include "core/errors/fault_state.h"
#include "core/runtime/environment.h"
#include "core/runtime/exit_routines.h"
#include "core/runtime/file_table.h"
#include "core/runtime/memory_manager.h"
#include "core/runtime/options.h"
#include "core/values/national_table.h"
#include "core/values/value_hooks.h"
#include "platform/platform.h"

namespace qvx {

class NationalTable;

// Base of the state objects the upper layers attach to the runtime.
class RuntimeExtension {
 public:
  virtual ~RuntimeExtension() = default;
};

class Runtime {
 public:
  explicit Runtime(platform::Platform& platform) : platform(platform) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  platform::Platform& platform;

  // Code of the last error, 0 = none; statements reset it when they start.
  int error_code = 0;
  // Error number of the last DOS service call that failed, and its extended error information.
  int dos_error_code = 0;
  int dos_extended_error = 0;
  // The error path: report window, dump sources, the switches of the core's windows and their hooks.
  FaultState faults;
  // Calls: the call stack, the running module, the program's modules, the restart target.
  CallState calls;
  // Values: the long, real, string, reference and condition stacks, the module contexts (current,
  // global, saved), the result of the last comparison, the national table whose collating sequence
  // string comparisons use (none: plain byte order), and the screen and picture services of the
  // conversions (replaced by the screen engine).
  ValueStacks stacks{*this};
  ContextStack contexts{*this};
  std::int8_t compare_result = 0;
  const NationalTable* collation = nullptr;
  std::unique_ptr<ValueHooks> value_hooks = std::make_unique<ValueHooks>();

  // Start-up and shutdown: the environment the runtime reads, where start-up failures are written,
  // the national table, the settings of the options, the exit routines (registered by every
  // subsystem that must undo something at the end), the enlarged file table and the memory manager.
  // The switches of the core's windows in `faults` are set from `options` at start-up.
  const Environment* environment = &process_environment();
  std::ostream* console = nullptr;
  NationalTable national_table;
  RuntimeOptions options;
  ExitRoutines exit_routines;
  FileTable file_table;
  MemoryManager memory;

  // The upper layers' state, created on first use by their own accessors.
  std::unique_ptr<RuntimeExtension> file_engine;
  std::unique_ptr<RuntimeExtension> screen_engine;
  std::unique_ptr<RuntimeExtension> report_engine;
};

// Returns the extension of type T held in `slot`, creating it on first use.
template <class T>
T& runtime_extension(std::unique_ptr<RuntimeExtension>& slot) {
  if (!slot) slot = std::make_unique<T>();
  return static_cast<T&>(*slot);
}

}  // namespace qvx

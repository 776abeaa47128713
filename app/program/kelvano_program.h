// The whole program put together: the main module with the global blocks, and one module per
// procedure with its own blocks (its header first) and its code. Built once; a runtime is then set
// up for it and runs its main module. A test puts a stand-in in place of any procedure before the
// run: the stand-in keeps the procedure's directory entry and blocks and runs other steps.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "app/program/globals.h"
#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "core/calls/declaration_block.h"
#include "core/calls/module_descriptor.h"
#include "core/runtime/runtime.h"
#include "core/runtime/runtime_main.h"

namespace kelvano {

class KelvanoProgram {
 public:
  KelvanoProgram();
  KelvanoProgram(const KelvanoProgram&) = delete;
  KelvanoProgram& operator=(const KelvanoProgram&) = delete;

  const KelvanoGlobals& globals() const { return globals_; }
  // The main module: the global blocks, and code that calls KELVANO and returns.
  const qvx::ModuleDescriptor& main_module() const { return main_module_; }
  // The module of a procedure (its blocks and code).
  const qvx::ModuleDescriptor& module(Proc proc) const { return modules_[proc_index(proc)]->descriptor; }

  // From now on, a call of `proc` runs `steps` instead of the procedure's own steps (an empty
  // function gives the procedure back its own). The call still enters through op_call, on the
  // procedure's blocks, and returns when `steps` ends.
  void stand_in(Proc proc, std::function<void(Kit&)> steps);

  // Sets `runtime` up to run the program: the engines, the program's module list, the global
  // blocks as the global context and the data files' control blocks. It is the set-up step of the
  // start-up sequence (StartupSettings::set_up_engines).
  void set_up(qvx::Runtime& runtime);

 private:
  struct Module {
    qvx::DeclarationBlock declarations;
    qvx::DataBlock data;
    std::unique_ptr<Procedure> procedure;
    std::function<void(Kit&)> stand_in;
    qvx::ModuleDescriptor descriptor;
  };

  void build_module(Proc proc);
  void enter(Module& module, qvx::Runtime& runtime);

  qvx::DeclarationBlock global_declarations_;
  qvx::DataBlock global_data_;
  KelvanoGlobals globals_;
  std::array<std::unique_ptr<Module>, kProcedureCount> modules_;
  qvx::ModuleDescriptor main_module_;
};

// Runs the program on `platform` from start-up to its end (see runtime_main); answers the exit code.
int run_kelvano(qvx::platform::Platform& platform, KelvanoProgram& program, qvx::StartupSettings settings);

}  // namespace kelvano

#include "app/program/kelvano_program.h"

#include "core/calls/operations_call.h"
#include "core/calls/program_directory.h"
#include "engines/set_up_engines.h"

namespace kelvano {

KelvanoProgram::KelvanoProgram() {
  qvx::DeclarationBuilder global(global_declarations_, global_data_, true);
  globals_ = declare_globals(global);
  for (const ProcedureName& procedure : kProcedureNames) build_module(procedure.proc);
  // The descriptor points at members and its code captures this, so the program object must
  // outlive any runtime that uses it.
  main_module_ = qvx::ModuleDescriptor{&global_declarations_, &global_data_, [this](qvx::Runtime& runtime) {
                                         qvx::op_call(runtime, {}, globals_.entry(Proc::KELVANO),
                                                      qvx::CALL_PROCEDURE);
                                         qvx::op_return(runtime, 0, kNoVariable);
                                       }};
}

void KelvanoProgram::build_module(Proc proc) {
  auto module = std::make_unique<Module>();
  module->procedure = make_procedure(proc);
  qvx::DeclarationBuilder own(module->declarations, module->data, false);
  qvx::append_procedure_header(own, globals_.entry(proc), 0);
  module->procedure->declare(own, globals_);
  // Refers to the Module on the heap, so the captured reference stays good when the unique_ptr
  // moves into modules_.
  Module& built = *module;
  module->descriptor = qvx::ModuleDescriptor{&module->declarations, &module->data,
                                             [this, &built](qvx::Runtime& runtime) { enter(built, runtime); }};
  modules_[proc_index(proc)] = std::move(module);
}

void KelvanoProgram::enter(Module& module, qvx::Runtime& runtime) {
  // Each entry gets a new kit that starts at scratch long 0, while the scratch longs themselves
  // are global. A number() reference made before a Kit::call may hold another value after it.
  Kit kit(runtime, globals_);
  if (module.stand_in) {
    module.stand_in(kit);
  } else {
    module.procedure->run(kit);
  }
  qvx::op_return(runtime, 0, kNoVariable);
}

void KelvanoProgram::stand_in(Proc proc, std::function<void(Kit&)> steps) {
  modules_[proc_index(proc)]->stand_in = std::move(steps);
}

void KelvanoProgram::set_up(qvx::Runtime& runtime) {
  qvx::set_up_engines(runtime);
  // Cleared first, so that setting up the same runtime again does not list the modules twice.
  runtime.calls.modules.clear();
  for (const std::unique_ptr<Module>& module : modules_) runtime.calls.modules.push_back(&module->descriptor);
  runtime.contexts.global = qvx::ModuleContext{&global_declarations_, &global_data_};
  runtime.contexts.current = runtime.contexts.global;
  define_kelvano_files(runtime, globals_.files);
}

int run_kelvano(qvx::platform::Platform& platform, KelvanoProgram& program, qvx::StartupSettings settings) {
  // Saved before the member is replaced below. The caller's own step then runs after the program's
  // and finds the modules and files already in place.
  std::function<void(qvx::Runtime&)> also = std::move(settings.set_up_engines);
  settings.set_up_engines = [&program, also](qvx::Runtime& runtime) {
    program.set_up(runtime);
    if (also) also(runtime);
  };
  return qvx::runtime_main(platform, program.main_module(), settings);
}

}  // namespace kelvano

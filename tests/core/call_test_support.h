// A program for call tests: the global block carries a program directory with one module file of
// four procedures, numbered 0-3 in the program's module list; each procedure has blocks of its own
// and its code is a function the test supplies. The value test's local block is the caller's.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/calls/operations_call.h"
#include "core/calls/program_directory.h"
#include "tests/core/operations_test_support.h"

namespace qvx::testing {

struct TestModule {
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder builder{declarations, data, false};
  ModuleDescriptor descriptor{&declarations, &data, {}};
};

class CallTest : public OperationsTest {
 protected:
  static constexpr int kProcedures = 4;

  CallTest() {
    ProgramDirectoryBuilder directory(global, 1 + kProcedures);
    directory.add_module_file("KELVAN01.PRO", kProcedures);
    for (int i = 0; i < kProcedures; ++i) {
      entries[i] = directory.add_procedure("PROC" + std::to_string(i + 1), static_cast<std::uint32_t>(i));
      modules[i] = std::make_unique<TestModule>();
      runtime.calls.modules.push_back(&modules[i]->descriptor);
    }
    directory.set_main_procedure(entries[0]);
  }

  // Gives procedure `i` a header for `parameter_count` parameters.
  TestModule& procedure(int i, std::uint8_t parameter_count) {
    append_procedure_header(modules[i]->builder, entries[i], parameter_count);
    return *modules[i];
  }

  // Names the parameters of procedure `i` (first first).
  void set_parameters(int i, std::initializer_list<VariableRef> parameters) {
    int index = 0;
    for (VariableRef parameter : parameters) set_header_parameter(modules[i]->builder, ++index, parameter);
  }

  // Sets the code of procedure `i`.
  void code(int i, std::function<void(Runtime&)> body) { modules[i]->descriptor.entry = std::move(body); }

  // Calls procedure `i` with `arguments`.
  void call(int i, std::initializer_list<VariableRef> arguments, CallType type = CALL_PROCEDURE) {
    const std::vector<VariableRef> list(arguments);
    op_call(runtime, list, entries[i], type);
  }

  // Runs `body` and returns the fatal error it raised (code and extra line).
  template <class F>
  std::pair<int, std::string> fatal(F&& body) {
    try {
      body();
    } catch (const FatalError& error) {
      return {error.code(), error.message_line()};
    }
    return {0, ""};
  }

  std::array<VariableRef, kProcedures> entries{};
  std::array<std::unique_ptr<TestModule>, kProcedures> modules;
};

}  // namespace qvx::testing

// A translated module as the runtime runs it: its declaration block, its data block and the entry
// point of its code. The main module's descriptor is handed to runtime_main; each procedure's
// directory record leads to its module's descriptor.
#pragma once

#include <functional>

#include "core/calls/declaration_block.h"

namespace qvx {

class Runtime;

struct ModuleDescriptor {
  DeclarationBlock* declarations = nullptr;
  DataBlock* data = nullptr;
  // The module's code, run from its entry point to its return.
  std::function<void(Runtime&)> entry;
};

}  // namespace qvx

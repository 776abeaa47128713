// Reaching from an open screen into the blocks its structure lives in: the records its items name
// and the values of the variables they name.
#pragma once

#include <cstdint>
#include <string>

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "screen/screen_context.h"

namespace qvx::screen {

// The record `ref` names from the screen's structure (a global number in the global block), or
// null for -1 and for an offset outside its block.
std::uint8_t* structure_record(Runtime& runtime, const ScreenContext& screen, VariableRef ref);

// Runs `body` with the structure's blocks as the current context, and returns what it returns.
template <class F>
auto in_structure(Runtime& runtime, const ScreenContext& screen, F&& body) {
  push_context(runtime);
  runtime.contexts.current = ModuleContext{screen.structure_declarations, screen.structure_data};
  auto result = body();
  pop_context(runtime);
  return result;
}

// The value of the variable `ref` of the structure as a long (0 for -1).
std::int32_t structure_long(Runtime& runtime, const ScreenContext& screen, VariableRef ref);

// The text of the string constant or variable `ref` of the structure, trailing blanks kept ("" for -1).
std::string structure_text(Runtime& runtime, const ScreenContext& screen, VariableRef ref);

// The help topic that a screen, field or choice makes current: the text of `topic` in the screen's
// blocks, or, when it has none (kNoVariable), the default topic HELP set; never the topic of what
// was current before.
std::string help_topic_or_default(Runtime& runtime, const ScreenContext& screen, VariableRef topic);

// The DK_PICTURE record an item names (a DK_SCREEN_PICTURE's, or a field's or choice's), or null.
const std::uint8_t* item_picture(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item);

// The constant text of an item with stored text, expanded from its run-length form when the item
// says so; cut where the data block ends. Empty for an item without text.
std::string item_text(const ScreenContext& screen, const std::uint8_t* item);

}  // namespace qvx::screen

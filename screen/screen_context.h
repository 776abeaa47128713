// One open screen on the screen stack: its structure, its fields, where it stands and what it
// saved, and the entry state ACCEPT keeps in it. The top of the stack is the current screen.
#pragma once

#include <cstdint>
#include <vector>

#include "core/calls/declaration_block.h"
#include "core/runtime/memory_manager.h"
#include "core/values/variable_ref.h"
#include "screen/field_entry.h"

namespace qvx::screen {

struct ScreenContext {
  // The field ACCEPT takes next (1-based; 1 after OPEN) and the field ACCEPT last completed (0 none).
  int next_field = 1;
  int last_completed = 0;
  // The number FIELD() returns (0 until ACCEPT returned a field).
  int field_number = 0;
  std::vector<FieldEntry> fields;
  // Set when a repeat group wrapped around to its first field.
  bool wrapped = false;
  // Complete mode: fields are passed without waiting for keys.
  bool complete = false;

  // The screen header and its items, in structure order.
  std::uint8_t* header = nullptr;
  VariableRef header_ref = kNoVariable;
  std::vector<std::uint8_t*> items;
  // The procedure that opened the screen (the screen belongs to it).
  DeclarationBlock* owner_declarations = nullptr;
  DataBlock* owner_data = nullptr;
  // The blocks the structure lives in: the owner's, or a caller's for a screen passed as a parameter.
  // The items' references are resolved against these.
  DeclarationBlock* structure_declarations = nullptr;
  DataBlock* structure_data = nullptr;

  // Screen colour (attribute in effect) and border colour (255: left as it was).
  std::uint8_t colour = 0x07;
  std::uint8_t border = 255;
  // The screen's help topic and the current field's (-1 none), references in the structure's blocks.
  VariableRef help_topic = kNoVariable;
  VariableRef field_help_topic = kNoVariable;

  // The rectangle saved under a window (or under a full screen that covers its callers' screens):
  // a memory-manager block of saved_size bytes, kNoVmHandle when nothing was saved.
  VmHandle saved = kNoVmHandle;
  std::uint32_t saved_size = 0;

  // Window origin (1,1 for a full screen) and size in rows and columns (25 x 80 for a full screen).
  int top = 1;
  int left = 1;
  int height = 25;
  int width = 80;
  bool full_screen = true;

  // The field with number `n` (1-based). REQUIRES: 1 <= n <= field count.
  FieldEntry& field(int n) { return fields[static_cast<std::size_t>(n - 1)]; }
  int field_count() const { return static_cast<int>(fields.size()); }
};

}  // namespace qvx::screen

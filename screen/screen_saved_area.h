// Saving the cells of a rectangle (with the cursor) into the memory manager's store, and putting
// them back, for windows and for full screens that cover their callers' screens.
//
// Saved form (height x width x 2 + 9 bytes):
//   [0] adapter flags (0x01: monochrome mapping was on)   [1] top row   [2] left column
//   [3] width   [4] height   [5-6] cursor position (low byte column, high byte row, both 0-based)
//   [7-8] cursor shape   [9 ..] the cells row by row, character then attribute
#pragma once

#include <cstdint>

#include "core/runtime/memory_manager.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

inline constexpr std::size_t kSavedAreaHeader = 9;

struct SavedRectangle {
  VmHandle handle = kNoVmHandle;
  std::uint32_t size = 0;
};

// Saves the cells of `area` (clamped to the screen) and the cursor into a new block. Error 8
// "INSUFFICIENT MEMORY" (fatal) when no block can be had.
SavedRectangle save_area(Runtime& runtime, const Area& area);

// Writes the saved cells back (their colours remapped when the mapping is on now and was not then),
// puts back the cursor position and shape, and frees the block. Error 68 "VIRTUAL MEMORY ERROR"
// (fatal) when the block cannot be read back or holds no saved rectangle.
void restore_area(Runtime& runtime, const SavedRectangle& saved);

}  // namespace qvx::screen

/*
 * Copies a rectangle of screen cells and the cursor into a block of the memory manager and later
 * writes them back. save_area cuts the rectangle to the screen, builds header and cells in a local
 * vector and stores that in a fresh block; the handle and size it returns are what restore_area
 * works from. A saved rectangle can be restored only once, because restoring frees its block.
 */
#include "screen/screen_saved_area.h"

#include <algorithm>
#include <vector>

#include "core/calls/value_stacks.h"
#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"
#include "screen/colour.h"
#include "screen/screen_open.h"

namespace qvx::screen {

namespace {

constexpr std::uint8_t kSavedMonochrome = 0x01;

// The area cut to the screen: at least one cell.
Area on_screen(const Area& area) {
  Area cut;
  cut.row = std::clamp(area.row, 1, platform::kScreenRows);
  cut.column = std::clamp(area.column, 1, platform::kScreenColumns);
  // Height and width are cut after row and column, since their upper limits count from the cut
  // start; that keeps each limit at 1 or more, as std::clamp needs. An area starting off the
  // screen is moved, not trimmed: row 0 with height 3 becomes rows 1 to 3.
  cut.height = std::clamp(area.height, 1, platform::kScreenRows - cut.row + 1);
  cut.width = std::clamp(area.width, 1, platform::kScreenColumns - cut.column + 1);
  return cut;
}

}  // namespace

SavedRectangle save_area(Runtime& runtime, const Area& area) {
  const Area cut = on_screen(area);
  const platform::ScreenBuffer& screen = runtime.platform.screen;
  std::vector<std::uint8_t> bytes(kSavedAreaHeader + static_cast<std::size_t>(cut.height * cut.width) * 2);
  bytes[0] = screen_engine(runtime).display.monochrome_mapping ? kSavedMonochrome : 0;
  bytes[1] = static_cast<std::uint8_t>(cut.row);
  bytes[2] = static_cast<std::uint8_t>(cut.column);
  bytes[3] = static_cast<std::uint8_t>(cut.width);
  bytes[4] = static_cast<std::uint8_t>(cut.height);
  bytes[5] = static_cast<std::uint8_t>(screen.cursor_column);
  bytes[6] = static_cast<std::uint8_t>(screen.cursor_row);
  write_u16(&bytes[7], screen.cursor_shape);
  std::size_t at = kSavedAreaHeader;
  for (int row = cut.row; row < cut.row + cut.height; ++row) {
    for (int column = cut.column; column < cut.column + cut.width; ++column) {
      const platform::Cell& cell = screen.at(row - 1, column - 1);
      bytes[at++] = cell.character;
      bytes[at++] = cell.attribute;
    }
  }
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const VmHandle handle = runtime.memory.vm_alloc(size, 0);
  if (handle == kNoVmHandle) raise_fatal_error(runtime, "", kInsufficientMemory);
  if (runtime.memory.vm_write(handle, 0, size, bytes.data()) != static_cast<long>(size)) {
    raise_fatal_error(runtime, "", kVirtualMemoryError);
  }
  return {handle, size};
}

void restore_area(Runtime& runtime, const SavedRectangle& saved) {
  std::vector<std::uint8_t> bytes(saved.size);
  const long read = runtime.memory.vm_read(saved.handle, 0, saved.size, bytes.data());
  // Freed before the checks, so the block is given up even when a fatal error follows.
  runtime.memory.vm_free(saved.handle);
  if (saved.size < kSavedAreaHeader || read != static_cast<long>(saved.size)) {
    raise_fatal_error(runtime, "", kVirtualMemoryError);
  }
  // Area takes height before width while the stored form has width first, hence byte 4 before byte
  // 3.
  const Area area{bytes[1], bytes[2], bytes[4], bytes[3]};
  // Cutting must leave the area unchanged, which turns away zero sizes and rectangles past the
  // edge before any cell is indexed. The size must match too: 3 rows of 10 columns take 9 + 60 =
  // 69 bytes.
  if (area != on_screen(area) ||
      saved.size != kSavedAreaHeader + static_cast<std::size_t>(area.height * area.width) * 2) {
    raise_fatal_error(runtime, "", kVirtualMemoryError);
  }
  const bool remap = screen_engine(runtime).display.monochrome_mapping && (bytes[0] & kSavedMonochrome) == 0;
  platform::ScreenBuffer& screen = runtime.platform.screen;
  std::size_t at = kSavedAreaHeader;
  for (int row = area.row; row < area.row + area.height; ++row) {
    for (int column = area.column; column < area.column + area.width; ++column) {
      platform::Cell& cell = screen.at(row - 1, column - 1);
      cell.character = bytes[at++];
      cell.attribute = mapped_colour(bytes[at++], remap);
    }
  }
  screen.cursor_column = std::min<int>(bytes[5], platform::kScreenColumns - 1);
  screen.cursor_row = std::min<int>(bytes[6], platform::kScreenRows - 1);
  screen.cursor_shape = read_u16(&bytes[7]);
}

}  // namespace qvx::screen

// Writing runs of characters or cells into the screen buffer, as into text memory, with the write
// modes the painting and the statements use; and the expansion of run-length encoded screen texts.
//
// Stored text: bytes of the PC code page; 0xFF is an escape: the next byte is a character and the
// one after it a count, standing for that character repeated count times.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen_buffer.h"

namespace qvx::screen {

inline constexpr std::uint8_t kRunEscape = 0xFF;

// Where the attribute of a written cell comes from.
enum class AttributeMode : std::uint8_t {
  kGiven,           // the given attribute
  kKeep,            // the attribute already on the screen
  kKeepBackground,  // the screen's background and blink, the given foreground
};

// What a character 0x00 does.
enum class ZeroMode : std::uint8_t {
  kTransparent,  // leaves the cell as it is
  kSpace,        // writes a space
  kRepeat,       // repeats the previous character of the run (a space at its start)
};

struct WriteMode {
  AttributeMode attribute = AttributeMode::kGiven;
  ZeroMode zero = ZeroMode::kTransparent;
  bool force_bright = false;
};

// Writes the characters of `text` from (row, column), 1-based, in `attribute` by `mode`. A run that
// would pass column 80 is cut at the edge; a row or column off the screen writes nothing.
void paint_text(platform::ScreenBuffer& screen, int row, int column, std::string_view text, std::uint8_t attribute,
                WriteMode mode = {});

// Writes a run of cells (character and attribute pairs) from (row, column) by `mode` (kGiven takes
// each cell's own attribute). Cut at the edge as paint_text.
void paint_cells(platform::ScreenBuffer& screen, int row, int column, std::span<const platform::Cell> cells,
                 WriteMode mode = {});

// Gives `count` cells from (row, column) the attribute `attribute`, characters kept. Cut at the edge.
void recolour_cells(platform::ScreenBuffer& screen, int row, int column, int count, std::uint8_t attribute);

// Fills `count` cells from (row, column) with `cell`. Cut at the edge.
void fill_cells(platform::ScreenBuffer& screen, int row, int column, int count, platform::Cell cell);

// The text a stored run stands for, with every 0xFF character count expanded. An escape cut short
// at the end of the run stands for nothing.
std::string expand_screen_text(std::span<const std::uint8_t> stored);

}  // namespace qvx::screen

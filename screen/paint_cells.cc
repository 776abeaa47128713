/*
 * Writes characters and colours into a single row of the screen buffer, cutting each run at the
 * right edge instead of wrapping it. The painting functions share cells_on_row for the clipping;
 * text and cell runs then pass through write_cell, which applies the WriteMode, while recolouring
 * and filling set the cells directly. expand_screen_text touches no screen and only unpacks stored
 * text.
 */
#include "screen/paint_cells.h"

#include <algorithm>

namespace qvx::screen {

namespace {

using platform::Cell;
using platform::kScreenColumns;
using platform::kScreenRows;

// How many of `count` cells from `column` lie on a row of the screen; 0 off the screen.
int cells_on_row(int row, int column, int count) {
  // A run that starts left of column 1 is dropped whole, not cut to its visible part.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns || count <= 0) return 0;
  return std::min(count, kScreenColumns - column + 1);
}

std::uint8_t attribute_for(std::uint8_t on_screen, std::uint8_t given, const WriteMode& mode) {
  std::uint8_t attribute = given;
  switch (mode.attribute) {
    case AttributeMode::kGiven: break;
    case AttributeMode::kKeep: attribute = on_screen; break;
    case AttributeMode::kKeepBackground:
      // Background from the screen, foreground from the caller: 0x1E on screen and 0x07 given make
      // 0x17, or 0x1F once force_bright is applied.
      attribute = static_cast<std::uint8_t>((on_screen & 0xF0) | (given & 0x0F));
      break;
  }
  if (mode.force_bright) attribute |= 0x08;
  return attribute;
}

// Writes one cell of a run; `previous` is the run's last written character (for ZeroMode::kRepeat).
void write_cell(Cell& target, std::uint8_t character, std::uint8_t attribute, const WriteMode& mode,
                std::uint8_t& previous) {
  // A transparent zero leaves the cell's colour alone too, and does not change `previous`. With
  // kRepeat, 'A', 0, 0 paints "AAA"; a zero at the start of a run repeats the blank the callers
  // begin with.
  if (character == 0) {
    switch (mode.zero) {
      case ZeroMode::kTransparent: return;
      case ZeroMode::kSpace: character = ' '; break;
      case ZeroMode::kRepeat: character = previous; break;
    }
  }
  previous = character;
  target.attribute = attribute_for(target.attribute, attribute, mode);
  target.character = character;
}

}  // namespace

void paint_text(platform::ScreenBuffer& screen, int row, int column, std::string_view text, std::uint8_t attribute,
                WriteMode mode) {
  const int count = cells_on_row(row, column, static_cast<int>(text.size()));
  std::uint8_t previous = ' ';
  for (int i = 0; i < count; ++i) {
    write_cell(screen.at(row - 1, column - 1 + i), static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]),
               attribute, mode, previous);
  }
}

void paint_cells(platform::ScreenBuffer& screen, int row, int column, std::span<const Cell> cells, WriteMode mode) {
  const int count = cells_on_row(row, column, static_cast<int>(cells.size()));
  std::uint8_t previous = ' ';
  for (int i = 0; i < count; ++i) {
    const Cell& cell = cells[static_cast<std::size_t>(i)];
    write_cell(screen.at(row - 1, column - 1 + i), cell.character, cell.attribute, mode, previous);
  }
}

void recolour_cells(platform::ScreenBuffer& screen, int row, int column, int count, std::uint8_t attribute) {
  const int shown = cells_on_row(row, column, count);
  for (int i = 0; i < shown; ++i) screen.at(row - 1, column - 1 + i).attribute = attribute;
}

void fill_cells(platform::ScreenBuffer& screen, int row, int column, int count, Cell cell) {
  const int shown = cells_on_row(row, column, count);
  // No mode applies here, so a 0x00 character is stored as it is.
  for (int i = 0; i < shown; ++i) screen.at(row - 1, column - 1 + i) = cell;
}

std::string expand_screen_text(std::span<const std::uint8_t> stored) {
  std::string text;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // A packed run is three bytes: kRunEscape, count, character. The escape followed by 5 and '-'
    // expands to "-----".
    if (stored[i] != kRunEscape) {
      text.push_back(static_cast<char>(stored[i]));
      continue;
    }
    // An escape without both of its following bytes ends the text; what was expanded before it is
    // kept.
    if (i + 2 >= stored.size()) break;
    text.append(stored[i + 2], static_cast<char>(stored[i + 1]));
    i += 2;
  }
  return text;
}

}  // namespace qvx::screen

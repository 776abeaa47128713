/*
 * Carries out the statements that blank, show, scroll, colour and place the cursor directly in the
 * screen buffer, and reads back the colours of a cell. Omitted arguments arrive as kNoVariable and
 * get a default; given positions are 1-based and clamped, then lowered by one for the buffer. The
 * statements share the engine's state: op_color sets the override that later writes use, and
 * op_blank and op_show report their rectangle as the last area, from which op_show takes a missing
 * row or column. Statements that change cells or the cursor end by presenting the buffer.
 */
#include "screen/screen_statements.h"

#include <algorithm>
#include <string>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "core/values/value_descriptor.h"
#include "screen/colour.h"
#include "screen/paint_cells.h"
#include "screen/screen_engine.h"

namespace qvx::screen {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

long argument(Runtime& runtime, VariableRef ref, long omitted) {
  return ref == kNoVariable ? omitted : value_as_long(runtime, ref);
}

// The rectangle of BLANK and SCROLL, defaulted and clamped.
Area rectangle(Runtime& runtime, VariableRef row, VariableRef column, VariableRef rows, VariableRef columns) {
  Area area;
  // Clamped while still long, so a huge value cannot wrap when narrowed to int.
  area.row = static_cast<int>(std::clamp<long>(argument(runtime, row, 1), 1, kScreenRows));
  area.column = static_cast<int>(std::clamp<long>(argument(runtime, column, 1), 1, kScreenColumns));
  const long height = argument(runtime, rows, kScreenRows - area.row + 1);
  const long width = argument(runtime, columns, kScreenColumns - area.column + 1);
  // Negative sizes differ: a negative height counts as one row, a negative width as no columns. A
  // height or width of 0 stays 0 and the callers' loops then touch no cell.
  area.height = static_cast<int>(height < 0 ? 1 : std::min<long>(height, kScreenRows - area.row + 1));
  area.width = static_cast<int>(width < 0 ? 0 : std::min<long>(width, kScreenColumns - area.column + 1));
  return area;
}

// How statements write: in the COLOR colour when one is in force, else keeping the screen's colours.
WriteMode statement_mode(const ScreenEngine& engine) {
  return WriteMode{engine.override.active ? AttributeMode::kGiven : AttributeMode::kKeep, ZeroMode::kSpace, false};
}

void present(Runtime& runtime) { runtime.platform.display.present_if_stale(runtime.platform.screen); }

// The value of `value` as SHOW writes it.
std::string shown_text(Runtime& runtime, VariableRef value, VariableRef picture_ref) {
  const std::uint8_t* picture =
      picture_ref == kNoVariable ? nullptr : find_picture(runtime, runtime.contexts.current.declarations, picture_ref);
  if (picture != nullptr && !is_string_picture(picture)) {
    // The text is sized to the picture first because convert_value writes straight into its
    // characters through the descriptor's address; it must not be resized before the conversion is
    // done.
    std::string text(picture_width(picture), ' ');
    ValueDescriptor source = describe_variable(runtime, value, Access::kRead);
    ValueDescriptor formatted;
    formatted.kind = VK_PICTURE_VAR;
    formatted.picture = picture;
    formatted.length = static_cast<std::uint16_t>(text.size());
    formatted.address = reinterpret_cast<std::uint8_t*>(text.data());
    convert_value(runtime, source, formatted);
    return text;
  }
  char buffer[kValueTextBuffer];
  std::string text(buffer, value_as_text(runtime, value, buffer));
  // A string picture only fixes the length: with width 5, "ABCDEFG" is cut to "ABCDE" and "AB"
  // gets three trailing spaces. Without a picture the text keeps its own length.
  if (picture != nullptr) text.resize(picture_width(picture), ' ');
  return text;
}

}  // namespace

// Paints one line of spaces per row, so without an override the cells lose their characters but
// keep their colours.
void op_blank(Runtime& runtime, VariableRef row, VariableRef column, VariableRef rows, VariableRef columns) {
  ScreenEngine& engine = screen_engine(runtime);
  const Area area = rectangle(runtime, row, column, rows, columns);
  const std::string blanks(static_cast<std::size_t>(area.width), ' ');
  for (int line = area.row; line < area.row + area.height; ++line) {
    paint_text(runtime.platform.screen, line, area.column, blanks, engine.override.colour, statement_mode(engine));
  }
  last_area_set(runtime, area.row, area.column, area.height, area.width);
  present(runtime);
}

void op_show(Runtime& runtime, VariableRef row, VariableRef column, VariableRef value, VariableRef picture) {
  ScreenEngine& engine = screen_engine(runtime);
  const int at_row = static_cast<int>(std::clamp<long>(argument(runtime, row, engine.last_area.row), 1, kScreenRows));
  const int at_column =
      static_cast<int>(std::clamp<long>(argument(runtime, column, engine.last_area.column), 1, kScreenColumns));
  const std::string text = shown_text(runtime, value, picture);
  paint_text(runtime.platform.screen, at_row, at_column, text, engine.override.colour, statement_mode(engine));
  // The recorded width stops at the right edge: a five-character text starting in the last column
  // counts as 1 wide.
  const int width = std::min(static_cast<int>(text.size()), kScreenColumns - at_column + 1);
  last_area_set(runtime, at_row, at_column, 1, width);
  present(runtime);
}

void op_scroll(Runtime& runtime, VariableRef row, VariableRef column, VariableRef rows, VariableRef columns,
               VariableRef count) {
  ScreenEngine& engine = screen_engine(runtime);
  const Area area = rectangle(runtime, row, column, rows, columns);
  long lines = argument(runtime, count, 1);
  // A count of 0, or one larger than the screen in either direction, scrolls by one line up.
  if (lines == 0 || lines < -kScreenRows || lines > kScreenRows) lines = 1;
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const platform::Cell blank{' ', engine.override.active ? engine.override.colour : engine.current_colour};
  const int shift = static_cast<int>(lines);
  const int first = area.row;
  const int last = area.row + area.height - 1;
  auto move_row = [&](int to, int from) {
    for (int c = area.column; c < area.column + area.width; ++c) {
      // Whole cells move, colour included. A source row outside the rectangle yields blanks, so
      // nothing is pulled in from around it, and a count of at least the height blanks it all.
      screen.at(to - 1, c - 1) = from >= first && from <= last ? screen.at(from - 1, c - 1) : blank;
    }
  };
  // Rows move in the order that reads each source before it is overwritten: top down when
  // scrolling up, bottom up when scrolling down. For rows 5 to 10 and a count of 2, row 5 takes
  // row 7 and rows 9 and 10 become blank; with -2, row 10 takes row 8 and rows 5 and 6 become
  // blank.
  if (shift > 0) {
    for (int r = first; r <= last; ++r) move_row(r, r + shift);
  } else {
    for (int r = last; r >= first; --r) move_row(r, r + shift);
  }
  present(runtime);
}

void op_color(Runtime& runtime, VariableRef foreground, VariableRef background, VariableRef border) {
  ScreenEngine& engine = screen_engine(runtime);
  if (foreground == kNoVariable && background == kNoVariable && border == kNoVariable) {
    // With no argument the whole override, colour and border, returns to its defaults; cells and
    // border already on the screen are left as they are.
    engine.override = ColourOverride{};
    return;
  }
  if (foreground != kNoVariable || background != kNoVariable) {
    // An omitted half is taken from the colour in force: with 0x1E in force and only a foreground
    // of 12 given, the background stays (0x1E >> 4) & 7 = 1.
    const std::uint8_t base = engine.override.active ? engine.override.colour : engine.current_colour;
    // Blink travels as bit 0x10 of the foreground number, which is why foregrounds are masked to 0
    // to 31 below; 33 becomes 1.
    const long fore = argument(runtime, foreground, (base & 0x0F) | ((base & kBlinkBit) != 0 ? 0x10 : 0));
    const long back = argument(runtime, background, (base >> 4) & 0x07);
    engine.override.active = true;
    engine.override.colour = colour_of(static_cast<int>(fore & 0x1F), static_cast<int>(back & 0x07));
  }
  if (border != kNoVariable) {
    engine.override.border = static_cast<int>(argument(runtime, border, 0) & 0x0F);
    runtime.platform.screen.border_colour = static_cast<std::uint8_t>(engine.override.border);
  }
}

void op_setcursor(Runtime& runtime, VariableRef row, VariableRef column) {
  platform::ScreenBuffer& screen = runtime.platform.screen;
  // Leaving out either coordinate hides the cursor; its position is kept.
  if (row == kNoVariable || column == kNoVariable) {
    screen.cursor_shape = platform::kCursorHidden;
    present(runtime);
    return;
  }
  screen.cursor_row = static_cast<int>(std::clamp<long>(value_as_long(runtime, row), 1, kScreenRows)) - 1;
  screen.cursor_column = static_cast<int>(std::clamp<long>(value_as_long(runtime, column), 1, kScreenColumns)) - 1;
  // Only a hidden cursor gets the normal shape, so a visible one keeps its shape when moved.
  if ((screen.cursor_shape & platform::kCursorHidden) != 0) screen.cursor_shape = platform::kCursorNormal;
  present(runtime);
}

// Gives the foreground in the numbering op_color accepts, 0 to 15 plus 16 for blink. The result is
// both pushed on the value stack and returned.
int fn_foreground(Runtime& runtime, VariableRef row, VariableRef column) {
  const int r = static_cast<int>(std::clamp<long>(argument(runtime, row, 1), 1, kScreenRows));
  const int c = static_cast<int>(std::clamp<long>(argument(runtime, column, 1), 1, kScreenColumns));
  const std::uint8_t attribute = runtime.platform.screen.at(r - 1, c - 1).attribute;
  const int value = (attribute & 0x0F) | ((attribute & kBlinkBit) != 0 ? 0x10 : 0);
  runtime.stacks.push_long(value);
  return value;
}

int fn_background(Runtime& runtime, VariableRef row, VariableRef column) {
  const int r = static_cast<int>(std::clamp<long>(argument(runtime, row, 1), 1, kScreenRows));
  const int c = static_cast<int>(std::clamp<long>(argument(runtime, column, 1), 1, kScreenColumns));
  // The mask drops the attribute's top bit, leaving 0 to 7: attribute 0x1E gives 1.
  const int value = (runtime.platform.screen.at(r - 1, c - 1).attribute >> 4) & 0x07;
  runtime.stacks.push_long(value);
  return value;
}

}  // namespace qvx::screen

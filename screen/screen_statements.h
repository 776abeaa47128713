// The small screen statements translated code calls directly. Arguments are variable numbers of
// the running procedure (-1: omitted). Rows and columns are absolute screen positions, clamped to
// the screen: rows to 1..25, columns to 1..80, heights to end on row 25 at most (a negative height
// becomes 1), widths to end on column 80 at most (a negative width becomes 0). The functions
// (ROW, COL, ROWS, COLS, FOREGROUND, BACKGROUND) answer their value and also push it on the long
// stack as the language's functions do.
#pragma once

#include <cstdint>

#include "core/values/variable_ref.h"

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// BLANK(row, col, rows, cols): spaces over the rectangle (row and column default to 1, height and
// width to the screen's edge); colours stay unless COLOR is in force. Sets the last area.
void op_blank(Runtime& runtime, VariableRef row, VariableRef column, VariableRef rows, VariableRef columns);

// SHOW(row, col, value, picture): the value as text at the position (default: the last area's),
// through the picture when one is given that is not a string picture, else its string form (cut or
// padded to a string picture's width); colours stay unless COLOR is in force. Sets the last area.
void op_show(Runtime& runtime, VariableRef row, VariableRef column, VariableRef value, VariableRef picture);

// SCROLL(row, col, rows, cols, count): the rectangle up by count lines (down when negative), the
// lines that come free blanked in the current colour (the COLOR colour when in force); a count of
// 0 or outside -25..25 is taken as 1.
void op_scroll(Runtime& runtime, VariableRef row, VariableRef column, VariableRef rows, VariableRef columns,
               VariableRef count);

// COLOR(fore, back, border): fore 0-31 (16 and up blink) and back 0-7 make every later item,
// field and statement paint in that one colour; border 0-15 sets the border colour; with no
// argument the override ends.
void op_color(Runtime& runtime, VariableRef foreground, VariableRef background, VariableRef border);

// SETCURSOR(row, col): places the cursor (shown); with an argument omitted the cursor is hidden.
void op_setcursor(Runtime& runtime, VariableRef row, VariableRef column);

// ROW(x), COL(x), ROWS(x), COLS(x): of the field numbered x (relative numbers allowed), of the
// screen variable x, of the screen x (its window), or without x of the last area.
int fn_row(Runtime& runtime, VariableRef of = kNoVariable);
int fn_col(Runtime& runtime, VariableRef of = kNoVariable);
int fn_rows(Runtime& runtime, VariableRef of = kNoVariable);
int fn_cols(Runtime& runtime, VariableRef of = kNoVariable);

// FOREGROUND(row, col) 0-31 (blink adds 16) and BACKGROUND(row, col) 0-7 of the cell.
int fn_foreground(Runtime& runtime, VariableRef row, VariableRef column);
int fn_background(Runtime& runtime, VariableRef row, VariableRef column);

// ERASE, DISPLAY, UPDATE(first, last) over the current screen's fields first..last (either order,
// relative numbers allowed, numbers below 1 taken as 1; default all fields, last defaulting to
// first). Pause fields are skipped; list point fields keep their variables. Nothing without a screen.
void op_erase(Runtime& runtime, VariableRef first = kNoVariable, VariableRef last = kNoVariable);
void op_display(Runtime& runtime, VariableRef first = kNoVariable, VariableRef last = kNoVariable);
void op_update(Runtime& runtime, VariableRef first = kNoVariable, VariableRef last = kNoVariable);

}  // namespace qvx::screen

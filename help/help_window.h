// help/ is the room of help: the help file's format, its reader and index, the help windows with
// their links and history, and the application's help text source (kelvano_help.txt) that the help
// compiler turns into the help file.
//
// Help windows: what F1 shows. The topic is looked up in the help file's index, its prepared
// screen is shown next to the area help was asked for (or where the topic fixes it), and the user
// walks its links with Enter, the arrows, Tab and the key letters, goes back with PgUp and returns
// to the first topic with F1. Failures show one of the three help messages.
#pragma once

#include <string_view>

#include "core/runtime/runtime.h"
#include "core/values/national_table.h"
#include "help/help_format.h"
#include "screen/window_placement.h"

namespace qvx::screen {

// Shows help for `topic` asked for at the area at (row, column), `width` columns wide, and returns
// when the user leaves help, the screen as it was. A topic "RETURN" shows nothing.
void help_show(Runtime& runtime, int row, int column, int width, std::string_view topic);

// Where a help window of `height` x `width` opens for the area at (row, column), `area_width`
// wide: right of the area when it fits there, else ending in the column left of it when that
// fits, else centred on column 41; below the area when it fits, else ending on the row above it
// when that fits, else centred on row 13.
WindowOrigin help_window_origin(int row, int column, int area_width, int height, int width);

// Shows one of the help messages in a box of 3 x 40 at row 9, column 20 in the screen's colours,
// with a beep, until Esc, Enter, Ctrl-Enter, Ctrl-Esc, Ctrl-Q or a function key; then puts the
// screen back.
void help_message(Runtime& runtime, NationalText message);

// Makes help_show the help key of the keyboard wait (at the last area), and lets the help file be
// found beside the running program.
void install_help(Runtime& runtime);

}  // namespace qvx::screen

// Ctrl-Break and the Program Stop screen. The break interrupt (the platform's break request) only
// sets a flag; the conditional branches and the keyboard wait poll it.
#pragma once

#include <string_view>

namespace qvx {

class Runtime;

// Does nothing unless a break was requested; then clears the request, wakes a blanked screen and
// shows the Program Stop screen with "Ctrl-Break".
void poll_break(Runtime& runtime);

// Shows the Program Stop screen with `message` (at most its first 46 characters, without leading
// blanks and trailing blanks, tabs and line ends) and returns when the user chooses to continue
// (Enter, Ctrl-Enter). Esc, Ctrl-Esc, Ctrl-Q or a further Ctrl-Break end the program with error
// code 70 and exit code 0 (ProgramEnd). With option C it returns at once.
void show_stop_screen(Runtime& runtime, std::string_view message);

}  // namespace qvx

// The keyboard wait: every key the program reads comes through here. It shows the screen before
// it waits, blanks the display after the idle time of the start-up setting, polls Ctrl-Break,
// translates keys, shows the help window for F1 and turns exit keys into Enter.
#pragma once

#include <cstdint>

namespace qvx {
class Runtime;
}

namespace qvx::screen {

// Waits for one translated key (codes that translate to 0 are thrown away) and stores it as
// KEYCODE(). F1 and Shift-F1 show the help window of the current help topic and the wait goes on;
// with a blank topic they are returned like other keys. A code in the exit-key set sets the exit
// flag and comes back as Enter (KEYCODE() keeps the real code); any other key clears the exit flag.
std::uint16_t key_read(Runtime& runtime);

// The same wait without the help key and the exit keys (help windows read their keys this way).
std::uint16_t key_read_plain(Runtime& runtime);

// The code of the key waiting to be read, without taking it, or 0 when none is waiting; a waiting
// key that translates to 0 is taken out and 0 returned.
std::uint16_t key_peek(Runtime& runtime);

// Puts a blanked display back as it was; nothing when it is not blanked.
void wake_screen(Runtime& runtime);

// Makes the keyboard wait the key source of the core's windows and the waker of the break poll,
// and takes the insert mode and the beep switch from the start-up settings.
void install_keyboard_wait(Runtime& runtime);

}  // namespace qvx::screen

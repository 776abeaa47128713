// screen/ is the room of screens as structures and as paint: the screen records a program
// declares, OPEN and close of screens, painting fields and colours, window placement, the areas a
// window saves and gives back, and the screen statements. It reads no keys; field entry sits above
// it in entry/.
//
// The screen engine's state in a runtime: the screen stack, the current colour, the last area, the
// COLOR override and the display state. It lives in Runtime::screen_engine; install_screen_engine
// puts its hooks into the core (screen fields of the conversions, the closing of a returning
// procedure's screens).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "screen/screen_context.h"

namespace qvx::screen {

// A rectangle of the screen: 1-based top row and left column, height and width.
struct Area {
  int row = 1;
  int column = 1;
  int height = 0;
  int width = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

// The COLOR statement's override: while `active`, every item, field and statement paints in
// `colour` (selected colours are its reverse). `border` 0-15 is a border colour COLOR set, -1 none.
struct ColourOverride {
  bool active = false;
  std::uint8_t colour = 0x07;
  int border = -1;
};

// The display adapter as the screen engine sees it.
struct DisplayState {
  // Attributes go through the monochrome mapping (black-and-white text mode).
  bool monochrome_mapping = false;
};

class ScreenEngine : public RuntimeExtension {
 public:
  // The open screens, bottom first; the last is the current screen. Contexts do not move while open.
  std::vector<std::unique_ptr<ScreenContext>> stack;
  // The current screen, or null when none is open.
  ScreenContext* current() { return stack.empty() ? nullptr : stack.back().get(); }

  // The colour statements and screens paint in when nothing else is said.
  std::uint8_t current_colour = 0x07;
  // The last thing positioned (SHOW, BLANK, field entry, field painting); places windows.
  Area last_area{1, 1, 1, 0};
  ColourOverride override;
  DisplayState display;
  // KEYCODE(): the code of the last key read (0 after OPEN).
  std::uint16_t keycode = 0;
  // The help topic the help key shows (blank: none), and the default topic HELP set (eight
  // characters, blank: none).
  std::string help_topic;
  std::string default_help_topic = std::string(8, ' ');
  // The keyboard and field entry: exit keys, insert mode, beeps, CHOICE(), the blanker
  // (entry/accept_state.h).
  std::unique_ptr<RuntimeExtension> entry;
  // The help windows' state: the help file's name and index (help/help_file.h).
  std::unique_ptr<RuntimeExtension> help;
};

// The runtime's screen engine, created on first use.
ScreenEngine& screen_engine(Runtime& runtime);

// Creates the screen engine and installs its hooks into the core: the screen-field and picture
// services of the conversions, and the closing of screens when a procedure returns or restarts.
// The display's monochrome setting decides the attribute mapping.
void install_screen_engine(Runtime& runtime);

// Sets the last area. Coordinates are taken as they are (callers clamp).
void last_area_set(Runtime& runtime, int row, int column, int height, int width);

}  // namespace qvx::screen

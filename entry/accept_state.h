// The global state of the keyboard and field entry: what lasts for the whole run (the exit-key set,
// the insert mode, the beep switch, CHOICE()) and what the last key and field left (the exit flag,
// the changed flag). It lives in the screen engine's slot for it (ScreenEngine::entry); KEYCODE() is
// the screen engine's own `keycode`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/runtime/runtime.h"
#include "entry/exit_keys.h"
#include "platform/keyboard.h"
#include "platform/screen_buffer.h"

namespace qvx::screen {

struct ScreenContext;
struct FieldEntry;

// Shows the help window for a topic (installed by the help engine).
using HelpWindowHook = std::function<void(Runtime&, std::string_view topic)>;

// The editor of a menu field or a list point field (installed by the menu and list engines): edits
// field `number` and returns the field to go to (number + 1 forward, number - 1 back).
using FieldEditorHook = std::function<int(Runtime&, ScreenContext&, FieldEntry&, int number)>;

// The screen blanker: what the display showed before it was blanked.
struct Blanker {
  bool blanked = false;
  platform::ScreenBuffer saved;
};

struct EntryState : RuntimeExtension {
  ExitKeySet exit_keys;
  // Exit keys are looked for in every key read for ACCEPT, ASK and the editors (on from the start).
  bool exit_checking = true;
  // Set when the last key read was an exit key; cleared by any other key and by SELECT().
  bool exit_flag = false;
  // The insert mode of string and text fields (digit fields: shift mode); the start-up setting
  // gives its first value.
  bool insert_mode = true;
  // Set when the user changed the field being edited.
  bool changed = false;
  // Set when the last digit field left forward was a date field whose text holds digits that make
  // no date (13/45/89), which a field that is not required stores as no date; procedures that must
  // tell an impossible date from an empty one look here.
  bool impossible_date = false;
  // BEEP with a negative frequency switches every beep off and on; the start-up setting for
  // tones gives its first value.
  bool beeps_on = true;
  // CHOICE(): the choice taken in the last menu field or list, 0 when none was taken.
  std::uint16_t choice = 0;
  // A key KEYBOARD() looked at and left waiting for the next read.
  std::optional<platform::KeyStroke> peeked;
  Blanker blanker;
  // The help window of the help key; without one, F1 is returned like any other key.
  HelpWindowHook show_help;
  // The editors of menu fields and list point fields; without one, such a field is passed forward.
  FieldEditorHook menu_editor;
  FieldEditorHook point_editor;
};

// The runtime's keyboard and field entry state, created on first use.
EntryState& entry_state(Runtime& runtime);

}  // namespace qvx::screen

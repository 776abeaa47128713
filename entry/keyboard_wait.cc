// The keyboard wait. Idle time is counted in timer ticks from the moment the wait started (or the
// last key that was thrown away); the display is blanked when the start-up setting's ticks have
// passed. Blanking keeps the cells that were shown and shows an empty black screen with the cursor
// hidden and the border black; the key that wakes it is thrown away.
#include "entry/keyboard_wait.h"

#include <optional>

#include "core/errors/fatal_error.h"
#include "core/errors/stop_screen.h"
#include "core/runtime/runtime.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_translation.h"
#include "screen/screen_engine.h"

namespace qvx::screen {
namespace {

void blank_screen(Runtime& runtime) {
  platform::Platform& platform = runtime.platform;
  Blanker& blanker = entry_state(runtime).blanker;
  blanker.saved = platform.screen;
  blanker.blanked = true;
  platform.screen.fill(platform::Cell{' ', 0x00});
  platform.screen.cursor_shape = platform::kCursorHidden;
  platform.screen.border_colour = 0;
  platform.display.present(platform.screen);
}

// Milliseconds until `ticks` timer ticks have passed (at least 1).
int ticks_to_ms(std::uint32_t ticks) {
  return static_cast<int>(static_cast<double>(ticks) * 1000.0 / platform::kTicksPerSecond) + 1;
}

// How long the next keyboard read may wait: until the blanker is due, or for ever.
int read_timeout(Runtime& runtime, std::uint32_t idle_since) {
  const std::uint32_t delay = runtime.options.blank_ticks;
  if (delay == 0 || entry_state(runtime).blanker.blanked) return -1;
  const std::uint32_t idle = runtime.platform.clock.ticks() - idle_since;
  return idle >= delay ? 0 : ticks_to_ms(delay - idle);
}

bool blanker_due(Runtime& runtime, std::uint32_t idle_since) {
  const std::uint32_t delay = runtime.options.blank_ticks;
  return delay != 0 && !entry_state(runtime).blanker.blanked &&
         runtime.platform.clock.ticks() - idle_since >= delay;
}

// Waits for a key that translates to a code other than 0. A break request is polled (the Program
// Stop screen) or, with `break_returns`, ends the wait with nothing.
std::optional<std::uint16_t> wait_code(Runtime& runtime, bool break_returns) {
  platform::Platform& platform = runtime.platform;
  EntryState& entry = entry_state(runtime);
  if (entry.peeked) {
    const platform::KeyStroke stroke = *entry.peeked;
    entry.peeked.reset();
    return translate_key(stroke);
  }
  std::uint32_t idle_since = platform.clock.ticks();
  for (;;) {
    if (platform.requests.end_signal.load() != 0) throw ProgramEnd(runtime.error_code, 255);
    if (platform.requests.break_request.load()) {
      if (break_returns) {
        platform.requests.break_request.store(false);
        return std::nullopt;
      }
      poll_break(runtime);
      idle_since = platform.clock.ticks();
    }
    if (blanker_due(runtime, idle_since)) blank_screen(runtime);
    if (!entry.blanker.blanked) platform.display.present(platform.screen);
    const std::optional<platform::KeyStroke> stroke = platform.keyboard.read_key(read_timeout(runtime, idle_since));
    if (!stroke) continue;
    idle_since = platform.clock.ticks();
    if (entry.blanker.blanked) {
      wake_screen(runtime);
      continue;
    }
    const std::uint16_t code = translate_key(*stroke);
    if (code != 0) return code;
  }
}

bool blank_text(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// True when `code` is the help key and a help window was shown for it.
bool showed_help(Runtime& runtime, std::uint16_t code) {
  if (code != keys::kF1 && code != keys::kShiftF1) return false;
  const std::string& topic = screen_engine(runtime).help_topic;
  const EntryState& entry = entry_state(runtime);
  if (!entry.show_help || blank_text(topic)) return false;
  entry.show_help(runtime, topic);
  return true;
}

}  // namespace

std::uint16_t key_read(Runtime& runtime) {
  ScreenEngine& engine = screen_engine(runtime);
  EntryState& entry = entry_state(runtime);
  for (;;) {
    const std::uint16_t code = *wait_code(runtime, false);
    engine.keycode = code;
    if (showed_help(runtime, code)) continue;
    entry.exit_flag = entry.exit_checking && entry.exit_keys.contains(code);
    return entry.exit_flag ? keys::kEnter : code;
  }
}

std::uint16_t key_read_plain(Runtime& runtime) {
  const std::uint16_t code = *wait_code(runtime, false);
  screen_engine(runtime).keycode = code;
  return code;
}

std::uint16_t key_peek(Runtime& runtime) {
  EntryState& entry = entry_state(runtime);
  if (!entry.peeked) {
    platform::Keyboard& keyboard = runtime.platform.keyboard;
    if (!keyboard.key_waiting()) return 0;
    entry.peeked = keyboard.read_key(0);
    if (!entry.peeked) return 0;
  }
  const std::uint16_t code = translate_key(*entry.peeked);
  if (code == 0) entry.peeked.reset();
  return code;
}

void wake_screen(Runtime& runtime) {
  Blanker& blanker = entry_state(runtime).blanker;
  if (!blanker.blanked) return;
  blanker.blanked = false;
  runtime.platform.screen = blanker.saved;
  runtime.platform.display.present(runtime.platform.screen);
}

void install_keyboard_wait(Runtime& runtime) {
  EntryState& entry = entry_state(runtime);
  entry.insert_mode = runtime.options.insert_mode;
  entry.beeps_on = runtime.options.tones;
  runtime.faults.wake_screen = [](Runtime& rt) { wake_screen(rt); };
  runtime.faults.key_source = [](Runtime& rt) {
    for (;;) {
      const std::optional<std::uint16_t> code = wait_code(rt, true);
      if (!code) return KeyEvent{true, 0};
      if (!showed_help(rt, *code)) return KeyEvent{false, *code};
    }
  };
}

}  // namespace qvx::screen

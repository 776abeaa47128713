// The start-up settings: the option slots of the command line and the variables "NOLOCKS" and
// "QVXVID" turned into the switches the runtime's subsystems read.
#pragma once

#include <cstdint>

#include "core/runtime/command_line.h"
#include "core/runtime/environment.h"

namespace qvx {

// Timer ticks per minute of idle time before the screen is blanked.
inline constexpr std::uint16_t kTicksPerMinute = 1092;
inline constexpr std::uint16_t kDefaultBlankTicks = 10 * kTicksPerMinute;
// The longest blanker delay: anything above 60 minutes.
inline constexpr std::uint16_t kLongestBlankTicks = 65520;

struct RuntimeOptions {
  // V: idle ticks before the screen blanker starts; 0 = never blank.
  std::uint16_t blank_ticks = kDefaultBlankTicks;
  // B: loudspeaker tones.
  bool tones = true;
  // E: the extended keyboard services. The terminal keyboard decodes every key the same way, so
  // the switch is kept for the record but changes nothing on this platform.
  bool extended_keyboard = false;
  // L (and "NOLOCKS"): field entry handles NumLock.
  bool numlock_handling = true;
  // S: the "Program Halt" window pauses after every eighth line.
  bool report_pause = true;
  // M: a floating-point exception is fatal error 26 instead of giving 0.0.
  bool floating_point_fatal = false;
  // C: the Program Stop screen is never shown.
  bool stop_screen_off = false;
  // F (and "QVXVID"): screen writes do not wait for the display's retrace. A terminal has no
  // retrace to wait for; the switch is kept for the record.
  bool no_retrace_wait = false;
  // The global insert mode of field entry at start: insert.
  bool insert_mode = true;
};

// The settings the slots and the environment give, the options judged in the order V, B, E,
// NOLOCKS, L, S, M, C, F. There is no multitasking host to give way to here, so nothing is switched
// off on its behalf.
RuntimeOptions apply_options(const OptionSlots& slots, const Environment& environment);

}  // namespace qvx

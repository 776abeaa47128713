// The terminal's bell has neither pitch nor length: a tone rings the bell and goes on at once; a
// silent pause (a frequency below 100) still waits its duration, since procedures use it to time
// what they show.
#include "entry/key_statements.h"

#include <algorithm>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/accept_state.h"
#include "entry/keyboard_wait.h"
#include "screen/screen_engine.h"

namespace qvx::screen {
namespace {

constexpr int kStandardFrequency = 150;
constexpr int kStandardDuration = 16;
constexpr int kLowestTone = 100;

// Tests for omission before converting, so `value_as_long` never sees kNoVariable.
std::int32_t argument(Runtime& runtime, VariableRef ref, std::int32_t omitted) {
  return ref == kNoVariable ? omitted : value_as_long(runtime, ref);
}

// Keeps only the low 16 bits: 65537 becomes code 1.
std::uint16_t key_code_argument(Runtime& runtime, VariableRef ref) {
  return static_cast<std::uint16_t>(value_as_long(runtime, ref));
}

// The beep switch is tested first, so silent pauses are skipped too while beeps are off.
// Hundredths of a second times 10 give milliseconds: the default 16 waits 160 ms.
void sound(Runtime& runtime, int frequency, int duration) {
  if (!entry_state(runtime).beeps_on) return;
  if (frequency >= kLowestTone) {
    runtime.platform.display.beep();
  } else if (duration > 0) {
    runtime.platform.clock.sleep_ms(duration * 10);
  }
}

}  // namespace

int push_result(Runtime& runtime, int value) {
  runtime.stacks.push_long(value);
  return value;
}

// For an exit key this is its real code, although `key_read` returned Enter.
int fn_keycode(Runtime& runtime) { return push_result(runtime, screen_engine(runtime).keycode); }

// May move the key from the keyboard into the peeked slot, where the next read finds it.
int fn_keyboard(Runtime& runtime) { return push_result(runtime, key_peek(runtime)); }

int fn_choice(Runtime& runtime) { return push_result(runtime, entry_state(runtime).choice); }

// Searches the whole call stack, so a procedure called from the idle procedure is refused as well.
void refuse_in_idle_procedure(Runtime& runtime) {
  const std::vector<CallFrame>& frames = runtime.calls.frames;
  if (std::any_of(frames.begin(), frames.end(), [](const CallFrame& frame) { return frame.type == FRAME_IDLE; })) {
    raise_fatal_error(runtime, "", kAskInIdleProcedure);
  }
}

void op_ask(Runtime& runtime) {
  runtime.error_code = 0;
  refuse_in_idle_procedure(runtime);
  // The returned code can be dropped because `key_read` has already stored the keycode.
  key_read(runtime);
}

void op_exitkey(Runtime& runtime, VariableRef first, VariableRef last) {
  ExitKeySet& set = entry_state(runtime).exit_keys;
  if (first == kNoVariable && last == kNoVariable) {
    set.clear();
    return;
  }
  // When one end is omitted, the other serves as both, making a range of one code.
  const std::uint16_t from = key_code_argument(runtime, first == kNoVariable ? last : first);
  const std::uint16_t to = last == kNoVariable || first == kNoVariable ? from : key_code_argument(runtime, last);
  set.add(from, to);
}

void op_beep(Runtime& runtime, VariableRef frequency, VariableRef duration) {
  const std::int32_t hz = argument(runtime, frequency, kStandardFrequency);
  const std::int32_t length = argument(runtime, duration, kStandardDuration);
  if (hz < 0) {
    // An omitted duration has already become 16 here, so a negative frequency alone switches beeps
    // on.
    entry_state(runtime).beeps_on = length != 0;
    return;
  }
  sound(runtime, hz, length);
}

void beep(Runtime& runtime) { sound(runtime, kStandardFrequency, kStandardDuration); }

}  // namespace qvx::screen

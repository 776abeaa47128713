// The keyboard as the BIOS keyboard service gives it: a key word (scan code x 256 + character) and
// the shift state at the moment the key was pressed.
#pragma once

#include <cstdint>
#include <optional>

namespace qvx::platform {

// Bits of the BIOS shift state byte.
enum ShiftBits : std::uint8_t {
  kShiftRight = 0x01,
  kShiftLeft = 0x02,
  kShiftCtrl = 0x04,
  kShiftAlt = 0x08,
  kShiftScrollLock = 0x10,
  kShiftNumLock = 0x20,
  kShiftCapsLock = 0x40,
  kShiftInsert = 0x80,
};

struct KeyStroke {
  std::uint16_t key_word = 0;   // scan code x 256 + character
  std::uint8_t shift_state = 0;  // ShiftBits held when the key came
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits at most `timeout_ms` milliseconds (negative: for ever) for a key. Returns nothing on
  // timeout, or when a break request or an event that needs the program's attention (a resize)
  // ended the wait early.
  virtual std::optional<KeyStroke> read_key(int timeout_ms) = 0;
  // True when a key is waiting to be read.
  virtual bool key_waiting() = 0;
  // The shift state that came with the most recent key.
  virtual std::uint8_t shift_state() = 0;
};

}  // namespace qvx::platform

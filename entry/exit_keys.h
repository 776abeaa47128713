// The exit-key set: sixteen slots, each a range of key codes. A key read for ACCEPT, ASK or a field
// editor whose code lies in a used range ends the entry at once.
#pragma once

#include <array>
#include <cstdint>

namespace qvx::screen {

inline constexpr int kExitKeySlots = 16;

// One slot: the codes first..last; a slot whose first code is 0 is free.
struct ExitKeyRange {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
};

class ExitKeySet {
 public:
  // Puts first..last (in either order) into the first free slot; nothing when all are used. Code 0
  // is no key: a range that starts there starts at code 1, and the range 0..0 is not added.
  void add(std::uint16_t first, std::uint16_t last);
  // Frees every slot.
  void clear() { slots_ = {}; }
  // True when `code` lies in a used slot.
  bool contains(std::uint16_t code) const;
  const std::array<ExitKeyRange, kExitKeySlots>& slots() const { return slots_; }

 private:
  std::array<ExitKeyRange, kExitKeySlots> slots_{};
};

}  // namespace qvx::screen

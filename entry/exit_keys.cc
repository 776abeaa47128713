#include "entry/exit_keys.h"

#include <utility>

namespace qvx::screen {

void ExitKeySet::add(std::uint16_t first, std::uint16_t last) {
  if (first > last) std::swap(first, last);
  // A range from code 0 would be taken for a free slot and never match; it starts at code 1.
  if (last == 0) return;
  if (first == 0) first = 1;
  for (ExitKeyRange& slot : slots_) {
    if (slot.first == 0) {
      slot = ExitKeyRange{first, last};
      return;
    }
  }
}

bool ExitKeySet::contains(std::uint16_t code) const {
  for (const ExitKeyRange& slot : slots_) {
    if (slot.first != 0 && code >= slot.first && code <= slot.last) return true;
  }
  return false;
}

}  // namespace qvx::screen

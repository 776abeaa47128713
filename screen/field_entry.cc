#include "screen/field_entry.h"

namespace qvx::screen {

namespace {
// Relative numbers are 0xC000 + n; as signed 16-bit numbers they lie around -16384.
constexpr int kRelativeBase = -16384;
}  // namespace

int resolve_field_number(int number, int last_returned) {
  if (number >= 1) return number;
  if (number == 0) return last_returned;
  return last_returned + (number - kRelativeBase);
}

}  // namespace qvx::screen

#include "platform/headless.h"

namespace qvx::platform {

void HeadlessDisplay::present(const ScreenBuffer& screen) {
  shown = screen;
  ++presents;
}

std::optional<KeyStroke> ScriptedKeyboard::read_key(int) {
  if (queue_.empty()) return std::nullopt;
  KeyStroke key = queue_.front();
  queue_.pop_front();
  last_shift_state_ = key.shift_state;
  return key;
}

void FixedClock::sleep_ms(int milliseconds) {
  slept_ms += milliseconds;
  tick_count += static_cast<std::uint32_t>(milliseconds * kTicksPerSecond / 1000.0);
}

PrinterResult MemoryPrinter::submit(std::string_view job) {
  if (!accepting) return {false, "off line"};
  jobs.emplace_back(job);
  return {};
}

}  // namespace qvx::platform

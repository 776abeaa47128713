/*
 * Records what is presented, printed and slept in memory, and returns from each call without
 * waiting. Typed terminal bytes go through the decoder into the same queue as pushed keys and
 * breaks; read_key drains it in order, so a break takes effect only after the keys queued before
 * it. The dump functions turn a screen buffer into text that can be compared line by line.
 */
#include "platform/headless.h"

#include <cstdio>

#include "platform/cp437.h"

namespace qvx::platform {

void HeadlessDisplay::present(const ScreenBuffer& screen) {
  shown = screen;
  ++presents;
}

std::optional<KeyStroke> ScriptedKeyboard::read_key(int) {
  if (queue_.empty()) return std::nullopt;
  Entry entry = queue_.front();
  queue_.pop_front();
  if (entry.is_break) {
    if (requests_) requests_->break_request.store(true);
    return std::nullopt;
  }
  // Stays in force until another key is read; a break leaves it unchanged.
  last_shift_state_ = entry.key.shift_state;
  return entry.key;
}

void ScriptedKeyboard::type(std::string_view terminal_bytes) {
  // Far apart in time from the last call, so that nothing waits across calls by accident; within
  // one call every byte arrives at once.
  typed_ms_ += 60'000;
  take(decoder_.feed(terminal_bytes, typed_ms_));
  // Must follow the feed: it ends a sequence still pending, so its events are queued within this
  // call.
  take(decoder_.timeout());
}

void ScriptedKeyboard::take(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    if (event.kind == KeyEventKind::kKey) push(event.stroke);
    if (event.kind == KeyEventKind::kBreak) push_break();
  }
}

std::string screen_row_text(const ScreenBuffer& screen, int row) {
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column) {
    text += cp437_utf8(screen.at(row, column).character);
  }
  return text;
}

std::string screen_dump(const ScreenBuffer& screen) {
  char line[64];
  std::snprintf(line, sizeof line, "cursor %d,%d shape %04X\n", screen.cursor_row + 1,
                screen.cursor_column + 1, screen.cursor_shape);
  std::string dump = line;
  for (int row = 0; row < kScreenRows; ++row) {
    std::snprintf(line, sizeof line, "%2d|", row + 1);
    dump += line + screen_row_text(screen, row) + "|\n";
  }
  dump += "attributes\n";
  for (int row = 0; row < kScreenRows; ++row) {
    std::snprintf(line, sizeof line, "%2d", row + 1);
    dump += line;
    int column = 0;
    while (column < kScreenColumns) {
      std::uint8_t attribute = screen.at(row, column).attribute;
      // A run holds at least its own first cell, so the loop moves on. With ten cells of 1F and
      // seventy of 07, the first pass ends at 10 and writes " 1F*10", the second ends at 80 and
      // writes " 07*70".
      int end = column;
      while (end < kScreenColumns && screen.at(row, end).attribute == attribute) ++end;
      std::snprintf(line, sizeof line, " %02X*%d", attribute, end - column);
      dump += line;
      column = end;
    }
    dump += '\n';
  }
  return dump;
}

void FixedClock::sleep_ms(int milliseconds) {
  slept_ms += milliseconds;
  // The fraction of a tick is dropped on each call, not carried over to the next.
  tick_count += static_cast<std::uint32_t>(milliseconds * kTicksPerSecond / 1000.0);
}

PrinterResult MemoryPrinter::submit(std::string_view job) {
  if (!accepting) return {false, "off line"};
  jobs.emplace_back(job);
  return {};
}

}  // namespace qvx::platform

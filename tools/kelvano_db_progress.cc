/*
 * Draws and erases one terminal line in place; clear also resets drawn_, so the next show draws at
 * once instead of waiting out the redraw interval.
 */
#include "tools/kelvano_db_progress.h"

#include <algorithm>

namespace kelvano::db {

namespace {

constexpr std::chrono::milliseconds kRedrawEvery{100};
// Back to the line's start, and erase to its end.
constexpr const char* kReturn = "\r";
constexpr const char* kEraseLine = "\x1b[K";

}  // namespace

void ProgressLine::show(std::string_view text, std::uint64_t part, std::uint64_t whole) {
  if (!shown_) return;
  auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_draw_ < kRedrawEvery) return;
  err_ << kReturn << text;
  // A whole of 0 skips the division; 5000 of 12000 gives 41, and a part beyond the whole stays at
  // 100.
  if (whole != 0) err_ << " (" << std::min<std::uint64_t>(100, part * 100 / whole) << "%)";
  err_ << kEraseLine << std::flush;
  drawn_ = true;
  last_draw_ = now;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  err_ << kReturn << kEraseLine << std::flush;
  drawn_ = false;
}

}  // namespace kelvano::db

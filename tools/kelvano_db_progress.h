// The progress line of the data tool's long commands: one line on standard error ("import radio:
// 12000 rows, 41%"), redrawn in place a few times a second and erased when the work is done, so
// that what the command prints next starts on a clean line. Only a terminal gets it: written to a
// file or a pipe, standard error holds the command's messages alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kelvano::db {

class ProgressLine {
 public:
  // A line on `err`, drawn only when `shown`.
  ProgressLine(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Shows `text`, followed by " (p%)" for `part` of `whole` when the whole is known (not 0). The
  // first call draws, later ones at most every tenth of a second.
  void show(std::string_view text, std::uint64_t part = 0, std::uint64_t whole = 0);
  // Erases the line (nothing when none is drawn).
  void clear();

 private:
  std::ostream& err_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace kelvano::db

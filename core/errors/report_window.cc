/*
 * Shows report text in a framed window whose lines live in a member buffer while the window is off
 * the screen. Each write saves the cells beneath, draws the frame with the kept lines, adds the
 * new text at the bottom row, copies the text area back and restores the screen. Finished lines
 * scroll upwards. The line counter and the acknowledgement flag also outlast a write, so the
 * pauses and the final display at program end depend on what earlier reports left.
 */
#include "core/errors/report_window.h"

#include <string>

#include "core/errors/key_wait.h"
#include "core/errors/text_window.h"
#include "core/runtime/runtime.h"

namespace qvx {
namespace {

constexpr int kTextRows = kReportTextLastRow - kReportTextFirstRow + 1;
constexpr int kTextColumns = kReportTextLastColumn - kReportTextFirstColumn + 1;

// Moves the text area's lines up one row and blanks the bottom line.
void scroll_text_area(platform::ScreenBuffer& screen) {
  // Rows are copied from the top down, so each row is read before the next step overwrites it.
  for (int row = kReportTextFirstRow; row < kReportTextLastRow; ++row) {
    for (int column = kReportTextFirstColumn; column <= kReportTextLastColumn; ++column) {
      screen.at(row - 1, column - 1) = screen.at(row, column - 1);
    }
  }
  clear_text(screen, kReportTextLastRow, kReportTextFirstColumn, kTextColumns, kErrorColour);
}

// With the 25-character prompt this is (64 - 25) / 2 + 10 = 29, the division rounding down.
int prompt_column() { return (64 - static_cast<int>(kPressAnyKey.size())) / 2 + 10; }

}  // namespace

ReportWindow::ReportWindow()
    : text_area_(static_cast<std::size_t>(kTextRows * kTextColumns),
                 platform::Cell{' ', kErrorColour}) {}

void ReportWindow::draw(platform::ScreenBuffer& screen) const {
  draw_framed_window(screen, kReportWindowRow, kReportWindowColumn, kReportWindowHeight,
                     kReportWindowWidth, "Program Halt", kErrorColour);
  // The buffer holds the cells row by row without gaps; save_text_area and text_lines rely on the
  // same order.
  auto cell = text_area_.begin();
  for (int row = kReportTextFirstRow; row <= kReportTextLastRow; ++row) {
    for (int column = kReportTextFirstColumn; column <= kReportTextLastColumn; ++column) {
      screen.at(row - 1, column - 1) = *cell++;
    }
  }
}

void ReportWindow::save_text_area(const platform::ScreenBuffer& screen) {
  auto cell = text_area_.begin();
  for (int row = kReportTextFirstRow; row <= kReportTextLastRow; ++row) {
    for (int column = kReportTextFirstColumn; column <= kReportTextLastColumn; ++column) {
      *cell++ = screen.at(row - 1, column - 1);
    }
  }
}

void ReportWindow::write(Runtime& runtime, std::string_view text) {
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const SavedArea under = SavedArea::save(
      screen, kReportWindowRow, kReportWindowColumn, kReportWindowRow + kReportWindowHeight - 1,
      kReportWindowColumn + kReportWindowWidth - 1);
  draw(screen);
  std::string line;
  for (char character : text) {
    if (character == '\r') continue;
    // A line holds 59 characters. The character that does not fit starts the next line, while a
    // line feed is dropped, so exactly 59 characters followed by a line feed give one line and no
    // empty one after it.
    if (character != '\n' && static_cast<int>(line.size()) < kTextColumns) {
      line += character;
      continue;
    }
    emit_line(runtime, line);
    line.clear();
    if (character != '\n') line += character;
  }
  // A tail without a line feed stays on the bottom row: it is neither scrolled nor counted towards
  // the pause, but it does need acknowledging.
  write_text(screen, kReportTextLastRow, kReportTextFirstColumn, line, kErrorColour);
  if (!line.empty()) unacknowledged_ = true;
  // This must come before the restore, since the new text exists only in the screen cells until it
  // is copied.
  save_text_area(screen);
  under.restore(screen);
}

void ReportWindow::emit_line(Runtime& runtime, std::string_view line) {
  platform::ScreenBuffer& screen = runtime.platform.screen;
  clear_text(screen, kReportTextLastRow, kReportTextFirstColumn, kTextColumns, kErrorColour);
  write_text(screen, kReportTextLastRow, kReportTextFirstColumn, line, kErrorColour);
  unacknowledged_ = true;
  // The count runs on across writes: five lines in one report and three in the next pause after
  // the third. The pause comes before the scroll, while all eight lines are still visible.
  if (++lines_since_pause_ == kTextRows) {
    lines_since_pause_ = 0;
    if (runtime.faults.report_pause) pause(runtime);
  }
  scroll_text_area(screen);
}

void ReportWindow::pause(Runtime& runtime) {
  platform::ScreenBuffer& screen = runtime.platform.screen;
  write_text(screen, kReportPromptRow, prompt_column(), kPressAnyKey, kErrorColour);
  // A break request while the report waits acknowledges it like a key: the program is ending
  // through its fatal error anyway.
  wait_key_or_break(runtime);
  // The result of the wait is not looked at, so a keyboard reported as gone acknowledges the text
  // too.
  unacknowledged_ = false;
  clear_text(screen, kReportPromptRow, prompt_column(), static_cast<int>(kPressAnyKey.size()),
             kErrorColour);
}

void ReportWindow::show_unacknowledged(Runtime& runtime) {
  if (!unacknowledged_ || !runtime.faults.report_pause) return;
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const SavedArea under = SavedArea::save(
      screen, kReportWindowRow, kReportWindowColumn, kReportWindowRow + kReportWindowHeight - 1,
      kReportWindowColumn + kReportWindowWidth - 1);
  draw(screen);
  pause(runtime);
  lines_since_pause_ = 0;
  under.restore(screen);
}

std::vector<std::string> ReportWindow::text_lines() const {
  std::vector<std::string> lines;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) {
      // Each line keeps its trailing blanks and is 59 characters long.
      line += static_cast<char>(text_area_[static_cast<std::size_t>(row * kTextColumns + column)].character);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qvx

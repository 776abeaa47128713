// The "Program Halt" window through which fatal reports are shown. Its eight text lines persist
// between reports within one run; the screen under the window is restored after every report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"

namespace qvx {

class Runtime;

// The window's geometry (1-based rows and columns).
inline constexpr int kReportWindowRow = 8;
inline constexpr int kReportWindowColumn = 10;
inline constexpr int kReportWindowHeight = 12;
inline constexpr int kReportWindowWidth = 63;
inline constexpr int kReportTextFirstRow = 10;
inline constexpr int kReportTextLastRow = 17;
inline constexpr int kReportTextFirstColumn = 12;
inline constexpr int kReportTextLastColumn = 70;
inline constexpr int kReportPromptRow = 18;
inline constexpr std::string_view kPressAnyKey = "Press any key to continue";

class ReportWindow {
 public:
  ReportWindow();

  // Shows `text` in the window line by line (carriage returns ignored, line feeds and lines
  // longer than the text area start a new line), pausing for a key after every eighth line
  // unless the pause is off; then restores the screen under the window.
  void write(Runtime& runtime, std::string_view text);

  // At the end of the program: when text is in the window that no key has acknowledged, shows the
  // window with "Press any key to continue" and waits for a key (not when the pause is off).
  void show_unacknowledged(Runtime& runtime);

  // True when text was written that no key has acknowledged.
  bool unacknowledged() const { return unacknowledged_; }

  // The saved text area, line by line (rows 10-17), for tests and the exit routine.
  std::vector<std::string> text_lines() const;

 private:
  void draw(platform::ScreenBuffer& screen) const;
  void save_text_area(const platform::ScreenBuffer& screen);
  void emit_line(Runtime& runtime, std::string_view line);
  void pause(Runtime& runtime);

  std::vector<platform::Cell> text_area_;
  int lines_since_pause_ = 0;
  bool unacknowledged_ = false;
};

}  // namespace qvx

// The screen buffer on a terminal: a shadow of what the terminal shows, and escape sequences for
// only what changed. Characters go out as UTF-8 (code page 437), attributes as ANSI colours in the
// PC's order, the cursor as a position, a visibility and a DECSCUSR shape.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/screen_buffer.h"

namespace qvx::platform {

struct TerminalSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// True when the NO_COLOR convention asks for no colours: the variable is set and not empty.
// `value` is the variable's value, or null when it is unset.
bool no_color_requested(const char* value);

// The text shown on a terminal that is too small for the screen.
std::string too_small_message(TerminalSize size);

// The DECSCUSR style (1 blinking block, 3 blinking underline) for a cursor shape word: a cursor of at
// most three scan lines at the bottom of the cell is an underline, any taller one a block.
int cursor_style(std::uint16_t cursor_shape);

// How a terminal is told the cursor's shape.
enum class CursorDialect : std::uint8_t {
  kDecscusr,      // CSI n SP q: xterm and its kin, tmux, kitty, VTE
  kLinuxConsole,  // CSI ? n c: the Linux console, which would show the q of the other as text
};

// The sequence that gives the cursor a DECSCUSR `style` in `dialect`.
std::string cursor_style_sequence(int style, CursorDialect dialect);

// The sequence that gives the terminal its own default cursor back.
std::string cursor_style_reset(CursorDialect dialect);

// True when a cursor shape and position leave the cursor visible: not hidden by bit 0x20 of the
// start line, and on the screen.
bool cursor_visible(const ScreenBuffer& screen);

class TerminalPresenter : public Display {
 public:
  using SteadyClock = std::chrono::steady_clock;
  // A screen statement presents when the last present is older than this.
  static constexpr std::chrono::milliseconds kStaleAfter{10};

  // Draws on `output_fd` (not owned) for a terminal of `size`; `monochrome` draws attributes as
  // reverse, bold, underline and blink instead of colours.
  TerminalPresenter(int output_fd, TerminalSize size, bool monochrome,
                    CursorDialect dialect = CursorDialect::kDecscusr);

  void present(const ScreenBuffer& screen) override;
  void present_if_stale(const ScreenBuffer& screen) override;
  void beep() override;
  bool monochrome() const override { return monochrome_; }

  // Presents when the last present happened before `now - kStaleAfter`; true when it presented.
  bool present_if_stale(const ScreenBuffer& screen, SteadyClock::time_point now);
  // The bytes that bring the terminal up to date with `screen`, taken as sent: the shadow now holds
  // `screen`. present() writes exactly these with one write().
  std::string render(const ScreenBuffer& screen);

  // The terminal has a new size: the next present repaints everything.
  void resize(TerminalSize size);
  // What the terminal shows is unknown (after a stop and continue): the next present repaints all.
  void invalidate() { shadow_valid_ = false; }
  TerminalSize size() const { return size_; }
  // Bytes of the last present's write (0 when nothing had changed).
  std::size_t last_write_size() const { return last_write_size_; }

 private:
  // What is known of the terminal's own state; -1 and unknown flags force the next write.
  struct TerminalState {
    int cursor_row = -1;
    int cursor_column = -1;
    int pen = -1;        // attribute the terminal currently draws with
    int visible = -1;    // cursor visibility: 1, 0, or -1 unknown
    int style = -1;      // DECSCUSR style last sent
  };

  bool too_small() const;
  void render_too_small(std::string& out);
  void render_cells(const ScreenBuffer& screen, std::string& out);
  void render_run(const ScreenBuffer& screen, int row, int first, int end, std::string& out);
  void render_cursor(const ScreenBuffer& screen, std::string& out);
  void hide_cursor(std::string& out);
  void move_to(int row, int column, std::string& out);
  void set_pen(std::uint8_t attribute, std::string& out);
  void write_out(const std::string& bytes);

  int fd_;
  TerminalSize size_;
  bool monochrome_;
  CursorDialect dialect_;
  std::array<Cell, kScreenRows * kScreenColumns> shadow_{};
  bool shadow_valid_ = false;
  bool message_shown_ = false;
  TerminalState state_;
  SteadyClock::time_point last_present_{};
  std::size_t last_write_size_ = 0;
};

}  // namespace qvx::platform

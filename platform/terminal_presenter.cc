#include "platform/terminal_presenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp437.h"

namespace qvx::platform {
namespace {

// The PC's colour numbers (black, blue, green, cyan, red, magenta, brown, grey) in ANSI order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBrightBit = 0x08;

void append_number(std::string& out, int value) { out += std::to_string(value); }

// SGR parameters of an attribute drawn in colour: foreground 30-37 (90-97 when bright), background
// 40-47, and 5 for blink (bit 7 is blink, never a bright background).
void append_colour_sgr(std::uint8_t attribute, std::string& out) {
  int foreground = kAnsiColour[attribute & 0x07] + ((attribute & kBrightBit) ? 90 : 30);
  int background = kAnsiColour[(attribute >> 4) & 0x07] + 40;
  out += "0;";
  append_number(out, foreground);
  out += ';';
  append_number(out, background);
  if (attribute & kBlinkBit) out += ";5";
}

// SGR parameters of an attribute drawn without colour, as a monochrome adapter shows the values
// the monochrome mapping leaves: a white background is reverse, foreground 1 on black underline,
// bright is bold; blink stays.
void append_monochrome_sgr(std::uint8_t attribute, std::string& out) {
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  out += '0';
  if (attribute & kBrightBit) out += ";1";
  if (foreground == 1 && background == 0) out += ";4";
  if (attribute & kBlinkBit) out += ";5";
  if (background != 0) out += ";7";
}

// A monochrome cell whose foreground equals its background shows nothing but its background.
bool monochrome_invisible(std::uint8_t attribute) {
  return (attribute & 0x07) == ((attribute >> 4) & 0x07);
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd wait{fd, POLLOUT, 0};
      ::poll(&wait, 1, 100);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone (hang-up): nothing more can be shown
    }
  }
}

}  // namespace

bool no_color_requested(const char* value) { return value != nullptr && value[0] != '\0'; }

std::string too_small_message(TerminalSize size) {
  return "The terminal is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
         "; Kelvano needs at least 80 x 25. Please enlarge the window.";
}

int cursor_style(std::uint16_t cursor_shape) {
  int start = (cursor_shape >> 8) & 0x1F;
  int end = cursor_shape & 0x1F;
  bool underline = end >= start && end - start <= 2;
  return underline ? 3 : 1;
}

bool cursor_visible(const ScreenBuffer& screen) {
  return (screen.cursor_shape & kCursorHidden) == 0 && screen.cursor_row >= 0 &&
         screen.cursor_row < kScreenRows && screen.cursor_column >= 0 &&
         screen.cursor_column < kScreenColumns;
}

std::string cursor_style_sequence(int style, CursorDialect dialect) {
  if (dialect == CursorDialect::kLinuxConsole) return style == 3 ? "\x1b[?2c" : "\x1b[?6c";
  return "\x1b[" + std::to_string(style) + " q";
}

std::string cursor_style_reset(CursorDialect dialect) {
  return dialect == CursorDialect::kLinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

TerminalPresenter::TerminalPresenter(int output_fd, TerminalSize size, bool monochrome,
                                     CursorDialect dialect)
    : fd_(output_fd), size_(size), monochrome_(monochrome), dialect_(dialect) {}

void TerminalPresenter::present(const ScreenBuffer& screen) {
  std::string bytes = render(screen);
  last_write_size_ = bytes.size();
  last_present_ = SteadyClock::now();
  if (!bytes.empty()) write_out(bytes);
}

void TerminalPresenter::present_if_stale(const ScreenBuffer& screen) {
  present_if_stale(screen, SteadyClock::now());
}

bool TerminalPresenter::present_if_stale(const ScreenBuffer& screen, SteadyClock::time_point now) {
  if (now - last_present_ < kStaleAfter) return false;
  present(screen);
  last_present_ = now;
  return true;
}

void TerminalPresenter::beep() { write_out("\a"); }

void TerminalPresenter::resize(TerminalSize size) {
  size_ = size;
  shadow_valid_ = false;
  message_shown_ = false;
}

void TerminalPresenter::write_out(const std::string& bytes) { write_all(fd_, bytes); }

bool TerminalPresenter::too_small() const {
  return size_.columns < kScreenColumns || size_.rows < kScreenRows;
}

std::string TerminalPresenter::render(const ScreenBuffer& screen) {
  std::string out;
  if (too_small()) {
    if (!message_shown_) render_too_small(out);
    return out;
  }
  message_shown_ = false;
  if (!shadow_valid_) {
    // Nothing of the terminal's state is known any more (it may have been reset while the
    // program was stopped). Everything outside the 80 x 25 grid stays black; the grid is drawn
    // in full below.
    state_ = TerminalState{};
    hide_cursor(out);
    out += monochrome_ ? "\x1b[0m\x1b[2J" : "\x1b[0;40m\x1b[2J";
  }
  render_cells(screen, out);
  shadow_valid_ = true;
  render_cursor(screen, out);
  return out;
}

// The message, broken into lines at blanks to fit the width, from the top left of a cleared screen.
void TerminalPresenter::render_too_small(std::string& out) {
  out += "\x1b[?25l\x1b[0m\x1b[2J";
  state_ = TerminalState{};
  state_.visible = 0;
  shadow_valid_ = false;
  message_shown_ = true;
  std::string message = too_small_message(size_);
  int width = size_.columns > 0 ? size_.columns : 1;
  int row = 1;
  std::size_t start = 0;
  while (start < message.size() && row <= size_.rows) {
    std::size_t end = std::min(message.size(), start + static_cast<std::size_t>(width));
    if (end < message.size()) {
      std::size_t blank = message.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank;
    }
    out += "\x1b[" + std::to_string(row) + ";1H";
    out.append(message, start, end - start);
    start = end;
    while (start < message.size() && message[start] == ' ') ++start;
    ++row;
  }
}

void TerminalPresenter::render_cells(const ScreenBuffer& screen, std::string& out) {
  for (int row = 0; row < kScreenRows; ++row) {
    int column = 0;
    while (column < kScreenColumns) {
      auto differs = [&](int c) {
        return !shadow_valid_ || screen.at(row, c) != shadow_[row * kScreenColumns + c];
      };
      if (!differs(column)) {
        ++column;
        continue;
      }
      int end = column + 1;
      while (end < kScreenColumns && differs(end)) ++end;
      render_run(screen, row, column, end, out);
      column = end;
    }
  }
}

void TerminalPresenter::render_run(const ScreenBuffer& screen, int row, int first, int end,
                                   std::string& out) {
  hide_cursor(out);
  move_to(row, first, out);
  for (int column = first; column < end; ++column) {
    const Cell& cell = screen.at(row, column);
    set_pen(cell.attribute, out);
    bool blank = monochrome_ && monochrome_invisible(cell.attribute);
    out += cp437_utf8(blank ? ' ' : cell.character);
    shadow_[row * kScreenColumns + column] = cell;
  }
  // After the last column of an 80-column terminal the cursor waits to wrap: its place is unknown.
  state_.cursor_row = row;
  state_.cursor_column = end;
  if (end >= size_.columns) state_.cursor_row = state_.cursor_column = -1;
}

void TerminalPresenter::render_cursor(const ScreenBuffer& screen, std::string& out) {
  if (!cursor_visible(screen)) {
    hide_cursor(out);
    return;
  }
  move_to(screen.cursor_row, screen.cursor_column, out);
  int style = cursor_style(screen.cursor_shape);
  if (style != state_.style) {
    out += cursor_style_sequence(style, dialect_);
    state_.style = style;
  }
  if (state_.visible != 1) {
    out += "\x1b[?25h";
    state_.visible = 1;
  }
}

void TerminalPresenter::hide_cursor(std::string& out) {
  if (state_.visible == 0) return;
  out += "\x1b[?25l";
  state_.visible = 0;
}

void TerminalPresenter::move_to(int row, int column, std::string& out) {
  if (state_.cursor_row == row && state_.cursor_column == column) return;
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
  state_.cursor_row = row;
  state_.cursor_column = column;
}

void TerminalPresenter::set_pen(std::uint8_t attribute, std::string& out) {
  if (state_.pen == attribute) return;
  out += "\x1b[";
  if (monochrome_) {
    append_monochrome_sgr(attribute, out);
  } else {
    append_colour_sgr(attribute, out);
  }
  out += 'm';
  state_.pen = attribute;
}

}  // namespace qvx::platform

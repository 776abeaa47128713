// A program running in a real terminal for end-to-end tests: a private tmux server (its own socket,
// no configuration file) with one window, keys sent by name or as raw bytes, and the screen read
// back as text, with colours, or through tmux's formats. Waits poll the screen until what is
// expected appears, within a generous bound; the server is killed at the end.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvano::e2e {

// The longest any wait polls before it gives up; a passing test never comes near it.
inline constexpr std::chrono::milliseconds kPatience{15000};

// True when a tmux program can be run.
bool tmux_available();

// `text` quoted for sh.
std::string shell_quoted(std::string_view text);

// Runs `argv` with the tests' terminal environment and returns what it wrote to its standard
// output; `status` gets its wait status.
std::string run_program(const std::vector<std::string>& argv, int* status = nullptr);

class TmuxSession {
 public:
  // Starts the server with a window of `columns` x `rows` running `shell_command` through sh, with
  // `environment` entries ("NAME=value") added for the window's processes.
  explicit TmuxSession(const std::string& shell_command, int columns = 80, int rows = 25,
                       const std::vector<std::string>& environment = {});
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  ~TmuxSession();

  bool started() const { return started_; }
  // Sends keys by tmux's names ("C-Up", "F5", "M-a", "KPEnter") or literal text.
  void send_keys(const std::vector<std::string>& keys) const;
  // Sends bytes exactly as given (send-keys -H), as any terminal's dialect would arrive.
  void send_bytes(std::string_view bytes) const;
  // The visible screen as text, one line per row.
  std::string screen() const;
  // The visible screen with the SGR sequences of its colours and attributes.
  std::string screen_with_colours() const;
  // A tmux format for the window's pane ("#{alternate_on}", "#{cursor_x}").
  std::string format(const std::string& format_text) const;
  // Changes the window's size (the program gets SIGWINCH).
  void resize(int columns, int rows) const;

  // Polls the screen until `ready` holds for it; false when it never did within `limit`. The last
  // screen seen is left in `last` when given.
  bool wait_until(const std::function<bool(const std::string&)>& ready, std::string* last = nullptr,
                  std::chrono::milliseconds limit = kPatience) const;
  // Polls until the screen shows `text`.
  bool wait_for_text(const std::string& text, std::string* last = nullptr) const;
  // Polls until a format gives `value`.
  bool wait_for_format(const std::string& format_text, const std::string& value) const;

 private:
  std::string tmux(std::vector<std::string> arguments, int* status = nullptr) const;

  std::string server_;
  bool started_ = false;
};

}  // namespace kelvano::e2e

// The keyboard over a terminal: bytes read with poll(), decoded into key words, queued. The wait
// blocks in poll() on the terminal and on the session's wake pipe, with a timeout that is the
// caller's or the decoder's Esc pause, whichever comes first: an idle program uses no CPU.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace qvx::platform {

class TerminalSession;

class TerminalKeyboard : public Keyboard {
 public:
  // What the keyboard wait does when a signal asks for attention.
  struct Hooks {
    std::function<void()> on_resize;    // the terminal has a new size
    std::function<void()> on_continue;  // continued after a stop: the terminal shows nothing of ours
  };

  // Reads from `input_fd` (not owned), with no signals to watch.
  // REQUIRES: `requests` outlives the keyboard.
  TerminalKeyboard(int input_fd, Requests& requests, KeyDecoderOptions options = {});
  // Reads over a session's terminal and watches its wake pipe.
  // REQUIRES: `session` and `requests` outlive the keyboard.
  TerminalKeyboard(TerminalSession& session, Requests& requests, KeyDecoderOptions options = {});

  std::optional<KeyStroke> read_key(int timeout_ms) override;
  bool key_waiting() override;
  std::uint8_t shift_state() override { return shift_state_; }

  void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // Asks the terminal for its kitty keyboard flags (writing the query to `output_fd`) and waits at
  // most `timeout_ms` for the answer, which ends with the primary device attributes that every
  // terminal sends. Keys typed meanwhile stay queued. Returns the flags, or -1 for a terminal
  // without the protocol (or no answer in time).
  int query_kitty_flags(int output_fd, int timeout_ms);

 private:
  // Reads what the terminal has sent (waiting at most `wait_ms`, -1 for ever, for something to
  // happen) and handles it. True when a break, a signal or the end of input needs the caller.
  bool pump(int wait_ms);
  bool handle_wake_events();
  bool read_terminal();
  bool take(const std::vector<KeyEvent>& events);

  TerminalSession* session_ = nullptr;
  int input_fd_;
  int wake_fd_ = -1;
  Requests& requests_;
  KeyDecoder decoder_;
  std::deque<KeyStroke> queue_;
  std::uint8_t shift_state_ = 0;
  Hooks hooks_;
  int kitty_flags_ = -1;
  bool device_attributes_seen_ = false;
  bool input_ended_ = false;
  bool break_arrived_ = false;  // a break came since read_key last looked
};

// Milliseconds of a monotonic clock, as the decoder counts time.
std::int64_t monotonic_ms();

}  // namespace qvx::platform

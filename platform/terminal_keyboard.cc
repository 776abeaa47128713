/*
 * Turns terminal bytes into queued keystrokes and tells a waiting caller when something other than
 * a key needs it. Calls to read_key and key_waiting go through pump, which polls once, then passes
 * bytes to the decoder and its events to take, or runs the hooks for wake events. Keys travel
 * through the queue, while breaks and the end of input are also posted in the shared requests. The
 * query for keyboard flags reads through the same decoder and queue, but polls the terminal alone.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "platform/key_protocols.h"
#include "platform/terminal_session.h"

namespace qvx::platform {

std::int64_t monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TerminalKeyboard::TerminalKeyboard(int input_fd, Requests& requests, KeyDecoderOptions options)
    : input_fd_(input_fd), requests_(requests), decoder_(options) {}

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, Requests& requests,
                                   KeyDecoderOptions options)
    : TerminalKeyboard(session.fd(), requests, options) {
  // Set in the body because a delegating constructor cannot initialise members itself.
  session_ = &session;
  wake_fd_ = session.wake_fd();
}

// An empty result means timeout, break, signal or end of input; the caller tells them apart
// elsewhere. Keys already queued are handed out before the end of input is reported. A timeout of
// 0 still polls once, and a negative one waits without limit.
std::optional<KeyStroke> TerminalKeyboard::read_key(int timeout_ms) {
  const std::int64_t deadline = timeout_ms >= 0 ? monotonic_ms() + timeout_ms : -1;
  for (;;) {
    if (!queue_.empty()) {
      KeyStroke key = queue_.front();
      queue_.pop_front();
      // Changes on delivery, not on arrival, so it matches the key last returned even when others
      // are queued.
      shift_state_ = key.shift_state;
      return key;
    }
    if (input_ended_) return std::nullopt;
    int wait_ms = -1;
    if (deadline >= 0) {
      // Clamped at 0, since poll() takes a negative timeout as endless.
      wait_ms = static_cast<int>(std::max<std::int64_t>(0, deadline - monotonic_ms()));
    }
    if (pump(wait_ms)) {
      // A break that came in this wait ends it, even with keys behind it (they stay queued).
      bool break_arrived = break_arrived_;
      break_arrived_ = false;
      if (queue_.empty() || break_arrived) return std::nullopt;
      continue;
    }
    if (queue_.empty() && deadline >= 0 && monotonic_ms() >= deadline) return std::nullopt;
  }
}

// Never blocks, but its pump can run hooks or record a break; the answer depends on the queue
// alone.
bool TerminalKeyboard::key_waiting() {
  if (queue_.empty() && !input_ended_) pump(0);
  return !queue_.empty();
}

bool TerminalKeyboard::pump(int wait_ms) {
  std::int64_t now = monotonic_ms();
  std::optional<std::int64_t> pause = decoder_.pending_timeout(now);
  int timeout = wait_ms;
  // With a wait of 500 ms and 50 ms of pause left, poll gets 50; an endless wait is cut short in
  // the same way.
  if (pause && (timeout < 0 || *pause < timeout)) timeout = static_cast<int>(*pause);
  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int ready = ::poll(fds, wake_fd_ >= 0 ? 2 : 1, timeout);
  if (ready < 0) {
    // A signal interrupted the wait: what it wants is in the wake pipe (or nothing at all).
    return errno == EINTR && session_ && handle_wake_events();
  }
  bool attention = false;
  if (session_ && (fds[1].revents & POLLIN)) attention = handle_wake_events();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    // The read stands left of || so that it runs even when a wake event has already set attention.
    attention = read_terminal() || attention;
  } else if (decoder_.pending_timeout(monotonic_ms()) == std::optional<std::int64_t>(0)) {
    // The pause ran out with no new bytes, so the decoder must settle what it holds.
    attention = take(decoder_.timeout()) || attention;
  }
  return attention;
}

bool TerminalKeyboard::handle_wake_events() {
  std::vector<WakeEvent> events = session_->take_wake_events();
  for (WakeEvent event : events) {
    if (event == WakeEvent::kResize && hooks_.on_resize) hooks_.on_resize();
    if (event == WakeEvent::kContinue && hooks_.on_continue) hooks_.on_continue();
  }
  return !events.empty();
}

bool TerminalKeyboard::read_terminal() {
  char bytes[512];
  ssize_t got = ::read(input_fd_, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (got <= 0) {
    // End of input or a hang-up: nothing more will come; the program ends as after SIGHUP.
    input_ended_ = true;
    int expected = 0;
    // Exchanged only from 0, so an end signal recorded earlier is kept.
    requests_.end_signal.compare_exchange_strong(expected, SIGHUP);
    return true;
  }
  std::string_view received(bytes, static_cast<std::size_t>(got));
  return take(decoder_.feed(received, monotonic_ms()));
}

// Terminal replies leave attention false, so they do not end a key wait.
bool TerminalKeyboard::take(const std::vector<KeyEvent>& events) {
  bool attention = false;
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEventKind::kKey:
        queue_.push_back(event.stroke);
        attention = true;
        break;
      case KeyEventKind::kBreak:
        requests_.break_request.store(true);
        break_arrived_ = true;
        attention = true;
        break;
      case KeyEventKind::kKittyFlags:
        kitty_flags_ = event.value;
        break;
      case KeyEventKind::kDeviceAttributes:
        device_attributes_seen_ = true;
        break;
    }
  }
  return attention;
}

int TerminalKeyboard::query_kitty_flags(int output_fd, int timeout_ms) {
  kitty_flags_ = -1;
  device_attributes_seen_ = false;
  // A terminal without the protocol answers only the second question.
  std::string question = std::string(kKittyFlagsQuery) + std::string(kDeviceAttributesQuery);
  std::string_view query = question;
  while (!query.empty()) {
    ssize_t written = ::write(output_fd, query.data(), query.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    query.remove_prefix(static_cast<std::size_t>(written));
  }
  const std::int64_t deadline = monotonic_ms() + timeout_ms;
  // The attributes were asked for last, so their reply means that no flags answer is still to
  // come.
  while (!device_attributes_seen_ && !input_ended_) {
    std::int64_t left = deadline - monotonic_ms();
    if (left <= 0) break;
    pollfd fd{input_fd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) read_terminal();
  }
  return kitty_flags_;
}

}  // namespace qvx::platform

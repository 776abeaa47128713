// The headless platform: the same interfaces over an in-memory screen, a scripted key queue, a
// fixed clock and a printer that keeps its jobs. Tests build runtimes over it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/platform.h"

namespace qvx::platform {

class HeadlessDisplay : public Display {
 public:
  void present(const ScreenBuffer& screen) override;
  void beep() override { ++beeps; }
  bool monochrome() const override { return monochrome_mode; }

  // What the last present() showed.
  ScreenBuffer shown;
  int presents = 0;
  int beeps = 0;
  bool monochrome_mode = false;
};

// A key queue filled by the test. When it runs dry, read_key returns nothing (as a timeout would).
class ScriptedKeyboard : public Keyboard {
 public:
  void push(KeyStroke key) { queue_.push_back(Entry{key, false}); }
  void push(std::uint16_t key_word, std::uint8_t shift_state = 0) { push(KeyStroke{key_word, shift_state}); }
  // Queues a break request: when read_key reaches it, it sets the attached Requests' break flag
  // and returns nothing, as the terminal keyboard does for Ctrl-C.
  void push_break() { queue_.push_back(Entry{{}, true}); }
  // Queues what a terminal would send, decoded by the real decoder: "\x1b[1;5A" is Ctrl-Up,
  // "\x03" a break. A lone Esc at the end counts as typed (the pause has passed).
  void type(std::string_view terminal_bytes);
  // The requests a queued break sets. REQUIRES: `requests` outlives the keyboard.
  void attach(Requests& requests) { requests_ = &requests; }

  std::optional<KeyStroke> read_key(int timeout_ms) override;
  bool key_waiting() override { return !queue_.empty() && !queue_.front().is_break; }
  std::uint8_t shift_state() override { return last_shift_state_; }
  std::size_t pending() const { return queue_.size(); }

 private:
  struct Entry {
    KeyStroke key;
    bool is_break = false;
  };
  void take(const std::vector<KeyEvent>& events);

  std::deque<Entry> queue_;
  std::uint8_t last_shift_state_ = 0;
  Requests* requests_ = nullptr;
  KeyDecoder decoder_;
  std::int64_t typed_ms_ = 0;  // the decoder's clock: each type() call comes a long pause later
};

// The screen as text for golden screens: a line with the cursor, 25 numbered lines of the
// characters in UTF-8 between bars, then the attributes of each row as runs ("1F*80", or
// "1F*10 70*20 1F*50"). Rows are counted from 1. One changed cell changes one line.
std::string screen_dump(const ScreenBuffer& screen);

// One row (0-based) of the screen as UTF-8 text.
std::string screen_row_text(const ScreenBuffer& screen, int row);

// A clock that stands still unless the test (or a sleep) moves it.
class FixedClock : public Clock {
 public:
  LocalDateTime now() override { return date_time; }
  std::uint32_t ticks() override { return tick_count; }
  void sleep_ms(int milliseconds) override;

  LocalDateTime date_time{2026, 12, 22, 2, 9, 30, 0, 0};
  std::uint32_t tick_count = 0;
  long long slept_ms = 0;
};

class MemoryPrinter : public Printer {
 public:
  PrinterResult submit(std::string_view job) override;
  PrinterResult ready() override { return accepting ? PrinterResult{} : PrinterResult{false, "off line"}; }

  std::vector<std::string> jobs;
  bool accepting = true;
};

// All headless parts together, with the Platform bundle over them.
class HeadlessHost {
 public:
  HeadlessHost() { keyboard.attach(requests); }
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  Platform& platform() { return platform_; }

  ScreenBuffer screen;
  HeadlessDisplay display;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  MemoryPrinter printer;
  Requests requests;

 private:
  Platform platform_{screen, display, keyboard, clock, printer, requests};
};

}  // namespace qvx::platform

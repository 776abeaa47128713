// kelvano-keys: shows, for every key pressed, what the program receives from the terminal: the key
// word, its scan code and character, and the shift state. It runs the real terminal session,
// presenter, decoder and keyboard, so it is both a tool for checking a terminal by hand and the
// program the end-to-end tests drive. Ctrl-Q ends it.
//
// A hidden option makes Ctrl-X fail on purpose, so that the tests can see the terminal restored
// after each kind of failure: --fail=fatal (a fatal error), --fail=segv (SIGSEGV), --fail=abort,
// --fail=hang (stops looking at keys and signals, as a program stuck in long work would).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/fatal_error.h"
#include "platform/key_bindings.h"
#include "platform/posix_platform.h"

namespace kelvano {
namespace {

using qvx::platform::Cell;
using qvx::platform::KeyStroke;
using qvx::platform::PosixHost;
using qvx::platform::ScreenBuffer;

constexpr std::uint16_t kCtrlQ = 0x1011;
constexpr std::uint16_t kCtrlX = 0x2D18;
constexpr std::uint16_t kInsert = 0x52E0;
constexpr std::size_t kHistoryRows = 14;

enum class Failure { kNone, kFatal, kSegv, kAbort, kHang };

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The names of the keys a PC keyboard has, found by asking the key table for every key with every
// combination of modifiers, so that the viewer can say "Ctrl-Enter" beside 1C0A.
class KeyNames {
 public:
  KeyNames() {
    using qvx::platform::PcKey;
    const std::pair<PcKey, const char*> keys[] = {
        {PcKey::kEsc, "Esc"},          {PcKey::kEnter, "Enter"},
        {PcKey::kBackspace, "Backspace"}, {PcKey::kTab, "Tab"},
        {PcKey::kInsert, "Insert"},    {PcKey::kDelete, "Delete"},
        {PcKey::kHome, "Home"},        {PcKey::kEnd, "End"},
        {PcKey::kPageUp, "PgUp"},      {PcKey::kPageDown, "PgDn"},
        {PcKey::kUp, "Up"},            {PcKey::kDown, "Down"},
        {PcKey::kLeft, "Left"},        {PcKey::kRight, "Right"},
        {PcKey::kKeypadEnter, "Keypad Enter"}, {PcKey::kKeypadStar, "Keypad *"},
        {PcKey::kKeypadMinus, "Keypad -"},     {PcKey::kKeypadPlus, "Keypad +"},
        {PcKey::kKeypadSlash, "Keypad /"},     {PcKey::kPrintScreen, "PrtSc"},
    };
    for (const auto& [key, name] : keys) add_all_modifiers({key, 0, 0}, name);
    for (char32_t digit : U"0123456789.") {
      if (digit != 0) add_all_modifiers({PcKey::kKeypadDigit, digit, 0}, "Keypad " + utf8(digit));
    }
    for (char32_t number = 1; number <= 12; ++number) {
      add_all_modifiers({PcKey::kFunction, number, 0}, "F" + std::to_string(number));
    }
    for (char32_t c = 0x20; c < 0x7F; ++c) {
      add_all_modifiers({PcKey::kChar, c, 0}, c == ' ' ? "Space" : utf8(c));
    }
  }

  // The name of the key that gives `key`, or an empty text.
  std::string name_of(const KeyStroke& key) const {
    for (const auto& [stroke, name] : names_) {
      if (stroke == key) return name;
    }
    return "";
  }

 private:
  static std::string utf8(char32_t c) { return std::string(1, static_cast<char>(c)); }

  void add_all_modifiers(qvx::platform::TermKey key, const std::string& name) {
    for (std::uint8_t mods = 0; mods < 8; ++mods) {
      key.mods = mods;
      std::optional<KeyStroke> stroke = qvx::platform::bios_stroke(key);
      if (!stroke || !name_of(*stroke).empty()) continue;
      std::string prefix;
      if (mods & qvx::platform::kModCtrl) prefix += "Ctrl-";
      if (mods & qvx::platform::kModAlt) prefix += "Alt-";
      if (mods & qvx::platform::kModShift) prefix += "Shift-";
      names_.emplace_back(*stroke, prefix + name);
    }
  }

  std::vector<std::pair<KeyStroke, std::string>> names_;
};

// One key as the viewer lists it: "word 1C0A  scan 1C  char 0A  shift 04  Ctrl-Enter".
std::string describe(const KeyStroke& key, const KeyNames& names) {
  return "word " + hex(key.key_word, 4) + "  scan " + hex(key.key_word >> 8, 2) + "  char " +
         hex(key.key_word & 0xFF, 2) + "  shift " + hex(key.shift_state, 2) + "  " +
         names.name_of(key);
}

class KeyViewer {
 public:
  KeyViewer(PosixHost& host, Failure failure) : host_(host), failure_(failure) {}

  // Shows keys until Ctrl-Q or an end signal; returns the exit code.
  int run() {
    for (;;) {
      draw();
      host_.display().present(host_.screen);
      std::optional<KeyStroke> key = host_.keyboard().read_key(-1);
      if (int signal_number = host_.requests.end_signal.load()) return 128 + signal_number;
      if (host_.requests.break_request.exchange(false)) ++breaks_;
      if (!key) continue;
      if (key->key_word == kCtrlQ) return 0;
      if (key->key_word == kCtrlX) fail();
      if (key->key_word == kInsert) insert_mode_ = !insert_mode_;
      ++keys_;
      history_.push_front(*key);
      if (history_.size() > kHistoryRows) history_.pop_back();
    }
  }

 private:
  void fail() {
    switch (failure_) {
      case Failure::kFatal:
        throw qvx::FatalError("KEY VIEWER FAILED ON PURPOSE", 1000);
      case Failure::kSegv:
        ::raise(SIGSEGV);
        break;
      case Failure::kAbort:
        std::abort();
      case Failure::kHang:
        put(5, 40, "Not answering", 0x4F);
        host_.display().present(host_.screen);
        for (;;) ::pause();
      case Failure::kNone:
        break;
    }
  }

  void put(int row, int column, const std::string& text, std::uint8_t attribute) {
    for (char c : text) {
      if (column >= qvx::platform::kScreenColumns) break;
      host_.screen.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
    }
  }

  void fill_row(int row, std::uint8_t attribute) {
    put(row, 0, std::string(qvx::platform::kScreenColumns, ' '), attribute);
  }

  void draw() {
    ScreenBuffer& screen = host_.screen;
    screen.fill(Cell{' ', 0x07});
    fill_row(0, 0x1F);
    put(0, 1, "Kelvano key viewer", 0x1F);
    put(2, 1, "Press keys to see what the program receives. Insert changes the cursor.", 0x07);
    std::string last = history_.empty() ? "none" : describe(history_.front(), names_);
    put(4, 1, "Last key  " + last, 0x0E);
    put(5, 1, "Keys " + std::to_string(keys_) + "  Breaks " + std::to_string(breaks_), 0x07);
    qvx::platform::TerminalSize size = host_.display().size();
    std::string kitty = host_.kitty_flags() < 0 ? "none" : std::to_string(host_.kitty_flags());
    put(6, 1,
        "Process " + std::to_string(::getpid()) + "  Terminal " + std::to_string(size.columns) +
            " x " + std::to_string(size.rows) + "  Kitty flags " + kitty +
            (host_.display().monochrome() ? "  Monochrome" : ""),
        0x07);
    put(8, 1, "Newest first", 0x0B);
    int row = 9;
    for (const KeyStroke& key : history_) {
      put(row, 3, describe(key, names_), 0x07);
      // The character as the screen shows it, from the code page.
      screen.at(row, 70) = Cell{static_cast<std::uint8_t>(key.key_word & 0xFF), 0x0F};
      ++row;
    }
    fill_row(24, 0x70);
    put(24, 1, "Ctrl-Q ends   Ctrl-C is the break request", 0x70);
    screen.cursor_row = 4;
    screen.cursor_column = 11 + static_cast<int>(last.size());
    screen.cursor_shape =
        insert_mode_ ? qvx::platform::kCursorInsert : qvx::platform::kCursorNormal;
  }

  PosixHost& host_;
  Failure failure_;
  KeyNames names_;
  std::deque<KeyStroke> history_;
  int keys_ = 0;
  int breaks_ = 0;
  bool insert_mode_ = false;
};

bool parse_failure(const char* argument, Failure& failure) {
  if (std::strcmp(argument, "--fail=fatal") == 0) failure = Failure::kFatal;
  else if (std::strcmp(argument, "--fail=segv") == 0) failure = Failure::kSegv;
  else if (std::strcmp(argument, "--fail=abort") == 0) failure = Failure::kAbort;
  else if (std::strcmp(argument, "--fail=hang") == 0) failure = Failure::kHang;
  else return false;
  return true;
}

int run(int argc, char** argv) {
  Failure failure = Failure::kNone;
  for (int i = 1; i < argc; ++i) {
    if (!parse_failure(argv[i], failure)) {
      std::fprintf(stderr, "usage: kelvano-keys\n");
      return 2;
    }
  }
  try {
    std::string error;
    std::unique_ptr<PosixHost> host = PosixHost::open(error);
    if (!host) {
      std::fprintf(stderr, "kelvano-keys: %s\n", error.c_str());
      return 1;
    }
    return KeyViewer(*host, failure).run();
  } catch (const qvx::FatalError& error) {
    // The host is gone by now: the terminal is back to normal for the message.
    std::fprintf(stderr, "Program Halt: %s (error %d)\n", error.message_line().c_str(),
                 error.code());
    return 255;
  }
}

}  // namespace
}  // namespace kelvano

int main(int argc, char** argv) { return kelvano::run(argc, argv); }

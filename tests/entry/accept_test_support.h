// A runtime for keyboard and field-entry tests: a headless screen and display, a fixed clock and a
// key script that moves the clock when a read times out. A read that would wait for ever on an
// empty script fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/keyboard_wait.h"
#include "picture/picture.h"
#include "picture/picture_builder.h"
#include "platform/headless.h"
#include "platform/key_bindings.h"
#include "screen/screen_builder.h"
#include "screen/screen_engine.h"
#include "screen/screen_open.h"

namespace qvx::testing {

class KeyScript : public platform::Keyboard {
 public:
  KeyScript(platform::FixedClock& clock, platform::Requests& requests) : clock_(clock), requests_(requests) {}

  // A key as the BIOS gives it.
  void push(std::uint16_t key_word, std::uint8_t shift_state = 0) {
    queue_.push_back({Kind::kKey, {key_word, shift_state}});
  }
  // A key of the PC keyboard with modifiers (platform::TermModifier bits).
  void press(platform::PcKey key, std::uint8_t mods = 0, char32_t ch = 0) {
    const std::optional<platform::KeyStroke> stroke = platform::bios_stroke({key, ch, mods});
    if (!stroke) throw std::logic_error("the BIOS gives no word for this key");
    push(stroke->key_word, stroke->shift_state);
  }
  // Characters typed on the keyboard.
  void type(std::string_view text) {
    for (char c : text) press(platform::PcKey::kChar, 0, static_cast<unsigned char>(c));
  }
  // A read that finds no key: the wait's whole timeout passes.
  void idle() { queue_.push_back({Kind::kIdle, {}}); }
  // A break request.
  void push_break() { queue_.push_back({Kind::kBreak, {}}); }

  std::optional<platform::KeyStroke> read_key(int timeout_ms) override {
    if (before_read) before_read();
    timeouts.push_back(timeout_ms);
    if (queue_.empty()) throw std::runtime_error("the key script ran out");
    const Entry entry = queue_.front();
    queue_.pop_front();
    switch (entry.kind) {
      case Kind::kKey:
        shift_ = entry.stroke.shift_state;
        return entry.stroke;
      case Kind::kIdle:
        if (timeout_ms < 0) throw std::runtime_error("an idle read would wait for ever");
        clock_.sleep_ms(timeout_ms);
        return std::nullopt;
      case Kind::kBreak:
        requests_.break_request.store(true);
        return std::nullopt;
    }
    return std::nullopt;
  }
  bool key_waiting() override { return !queue_.empty() && queue_.front().kind == Kind::kKey; }
  std::uint8_t shift_state() override { return shift_; }
  std::size_t pending() const { return queue_.size(); }

  // The timeout of every read, in order.
  std::vector<int> timeouts;
  // Runs at the start of every read.
  std::function<void()> before_read;

 private:
  enum class Kind { kKey, kIdle, kBreak };
  struct Entry {
    Kind kind;
    platform::KeyStroke stroke;
  };
  platform::FixedClock& clock_;
  platform::Requests& requests_;
  std::deque<Entry> queue_;
  std::uint8_t shift_ = 0;
};

// One step of a key script: text typed, or a key with modifiers.
struct Step {
  Step(const char* typed) : text(typed) {}  // NOLINT: scripts read as lists of keys and texts
  Step(platform::PcKey pressed, std::uint8_t modifiers = 0, char32_t character = 0)  // NOLINT
      : key(pressed), mods(modifiers), ch(character), is_key(true) {}
  std::string text;
  platform::PcKey key = platform::PcKey::kChar;
  std::uint8_t mods = 0;
  char32_t ch = 0;
  bool is_key = false;
};

inline void play(KeyScript& script, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.is_key) {
      script.press(step.key, step.mods, step.ch);
    } else {
      script.type(step.text);
    }
  }
}

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    const std::string pattern = (std::filesystem::temp_directory_path() / "kelvano-entry-XXXXXX").string();
    std::string path = pattern;
    scratch_ = mkdtemp(path.data());
    runtime.faults.dump_path = scratch_ + "/QUORVEX.DMP";
    runtime.faults.report_pause = false;
    runtime.contexts.current = {&declarations, &data};
    runtime.contexts.global = {&global_declarations, &global_data};
  }
  ~KeyboardTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  screen::ScreenEngine& engine() { return screen::screen_engine(runtime); }
  // The text of screen row `row` (1-based) from `column` (1-based), `width` cells.
  std::string row_text(int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width; ++c) {
      text += static_cast<char>(screen.at(row - 1, c - 1).character);
    }
    return text;
  }

  platform::ScreenBuffer screen;
  platform::HeadlessDisplay display;
  platform::FixedClock clock;
  platform::Requests requests;
  KeyScript keys{clock, requests};
  platform::MemoryPrinter printer;
  platform::Platform platform{screen, display, keys, clock, printer, requests};
  Runtime runtime{platform};
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBlock global_declarations;
  DataBlock global_data;
  DeclarationBuilder build{declarations, data, false};

 private:
  std::string scratch_;
};

// A keyboard test with the screen engine installed, for forms: variables and pictures are built
// first, then a screen with `form`, then it is opened.
class FormTest : public KeyboardTest {
 protected:
  FormTest() {
    screen::install_screen_engine(runtime);
    screen::install_keyboard_wait(runtime);
  }

  VariableRef picture(const std::vector<std::uint8_t>& compiled) { return build.picture(compiled); }
  VariableRef string_picture(int width) { return picture(qvx::string_picture(width)); }

  // Starts a full screen; the items appended through `form` belong to it.
  void begin() { screen_ref = form.begin_screen(screen::ScreenSpec{}); }
  // An entry field on `row`, `column` (colour 0x07, select colour 0x70).
  VariableRef entry(int row, int column, VariableRef pic, VariableRef variable, std::uint8_t entry_flags = 0,
                    VariableRef back = kNoVariable, VariableRef repeat = kNoVariable) {
    return form.entry_field(item(row, column, entry_flags, repeat), field(pic, variable, back));
  }
  screen::ItemSpec item(int row, int column, std::uint8_t entry_flags = 0, VariableRef repeat = kNoVariable) {
    screen::ItemSpec spec;
    spec.row = static_cast<std::uint8_t>(row);
    spec.column = static_cast<std::uint8_t>(column);
    spec.entry_flags = entry_flags;
    spec.repeat = repeat;
    return spec;
  }
  screen::FieldSpec field(VariableRef pic, VariableRef variable, VariableRef back = kNoVariable) {
    screen::FieldSpec spec;
    spec.picture = pic;
    spec.variable = variable;
    spec.back_variable = back;
    return spec;
  }
  void open() { screen::screen_open(runtime, screen_ref); }
  screen::ScreenContext& current() { return *engine().current(); }

  // The text of a string variable.
  std::string text_of(VariableRef ref) {
    ValueDescriptor value = describe_variable(runtime, ref, Access::kRead);
    return std::string(value.text());
  }
  double number_of(VariableRef ref) { return value_as_real(runtime, ref); }

  screen::ScreenBuilder form{build};
  VariableRef screen_ref = kNoVariable;
};

}  // namespace qvx::testing

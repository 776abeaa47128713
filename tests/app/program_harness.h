// Whole-program runs on the headless platform: the program started as from the command line in a
// scratch directory made current, with a key script, a fixed clock and a printer that keeps its
// jobs. The script holds keys, snapshots (the screen as shown at that point, kept under a name) and
// steps of the test (run when the script reaches them: delete a file, change a file's mode ...).
// When the script runs out, the program is asked to end as by SIGTERM: it ends through its exit
// routines (files closed) instead of waiting for a key that never comes.
//
// Golden screens live in tests/app/golden/<name>.txt (characters, cursor and attributes);
// KELVANO_UPDATE_GOLDEN=1 writes them instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program/kelvano_program.h"
#include "core/environment.h"
#include "platform/headless.h"
#include "platform/key_bindings.h"
#include "tests/core/scratch_directory.h"

namespace kelvano::testing {

using qvx::platform::PcKey;
using qvx::platform::kModAlt;
using qvx::platform::kModCtrl;
using qvx::platform::kModShift;

// The key script of a run.
class ProgramKeys : public qvx::platform::Keyboard {
 public:
  ProgramKeys(const qvx::platform::ScreenBuffer& screen, qvx::platform::Requests& requests)
      : screen_(screen), requests_(requests) {}

  // A key of the PC keyboard with modifiers (kModShift, kModCtrl, kModAlt).
  ProgramKeys& press(PcKey key, std::uint8_t mods = 0, char32_t ch = 0) {
    const std::optional<qvx::platform::KeyStroke> stroke = qvx::platform::bios_stroke({key, ch, mods});
    if (!stroke) throw std::logic_error("the keyboard gives no key word for this key");
    script_.push_back(Entry{*stroke, {}, {}});
    return *this;
  }
  // Characters typed.
  ProgramKeys& type(std::string_view text) {
    for (char c : text) press(PcKey::kChar, 0, static_cast<unsigned char>(c));
    return *this;
  }
  // The screen as shown when the program next waits for a key, kept as `name`.
  ProgramKeys& snapshot(std::string name) {
    script_.push_back(Entry{{}, std::move(name), {}});
    return *this;
  }
  // `step` run when the program next waits for a key, before it reads one.
  ProgramKeys& then(std::function<void()> step) {
    script_.push_back(Entry{{}, {}, std::move(step)});
    return *this;
  }

  std::optional<qvx::platform::KeyStroke> read_key(int) override {
    ++reads;
    while (!script_.empty()) {
      Entry entry = std::move(script_.front());
      script_.pop_front();
      if (entry.step) {
        entry.step();
      } else if (!entry.snapshot.empty()) {
        snapshots[entry.snapshot] = screen_;
      } else {
        shift_ = entry.stroke.shift_state;
        return entry.stroke;
      }
    }
    ran_out = true;
    requests_.end_signal.store(SIGTERM);
    return std::nullopt;
  }
  bool key_waiting() override { return !script_.empty() && script_.front().snapshot.empty() && !script_.front().step; }
  std::uint8_t shift_state() override { return shift_; }

  // Left of the script (keys, snapshots and steps not reached).
  std::size_t pending() const { return script_.size(); }

  std::map<std::string, qvx::platform::ScreenBuffer> snapshots;
  // True once the program waited for a key after the script's end.
  bool ran_out = false;
  int reads = 0;

 private:
  struct Entry {
    qvx::platform::KeyStroke stroke;
    std::string snapshot;
    std::function<void()> step;
  };
  const qvx::platform::ScreenBuffer& screen_;
  qvx::platform::Requests& requests_;
  std::deque<Entry> script_;
  std::uint8_t shift_ = 0;
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : current_(directory.path()) {
    settings.environment = &environment;
    settings.console = &console;
  }

  // Runs the program until it ends; answers its exit code.
  int run(std::vector<std::string> arguments = {}) {
    settings.arguments = std::move(arguments);
    return run_kelvano(platform, program, settings);
  }

  // The screen kept by snapshot `name`.
  const qvx::platform::ScreenBuffer& snapshot(const std::string& name) {
    const auto found = keys.snapshots.find(name);
    if (found == keys.snapshots.end()) throw std::logic_error("the script never reached snapshot " + name);
    return found->second;
  }
  // One row (1-based) of snapshot `name` as UTF-8 text.
  std::string row_text(const std::string& name, int row) {
    return qvx::platform::screen_row_text(snapshot(name), row - 1);
  }

  // Compares snapshot `name` with the golden screen of the same name.
  void expect_golden(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".txt");
    const std::string shown = qvx::platform::screen_dump(snapshot(name));
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << shown;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden screen " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), shown) << "golden screen " << name;
  }

  // The run's directory (current while the test runs), with the files the program made there.
  qvx::testing::ScratchDirectory directory;

 private:
  qvx::testing::CurrentDirectory current_;

 protected:
  // The program; program.stand_in(Proc::SHO_MAKE, ...) before run() replaces a procedure.
  KelvanoProgram program;
  qvx::MapEnvironment environment;
  std::ostringstream console;
  qvx::StartupSettings settings;
  qvx::platform::ScreenBuffer screen;
  qvx::platform::HeadlessDisplay display;
  qvx::platform::FixedClock clock;
  qvx::platform::Requests requests;
  // The printer: every report printed is one of its jobs.
  qvx::platform::MemoryPrinter printer;
  // The key script: keys.press(PcKey::kEnter).snapshot("main_menu").press(PcKey::kEsc) ...
  ProgramKeys keys{screen, requests};
  qvx::platform::Platform platform{screen, display, keys, clock, printer, requests};
};

}  // namespace kelvano::testing

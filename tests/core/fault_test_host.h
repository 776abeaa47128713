// A runtime over the headless platform with its dump file in a temporary directory of its own,
// for the tests of the error path and the core's windows.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "platform/headless.h"

namespace qvx::testing {

// BIOS key words of the keys the windows react to.
inline constexpr std::uint16_t kWordEsc = 0x011B;
inline constexpr std::uint16_t kWordEnter = 0x1C0D;
inline constexpr std::uint16_t kWordCtrlEnter = 0x1C0A;
inline constexpr std::uint16_t kWordCtrlQ = 0x1011;

class FaultTestHost {
 public:
  FaultTestHost() : directory_(make_directory()), runtime(host.platform()) {
    runtime.faults.dump_path = (directory_ / "QUORVEX.DMP").string();
    // No test waits for a key it has not scripted: a wait beyond the script fails, never hangs.
    script_key_codes({});
  }
  ~FaultTestHost() { std::filesystem::remove_all(directory_); }

  // The dump file's contents ("" when it does not exist).
  std::string dump() const {
    std::ifstream in(runtime.faults.dump_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The characters of screen row `row` (1-based) from `column` on, `count` of them.
  std::string screen_text(int row, int column, int count) const {
    std::string text;
    for (int c = column; c < column + count; ++c) {
      text += static_cast<char>(host.screen.at(row - 1, c - 1).character);
    }
    return text;
  }

  // Lets the windows read the headless platform keyboard itself.
  void use_platform_keyboard() { runtime.faults.key_source = nullptr; }

  // Installs a key source that hands out `codes` one by one and, at each wait, records the
  // screen; a wait beyond the script fails the test by throwing.
  void script_key_codes(std::vector<int> codes) {
    scripted_ = std::move(codes);
    runtime.faults.key_source = [this](Runtime& r) {
      screens_at_wait.push_back(r.platform.screen);
      if (scripted_.empty()) throw std::logic_error("a key was awaited beyond the script");
      const int code = scripted_.front();
      scripted_.erase(scripted_.begin());
      return KeyEvent{code < 0, code < 0 ? 0 : code};
    };
  }

  platform::HeadlessHost host;

 private:
  static std::filesystem::path make_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvano-faults-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }

  std::filesystem::path directory_;
  std::vector<int> scripted_;

 public:
  Runtime runtime;
  // The screen as it stood at each key wait of a scripted key source.
  std::vector<platform::ScreenBuffer> screens_at_wait;
};

// A key code of -1 in a script stands for a break request.
inline constexpr int kBreak = -1;

}  // namespace qvx::testing

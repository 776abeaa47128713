// Fuzz target: a help file's header, index and topic records under the help windows: the index
// read, every topic looked up and shown, its links followed and walked with a fixed key script.
// Whatever the file holds, help ends in one of its messages or its windows, never a crash or a
// hang.
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz_workspace.h"
#include "help/help_file.h"
#include "help/help_window.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "screen/screen_engine.h"

using namespace qvx;

namespace {

// The key words of Enter, Tab, Down, Right, Up, PgDn, PgUp, F1, Home, End, 'x', Esc, Esc.
constexpr std::uint16_t kScript[] = {0x1C0D, 0x0F09, 0x5000, 0x4D00, 0x4800, 0x5100, 0x4900,
                                     0x3B00, 0x4700, 0x4F00, 0x2D78, 0x011B, 0x011B};

// A keyboard that plays the script once and then ends the help window by throwing.
class ScriptKeys : public platform::Keyboard {
 public:
  struct Dry {};
  ScriptKeys() : keys_(std::begin(kScript), std::end(kScript)) {}
  std::optional<platform::KeyStroke> read_key(int) override {
    if (keys_.empty()) throw Dry{};
    const std::uint16_t word = keys_.front();
    keys_.pop_front();
    return platform::KeyStroke{word, 0};
  }
  bool key_waiting() override { return !keys_.empty(); }
  std::uint8_t shift_state() override { return 0; }

 private:
  std::deque<std::uint16_t> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static files::fuzzing::FuzzWorkspace workspace;
  const std::string path = workspace.path("FUZZ.HLP");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::HeadlessHost host;
  ScriptKeys keys;
  platform::Platform platform{host.screen, host.display, keys, host.clock, host.printer, host.requests};
  Runtime runtime(platform);
  runtime.faults.report_pause = false;
  runtime.faults.dump_path = "/dev/null";
  screen::help_name(runtime, path);
  screen::HelpState& state = screen::help_state(runtime);
  if (!screen::load_help_index(state, path)) return 0;
  // Each topic of the index (the first few of a long one), asked for at a field in mid-screen.
  const std::size_t topics = std::min<std::size_t>(state.index.size(), 8);
  for (std::size_t i = 0; i < topics; ++i) {
    const std::string topic = state.index[i].topic;
    try {
      screen::help_show(runtime, 12, 30, 10, topic);
    } catch (const ScriptKeys::Dry&) {
    } catch (const FatalError&) {
    }
  }
  return 0;
}

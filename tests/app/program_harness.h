// Whole-program runs on the headless platform: the program started as from the command line in a
// scratch directory made current, with a key script, a fixed clock and a printer that keeps its
// jobs. The script holds keys, snapshots (the screen as shown at that point, kept under a name) and
// steps of the test (run when the script reaches them: delete a file, change a file's mode ...).
// When the script runs out, the program is asked to end as by SIGTERM: it ends through its exit
// routines (files closed) instead of waiting for a key that never comes.
//
// run_as_user() runs the program without the super-user's rights (in a child process when the test
// runs as root), so that read-only files and directories refuse it as they refuse a user.
//
// Golden screens live in tests/app/golden/<name>.txt (characters, cursor and attributes);
// KELVANO_UPDATE_GOLDEN=1 writes them instead of comparing.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "core/runtime/environment.h"
#include "platform/headless.h"
#include "platform/key_bindings.h"
#include "tests/core/scratch_directory.h"
#include "tools/kelvano_db.h"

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

// One run of the program with everything it runs on: the program (program.stand_in(...) before
// run() replaces a procedure), the settings, the headless platform and the key script. A test can
// make a second one to start another copy of the program beside the first.
struct ProgramRun {
  ProgramRun() {
    settings.environment = &environment;
    settings.console = &console;
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Runs the program until it ends in the current directory; answers its exit code.
  int run(std::vector<std::string> arguments = {}) {
    settings.arguments = std::move(arguments);
    return run_kelvano(platform, program, settings);
  }

  KelvanoProgram program;
  qvx::MapEnvironment environment;
  // Where start-up failures are written.
  std::ostringstream console;
  // settings.set_up_engines runs after the program's own set-up (a hook of the file engine ...).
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

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : current_(directory.path()) {}

  // Runs the program until it ends; answers its exit code.
  int run(std::vector<std::string> arguments = {}) { return main_run.run(std::move(arguments)); }

  // run() without the super-user's rights: as root, the run happens in a child process under the
  // user "nobody", with the run's directory given mode `directory_mode`; the child hands back its
  // exit code, whether the script ran out, the beeps and the snapshots. Stand-ins and steps then
  // run in the child: what they check must show in the snapshots or the files.
  int run_as_user(std::vector<std::string> arguments = {}, mode_t directory_mode = 0777) {
    if (geteuid() != 0) return run(std::move(arguments));
    chmod(directory.path().c_str(), directory_mode);
    return run_in_child([this, &arguments] {
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return 254;
      return run(std::move(arguments));
    });
  }

  // Runs `body` (which runs the program) in a child process, as run_as_user does; answers the
  // exit code it returned, or 254 when the child ended without returning (killed, _exit).
  int run_in_child(const std::function<int()>& body) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      send_result(channel[1], body());
      _exit(0);
    }
    close(channel[1]);
    const int code = receive_result(channel[0]);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return code;
  }

  // What one run of the data tool answered.
  struct ToolRun {
    int code = 0;
    std::string out;
    std::string err;
  };

  // kelvano-db on the run's directory.
  ToolRun db(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {std::string("-d"), directory.path()});
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = db::run_kelvano_db(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // The bytes of the file `name` of the run's directory (empty when it does not exist).
  std::string file_bytes(const std::string& name) const {
    std::ifstream in(directory.file(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The screen kept by snapshot `name` (of the main run unless another is given).
  const qvx::platform::ScreenBuffer& snapshot(const std::string& name) { return snapshot_of(main_run, name); }
  static const qvx::platform::ScreenBuffer& snapshot_of(const ProgramRun& run, const std::string& name) {
    const auto found = run.keys.snapshots.find(name);
    if (found == run.keys.snapshots.end()) throw std::logic_error("the script never reached snapshot " + name);
    return found->second;
  }
  // One row (1-based) of snapshot `name` as UTF-8 text.
  std::string row_text(const std::string& name, int row) {
    return qvx::platform::screen_row_text(snapshot(name), row - 1);
  }
  // The whole of snapshot `name` as text (the golden screen's form).
  std::string screen_text(const std::string& name) { return qvx::platform::screen_dump(snapshot(name)); }

  // Compares snapshot `name` with the golden screen of the same name (or the one named `golden`).
  void expect_golden(const std::string& name, const std::string& golden = {}) {
    const std::string file = (golden.empty() ? name : golden) + ".txt";
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / file;
    const std::string shown = screen_text(name);
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << shown;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden screen " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), shown) << "golden screen " << file << " at snapshot " << name;
  }

  // The run's directory (current while the test runs), with the files the program made there.
  qvx::testing::ScratchDirectory directory;

 private:
  static constexpr uid_t kNobody = 65534;

  // The child's results on the pipe: exit code, ran_out, beeps, then each snapshot (name length,
  // name, screen).
  void send_result(int fd, int code) {
    auto put = [fd](const void* bytes, std::size_t size) { return write(fd, bytes, size) == static_cast<ssize_t>(size); };
    const int ran_out = keys.ran_out ? 1 : 0;
    put(&code, sizeof code);
    put(&ran_out, sizeof ran_out);
    put(&main_run.display.beeps, sizeof main_run.display.beeps);
    for (const auto& [name, cells] : keys.snapshots) {
      const std::size_t length = name.size();
      put(&length, sizeof length);
      put(name.data(), length);
      put(&cells, sizeof cells);
    }
    close(fd);
  }
  int receive_result(int fd) {
    auto get = [fd](void* bytes, std::size_t size) {
      std::size_t got = 0;
      while (got < size) {
        const ssize_t n = read(fd, static_cast<char*>(bytes) + got, size - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
      }
      return true;
    };
    int code = 254;
    int ran_out = 0;
    if (!get(&code, sizeof code) || !get(&ran_out, sizeof ran_out) ||
        !get(&main_run.display.beeps, sizeof main_run.display.beeps)) {
      return 254;
    }
    keys.ran_out = ran_out != 0;
    std::size_t length = 0;
    while (get(&length, sizeof length)) {
      std::string name(length, ' ');
      qvx::platform::ScreenBuffer cells;
      if (!get(name.data(), length) || !get(&cells, sizeof cells)) break;
      keys.snapshots[name] = cells;
    }
    return code;
  }

  qvx::testing::CurrentDirectory current_;

 protected:
  ProgramRun main_run;
  // The main run's parts under short names.
  KelvanoProgram& program = main_run.program;
  ProgramKeys& keys = main_run.keys;
  qvx::StartupSettings& settings = main_run.settings;
  qvx::platform::HeadlessDisplay& display = main_run.display;
  qvx::platform::MemoryPrinter& printer = main_run.printer;
  qvx::platform::ScreenBuffer& screen = main_run.screen;
};

}  // namespace kelvano::testing

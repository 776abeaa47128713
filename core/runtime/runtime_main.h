// From process start to the main module and back: the start-up sequence, the run of the main
// module from its descriptor, and the end through the exit routines on every kind of end.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/calls/module_descriptor.h"
#include "core/runtime/environment.h"
#include "platform/platform.h"

namespace qvx {

class Runtime;

// The operating system version the runtime reports (major x 256 + minor): 3.30, so that the
// sharing modes and the extended error information are in force.
inline constexpr std::uint16_t kDosVersionWord = 0x031E;

// Exit codes of the start-up failures and of a normal end.
inline constexpr int kNormalExitCode = 0;
inline constexpr int kStartupFailureExitCode = 255;

struct StartupSettings {
  // The program's arguments (argv[1] on); the command tail is rebuilt from them.
  std::vector<std::string> arguments;
  const Environment* environment = &process_environment();
  // Where the start-up failure messages go (standard output when not given). A caller that runs
  // a terminal session hands in a buffer and writes it out once the terminal is restored, so that
  // the message is not lost on the alternate screen.
  std::ostream* console = nullptr;
  // The set-up of the layers above the core (video, screen engine, file engine), run once the
  // options are in force; they register their own exit routines there.
  std::function<void(Runtime&)> set_up_engines;
};

// Runs the program: the start-up sequence, then the main module (again after each restart), then
// the exit routines. Answers the process exit code: 0 for a normal end, 255
// for a fatal error, a start-up failure or a termination signal, and the code of a program end
// the user chose (Program Stop screen, critical-error abort).
int runtime_main(platform::Platform& platform, const ModuleDescriptor& main_module, const StartupSettings& settings);

// The start-up sequence up to the run of the main module, on a runtime the caller made. Answers
// nothing when the program may go on, or the exit code of a start-up failure (its message is
// written to the console). The exit routines are registered either way.
std::optional<int> start_runtime(Runtime& runtime, const StartupSettings& settings);

// Runs the main module from its descriptor; whenever it ends (returns, fatal error, an end the user
// chose) while a restart target is set, the restart is prepared and the main module runs again
// from the restart point. Then the exit routines run and the exit code is answered.
int run_main_module(Runtime& runtime, const ModuleDescriptor& main_module);

}  // namespace qvx

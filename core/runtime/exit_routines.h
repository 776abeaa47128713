// The exit routines: what the runtime and its subsystems must undo or finish at the end of the
// program (close files, release the swap areas, restore the terminal settings). They run once, on
// every kind of end, the one registered last first.
#pragma once

#include <functional>
#include <vector>

namespace qvx {

class Runtime;

class ExitRoutines {
 public:
  using Routine = std::function<void(Runtime&)>;

  // Registers a routine; it runs before every routine registered earlier.
  void add(Routine routine);
  // Runs every registered routine once, the last registered first. A fatal error or program end
  // raised inside a routine stops only that routine; the rest still run.
  void run(Runtime& runtime);
  // True once run() has run.
  bool ran() const { return ran_; }

 private:
  std::vector<Routine> routines_;
  bool ran_ = false;
};

// The exit code of an end the program did not choose: a termination signal, as Ctrl-C.
inline constexpr int kAbnormalExitCode = 255;

// Ends the program through its exit path (exit code 255) when a termination signal (SIGTERM,
// SIGHUP) has arrived; does nothing otherwise. Long waits and loops call it.
void poll_end_signal(Runtime& runtime);

}  // namespace qvx

#include "core/runtime/exit_routines.h"

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"

namespace qvx {

void ExitRoutines::add(Routine routine) { routines_.push_back(std::move(routine)); }

void ExitRoutines::run(Runtime& runtime) {
  if (ran_) return;
  ran_ = true;
  while (!routines_.empty()) {
    Routine routine = std::move(routines_.back());
    routines_.pop_back();
    try {
      routine(runtime);
    } catch (const FatalError&) {
      // The program is already ending; what the routine could not finish is lost, the rest is not.
    }
  }
}

void poll_end_signal(Runtime& runtime) {
  if (runtime.platform.requests.end_signal.load() != 0) {
    end_program(runtime, runtime.error_code, kAbnormalExitCode);
  }
}

}  // namespace qvx

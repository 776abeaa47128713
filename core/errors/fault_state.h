// The state of the error path and the core's windows: the report window's text, the switches the
// start-up options set for them, and the hooks the layers above install.
#pragma once

#include <functional>
#include <string>

#include "core/errors/diagnostics.h"
#include "core/errors/key_wait.h"
#include "core/errors/report_window.h"

namespace qvx {

class Runtime;

struct FaultState {
  // True once a fatal error is being reported.
  bool fatal_in_progress = false;
  // True while a fatal report is being shown and written.
  bool reporting_fatal = false;
  // Option S: the report window pauses after every eighth line.
  bool report_pause = true;
  // Option C: the Program Stop screen is not shown (the program simply continues).
  bool stop_screen_off = false;
  // Option M: a floating-point exception is a fatal error 26 instead of a 0.0 result.
  bool floating_point_fatal = false;
  // The operating system version the runtime reports (the start-up sequence fixes it).
  int dos_major = 3;
  int dos_minor = 30;
  // The critical-error window's answer letters for abort, retry, ignore and fail, in that order
  // (from the national table).
  std::string critical_answers = "ARIF";
  // The dump file; relative names are in the current directory.
  std::string dump_path = "QUORVEX.DMP";

  ReportWindow report_window;
  DiagnosticSources diagnostics;

  // Installed by the screen engine: its keyboard wait (see key_wait.h).
  KeySource key_source;
  // Installed by the screen engine: wakes a blanked screen.
  std::function<void(Runtime&)> wake_screen;
};

}  // namespace qvx

/*
 * Checks the list of routines run at the program's end and the end signal that leads there.
 * Routines run in reverse order of registration, a second run does nothing, and an exception that
 * ends one routine does not keep the others from their turn.
 */
#include "core/runtime/exit_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "platform/headless.h"

namespace qvx {
namespace {

TEST(ExitRoutines, RunLastRegisteredFirstAndOnlyOnce) {
  platform::HeadlessHost host;
  Runtime runtime(host.platform());
  std::string order;
  runtime.exit_routines.add([&](Runtime&) { order += "1"; });
  runtime.exit_routines.add([&](Runtime&) { order += "2"; });
  runtime.exit_routines.add([&](Runtime&) { order += "3"; });
  EXPECT_FALSE(runtime.exit_routines.ran());
  runtime.exit_routines.run(runtime);
  EXPECT_EQ(order, "321");
  EXPECT_TRUE(runtime.exit_routines.ran());
  runtime.exit_routines.run(runtime);
  EXPECT_EQ(order, "321");
}

TEST(ExitRoutines, AFailingRoutineDoesNotStopTheOthers) {
  platform::HeadlessHost host;
  Runtime runtime(host.platform());
  std::string order;
  runtime.exit_routines.add([&](Runtime&) { order += "a"; });
  runtime.exit_routines.add([&](Runtime& r) {
    order += "b";
    raise_fatal_error(r, "ERROR IN CLOSE", 1014);
  });
  runtime.exit_routines.add([&](Runtime& r) {
    order += "c";
    end_program(r, 70, 0);
  });
  // Routine b raises a fatal error inside the run. The path that can't be written, the pause
  // switched off and the key source answering Enter keep its report from leaving a dump or waiting
  // for a key.
  runtime.faults.dump_path = "/nonexistent-directory/QUORVEX.DMP";
  runtime.faults.report_pause = false;
  runtime.faults.key_source = [](Runtime&) { return KeyEvent{false, kKeyEnter}; };
  runtime.exit_routines.run(runtime);
  EXPECT_EQ(order, "cba");
}

TEST(ExitRoutines, EndSignalEndsTheProgramWith255) {
  platform::HeadlessHost host;
  Runtime runtime(host.platform());
  // Without a pending signal the poll must return, so it can be called at will.
  EXPECT_NO_THROW(poll_end_signal(runtime));
  host.requests.end_signal = 15;
  try {
    poll_end_signal(runtime);
    FAIL() << "the signal did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code(), 255);
  }
}

}  // namespace
}  // namespace qvx

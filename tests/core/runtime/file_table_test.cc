/*
 * Checks that the limit on open files is raised to 255 and later put back, and that a limit
 * already high enough is left alone. Tests that lower the limit do so in a forked child and report
 * through its exit status.
 */
#include "core/runtime/file_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvx {
namespace {

rlimit current_limit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit;
}

// Runs `body` in a child process, so that lowering the hard limit does not touch the test process;
// answers the child's exit status.
template <class Body>
int in_child(Body body) {
  pid_t child = fork();
  // _exit skips the exit handlers and buffers inherited from the test process.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileTable, LowLimitIsRaisedTo255AndPutBack) {
  // Each step has its own code, so a failing status names the step.
  int status = in_child([] {
    rlimit low = current_limit();
    low.rlim_cur = 20;
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return 10;
    FileTable table;
    if (!table.enlarge()) return 11;
    if (current_limit().rlim_cur != 255) return 12;
    if (!table.restore()) return 13;
    if (current_limit().rlim_cur != 20) return 14;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

TEST(FileTable, HighEnoughLimitStaysAsItIs) {
  rlimit before = current_limit();
  if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < 255) GTEST_SKIP() << "the test process has a low limit";
  FileTable table;
  EXPECT_TRUE(table.enlarge());
  EXPECT_EQ(current_limit().rlim_cur, before.rlim_cur);
  EXPECT_TRUE(table.restore());
  EXPECT_EQ(current_limit().rlim_cur, before.rlim_cur);
}

TEST(FileTable, HardLimitBelow255CannotBeEnlarged) {
  int status = in_child([] {
    // The soft limit can't pass the hard limit of 100, so 255 is out of reach; restore still
    // succeeds with nothing to undo.
    rlimit low{20, 100};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return 10;
    FileTable table;
    if (table.enlarge()) return 11;
    if (current_limit().rlim_cur != 20) return 12;
    return table.restore() ? 0 : 13;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace qvx

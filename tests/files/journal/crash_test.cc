// A child process adds records one after the other, reporting each ADD that returned, and after
// every other ADD changes two key fields of an earlier record with a PUT; it is killed at a random
// moment. Afterwards OPEN (or OPEN with 46 and BUILD) gives a file holding every reported record,
// with every key agreeing with the records: no entry is left under a value a PUT changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

#include "files/keys/key_build.h"
#include "files/keys/key_tree_check.h"
#include "files/keys/node_access.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "tests/files/declared_file_fixture.h"

namespace qvx::files::testing {
namespace {

constexpr int kMake = 0;
constexpr int kSerial = 2;
constexpr int kAssigned = 7;
constexpr int kSerBy = 9;

class Crash : public DeclaredFileFixture {
 protected:
  Crash() {
    radio = declare(kRadioShape);
    finish();
  }

  // The child: opens the file and adds records from `first` on, writing each serial number whose
  // ADD returned to `report`, and changes the assignment and repair shop of an earlier record of
  // its own after every other ADD. Never returns.
  [[noreturn]] void add_until_killed(int report, int first, std::uint32_t seed) {
    std::mt19937 random(seed);
    platform::HeadlessHost child_host;
    Runtime child{child_host.platform()};
    child.faults.report_pause = false;
    child.faults.dump_path = path("CHILD.DMP");
    define_into(child);
    try {
      op_open(child, radio.file);
      if (child.error_code != 0) _exit(2);
      for (int serial = first;; ++serial) {
        set_field(radio, kMake, "MAKE" + std::to_string(serial % 7));
        set_field(radio, kSerial, std::to_string(serial));
        op_add(child, radio.file);
        if (child.error_code != 0) _exit(3);
        if (write(report, &serial, sizeof serial) != sizeof serial) _exit(4);
        if (serial % 2 == 0) {
          set_field(radio, kSerial, std::to_string(first + static_cast<int>(random() % static_cast<unsigned>(serial - first + 1))));
          op_get(child, radio.file, radio.keys[1]);
          if (child.error_code != 0) _exit(6);
          set_field(radio, kAssigned, "A" + std::to_string(random() % 9));
          set_field(radio, kSerBy, "SHOP" + std::to_string(random() % 6));
          op_put(child, radio.file);
          if (child.error_code != 0) _exit(7);
        }
      }
    } catch (...) {
      _exit(5);
    }
  }

  // Every live record is in every key once, under its value, and every key entry names a live
  // record.
  void expect_keys_agree() {
    FileControlBlock& file = declared_file(radio).file;
    std::uint32_t live = file.slots - file.deleted;
    for (std::size_t k = 0; k < 5; ++k) {
      KeyControlBlock& key = key_block(radio, k);
      std::vector<std::string> problems = check_key_tree(runtime, key);
      EXPECT_EQ(key.entries, live) << k;
      std::vector<std::uint32_t> records = records_in_key_order(radio, k, problems);
      std::sort(records.begin(), records.end());
      EXPECT_EQ(std::adjacent_find(records.begin(), records.end()), records.end()) << "a record twice in key " << k;
      EXPECT_EQ(records.size(), live) << k;
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
  }

  DeclaredShape radio;
};

TEST_F(Crash, EveryReturnedStatementSurvivesAKillAndNoEntryKeepsAnOldValue) {
  op_create(runtime, radio.file);
  ASSERT_EQ(runtime.error_code, 0);
  ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  std::mt19937 random(99);
  std::set<int> acknowledged;
  int next_serial = 1;
  for (int round = 0; round < 12; ++round) {
    // The child starts single-threaded: the parent's flush helpers end before the fork.
    file_engine(runtime).flush_pool.reset();
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      add_until_killed(pipe_ends[1], next_serial, static_cast<std::uint32_t>(random()));
    }
    close(pipe_ends[1]);
    usleep(static_cast<useconds_t>(20000 + random() % 150000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
    int serial = 0;
    while (read(pipe_ends[0], &serial, sizeof serial) == sizeof serial) {
      acknowledged.insert(serial);
      next_serial = std::max(next_serial, serial + 1);
    }
    close(pipe_ends[0]);
    next_serial += 1000;  // a record added but not acknowledged may hold the next number

    op_open(runtime, radio.file);
    if (runtime.error_code == 46) {
      op_build(runtime, radio.file);
      EXPECT_TRUE(runtime.error_code == 0 || runtime.error_code == 40) << runtime.error_code;
    } else {
      ASSERT_EQ(runtime.error_code, 0) << "round " << round;
    }
    for (int acked : acknowledged) {
      set_field(radio, kSerial, std::to_string(acked));
      op_get(runtime, radio.file, radio.keys[1]);
      ASSERT_EQ(runtime.error_code, 0) << "record " << acked << " lost in round " << round;
      EXPECT_EQ(field(radio, kMake), "MAKE" + std::to_string(acked % 7));
    }
    expect_keys_agree();
    ASSERT_EQ(close_file(runtime, declared_file(radio)), 0);
  }
  EXPECT_GT(acknowledged.size(), 0u);
}

}  // namespace
}  // namespace qvx::files::testing

// The value test runtime with the error path kept inside the test: the dump file goes to a scratch
// directory and the report window does not wait for keys.
#pragma once

#include "tests/core/scratch_directory.h"
#include "tests/core/value_test_support.h"

namespace qvx::testing {

class OperationsTest : public ValueTest {
 protected:
  OperationsTest() {
    runtime.faults.dump_path = scratch.file("QUORVEX.DMP");
    runtime.faults.report_pause = false;
  }

  // The long, real and string stack tops, popped.
  std::int32_t pop_long() { return runtime.stacks.pop_long(); }
  double pop_real() { return runtime.stacks.pop_real(); }
  std::string pop_string() { return std::string(runtime.stacks.pop_string()); }

  ScratchDirectory scratch;
};

}  // namespace qvx::testing

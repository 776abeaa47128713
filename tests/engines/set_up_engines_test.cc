// The one set-up call: after it every engine's hooks are in place, the keyboard wait follows the
// options in force, and the file engine collates key values as the national table sorts strings.
#include "engines/set_up_engines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/runtime/runtime.h"
#include "core/values/national_table.h"
#include "entry/accept_state.h"
#include "files/engine/file_engine.h"
#include "files/keys/key_value.h"
#include "platform/headless.h"
#include "screen/screen_hooks.h"

namespace qvx {
namespace {

class SetUpEnginesTest : public ::testing::Test {
 protected:
  // Declared before the runtime, which is built from its platform: members are constructed in this
  // order and destroyed in reverse, so the host outlives the runtime.
  platform::HeadlessHost host;
  Runtime runtime{host.platform()};
};

TEST_F(SetUpEnginesTest, EveryEngineIsInPlace) {
  set_up_engines(runtime);
  EXPECT_TRUE(runtime.faults.diagnostics.open_files) << "the file engine lists open files in the dump";
  // The cast checks the concrete type, so hooks of another class fail here just as a null pointer
  // does.
  EXPECT_NE(dynamic_cast<screen::ScreenHooks*>(runtime.value_hooks.get()), nullptr) << "pictures reach the screen";
  EXPECT_TRUE(runtime.calls.hooks.close_all_screens) << "the screen engine closes screens at a restart";
  EXPECT_TRUE(runtime.faults.key_source) << "the core's windows read keys through the keyboard wait";
  const screen::EntryState& entry = screen::entry_state(runtime);
  EXPECT_TRUE(entry.menu_editor);
  EXPECT_TRUE(entry.point_editor);
  EXPECT_TRUE(entry.show_help);
  EXPECT_FALSE(files::file_engine(runtime).collating_table) << "the compiled-in table collates nothing";
}

TEST_F(SetUpEnginesTest, TheKeyboardWaitStartsFromTheOptionsInForce) {
  // Both options change before the call, because set-up is what carries them into the entry state;
  // the test then reads them back from there.
  runtime.options.insert_mode = false;
  runtime.options.tones = false;
  set_up_engines(runtime);
  EXPECT_FALSE(screen::entry_state(runtime).insert_mode);
  EXPECT_FALSE(screen::entry_state(runtime).beeps_on);
}

// "AB" and "BA" as values of a string key, in the order of their key bytes.
bool ab_sorts_before_ba(Runtime& runtime) {
  // One string field spans both bytes, so the order of the two values rests on how the characters
  // collate, 'A' against 'B' first.
  const files::KeyDefinition key{0, {{files::FieldType::kString, 0, 2}}};
  const std::array<std::uint8_t, 2> ab{'A', 'B'};
  const std::array<std::uint8_t, 2> ba{'B', 'A'};
  std::vector<std::uint8_t> ab_value;
  std::vector<std::uint8_t> ba_value;
  files::build_key_value(runtime, key, ab, ab_value);
  files::build_key_value(runtime, key, ba, ba_value);
  // A negative result means the first value sorts earlier; equal values would give false as well.
  return files::compare_key_values(ab_value, ba_value) < 0;
}

TEST_F(SetUpEnginesTest, KeyValuesCollateAsTheNationalTableSortsStrings) {
  set_up_engines(runtime);
  EXPECT_TRUE(ab_sorts_before_ba(runtime)) << "the compiled-in table keeps the byte order";

  // A second runtime on the same host keeps the reversed table away from the fixture's runtime,
  // which has already been set up with the compiled-in one.
  Runtime reversed_runtime{host.platform()};
  std::array<std::uint8_t, kNationalTableSize> bytes = reversed_runtime.national_table.bytes();
  // Each byte gets the weight 255 minus itself: 'A' (65) becomes 190 and 'B' (66) becomes 189, so
  // "BA" now sorts before "AB".
  for (int byte = 0; byte < 256; ++byte) bytes[byte] = static_cast<std::uint8_t>(255 - byte);
  reversed_runtime.national_table.replace(bytes);
  // The table is replaced before this call, so set-up finds the reversed sequence when it prepares
  // the file engine's collation.
  set_up_engines(reversed_runtime);
  EXPECT_FALSE(ab_sorts_before_ba(reversed_runtime)) << "a loaded table reversing the sequence reverses keys";
}

}  // namespace
}  // namespace qvx

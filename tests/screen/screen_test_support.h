// A runtime over the headless platform with the screen engine installed, a procedure's blocks (the
// current context) and the global blocks, builders for both, and golden screens: the headless dump
// compared with golden/<name>.txt beside the test that asks (tests/screen/golden, tests/list/golden,
// ...; KELVANO_UPDATE_GOLDEN=1 rewrites the file instead).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <sstream>
#include <string>

#include "core/calls/declaration_builder.h"
#include "core/errors/key_wait.h"
#include "core/runtime/runtime.h"
#include "platform/headless.h"
#include "screen/screen_builder.h"
#include "screen/screen_engine.h"
#include "tests/core/scratch_directory.h"

namespace qvx::testing {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    // Open screens point into the blocks, which never move while a program runs; tests that add
    // constants after an OPEN rely on the room reserved here.
    declarations.bytes.reserve(1 << 16);
    data.bytes.reserve(1 << 16);
    runtime.contexts.global = ModuleContext{&global_declarations, &global_data};
    runtime.contexts.current = ModuleContext{&declarations, &data};
    runtime.faults.dump_path = scratch.file("QUORVEX.DMP");
    runtime.faults.report_pause = false;
    runtime.faults.key_source = [](Runtime&) { return KeyEvent{false, kKeyEnter}; };
    screen::install_screen_engine(runtime);
  }

  screen::ScreenEngine& engine() { return screen::screen_engine(runtime); }
  platform::ScreenBuffer& cells() { return host.screen; }

  // Fills every row with a pattern of letters in a colour of its own, so that what a screen keeps,
  // captures or restores can be seen.
  void fill_pattern() {
    for (int row = 0; row < platform::kScreenRows; ++row) {
      for (int column = 0; column < platform::kScreenColumns; ++column) {
        host.screen.at(row, column) = platform::Cell{static_cast<std::uint8_t>('a' + (row + column) % 26),
                                                     static_cast<std::uint8_t>(0x02 + row % 5)};
      }
    }
  }

  // The characters of `count` cells from (row, column), 1-based.
  std::string text_at(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(host.screen.at(row - 1, column - 1 + i).character));
    return text;
  }
  std::uint8_t attribute_at(int row, int column) { return host.screen.at(row - 1, column - 1).attribute; }

  // Compares the screen with the golden screen `name` of the folder of the calling test.
  void expect_golden(const std::string& name, std::source_location caller = std::source_location::current()) {
    const std::filesystem::path folder = std::filesystem::path(caller.file_name()).parent_path();
    const std::filesystem::path path = folder / "golden" / (name + ".txt");
    const std::string shown = platform::screen_dump(host.screen);
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << shown;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden screen " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), shown) << "golden screen " << name;
  }

  ScratchDirectory scratch;
  platform::HeadlessHost host;
  Runtime runtime{host.platform()};
  DeclarationBlock global_declarations;
  DataBlock global_data;
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder global{global_declarations, global_data, true};
  DeclarationBuilder local{declarations, data, false};
  screen::ScreenBuilder screens{local};
};

}  // namespace qvx::testing

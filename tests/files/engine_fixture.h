// A runtime over the headless platform with its own temporary directory, and helpers that create and
// open engine files in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "files/engine/file_engine.h"
#include "files/keys/key_control_block.h"
#include "files/keys/key_file.h"
#include "platform/dos_file.h"
#include "platform/headless.h"

namespace qvx::files::testing {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvano-files-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    // Fatal errors are reported without waiting for a key, into a dump file of the test's own.
    runtime.faults.report_pause = false;
    runtime.faults.dump_path = path("QUORVEX.DMP");
  }
  ~EngineFixture() override {
    file_engine(runtime).registry.close_all();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

  // Opens an existing file for reading and writing and registers it; returns its handle.
  int open_registered(const std::string& file_path) {
    platform::DosFile file;
    platform::DosStatus status =
        platform::DosFile::open(file_path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyWrite, file);
    EXPECT_TRUE(status) << file_path << " error " << status.error;
    return file_engine(runtime).registry.enter(file_path, file, -1);
  }

  // Creates a new key file for `definition` and opens it into `key`.
  void create_key(const std::string& name, const KeyDefinition& definition, KeyControlBlock& key) {
    ASSERT_TRUE(create_key_file(path(name), definition));
    key.definition = definition;
    key.declared_flags = definition.flags;
    key.handle = open_registered(path(name));
    ASSERT_EQ(load_key_file(runtime, key), 0);
  }

  platform::HeadlessHost host;
  Runtime runtime{host.platform()};

 private:
  std::string directory_;
};

// Runs `action`, which must end in a fatal error, and returns that error's code (0 when none came).
template <class Action>
int fatal_code_of(Action action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error.code();
  }
  return 0;
}

// A key of one string component of `length` bytes at offset 0.
inline KeyDefinition string_key(std::uint16_t length, std::uint8_t flags) {
  KeyDefinition key;
  key.flags = flags;
  key.components.push_back({FieldType::kString, 0, length});
  return key;
}

}  // namespace qvx::files::testing

// What the fuzz targets share: a temporary directory for the file under test, and a fresh runtime
// over the headless platform for every input, whose fatal errors report without waiting for a key.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "files/engine/file_engine.h"
#include "platform/dos_file.h"
#include "platform/headless.h"

namespace qvx::files::fuzzing {

class FuzzWorkspace {
 public:
  FuzzWorkspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvano-fuzz-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
  }
  ~FuzzWorkspace() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

  // A fresh runtime for one input.
  std::unique_ptr<Runtime> fresh_runtime() {
    auto runtime = std::make_unique<Runtime>(host_.platform());
    runtime->faults.report_pause = false;
    runtime->faults.dump_path = "/dev/null";
    return runtime;
  }

  // Writes `bytes` as file `name` and registers it open in `runtime`; returns its handle (0 on failure).
  int place(Runtime& runtime, const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    platform::DosFile file;
    if (!platform::DosFile::create(path(name), file)) return 0;
    if (size > 0 && !file.write_at(0, bytes, size)) return 0;
    return file_engine(runtime).registry.enter(path(name), file, -1);
  }

 private:
  std::string directory_;
  platform::HeadlessHost host_;
};

}  // namespace qvx::files::fuzzing

/*
 * Appends text to the dump file, opening and closing it on each call so that nothing stays open
 * between reports.
 */
#include "core/errors/dump_file.h"

#include <cstdint>

#include "core/runtime/runtime.h"
#include "platform/dos_file.h"

namespace qvx {

void append_to_dump(Runtime& runtime, std::string_view text) {
  const std::string& path = runtime.faults.dump_path;
  platform::DosFile file;
  platform::DosStatus status = platform::DosFile::open(path, platform::AccessMode::kWrite,
                                                       platform::ShareMode::kDenyNone, file);
  // Just a missing file is created; other open errors end the call with nothing written.
  if (status.error == platform::kDosFileNotFound) {
    status = platform::DosFile::create(path, file, platform::ShareMode::kDenyNone);
  }
  if (!status) return;
  std::uint64_t end = 0;
  // The size is the offset after the last byte, so earlier reports are kept.
  if (file.size(end)) file.write_at(end, text.data(), text.size());
  file.close();
}

}  // namespace qvx

/*
 * Decides the access and share modes files are opened with, and supplies the pause between
 * attempts. The two open functions try the preferred mode first and fall back to a weaker one,
 * reporting success if either works.
 */
#include "files/sharing.h"

#include "core/stop_screen.h"

namespace qvx::files {

namespace {
constexpr int kWaitMilliseconds = 1000;  // 18 clock ticks
}  // namespace

platform::AccessMode access_of(const FileControlBlock& file) {
  return is_read_only(file) ? platform::AccessMode::kRead : platform::AccessMode::kReadWrite;
}

platform::ShareMode share_of(const FileControlBlock& file) {
  // The top bit is masked off before the comparison, so both 0x04 and 0x84 give kDenyNone.
  return (file.open_state & 0x7F) == 4 ? platform::ShareMode::kDenyNone : platform::ShareMode::kDenyWrite;
}

platform::DosStatus open_data_file(const std::string& path, bool shared, platform::DosFile& file, bool& read_only) {
  platform::ShareMode share = shared ? platform::ShareMode::kDenyNone : platform::ShareMode::kDenyWrite;
  read_only = false;
  platform::DosStatus status = platform::DosFile::open(path, platform::AccessMode::kReadWrite, share, file);
  if (status) return status;
  // Any failure of the read-write open leads here. When this fails as well, the first status is
  // returned, not this one.
  if (platform::DosFile::open(path, platform::AccessMode::kRead, share, file)) {
    read_only = true;
    return {};
  }
  return status;
}

platform::DosStatus open_transaction_file(const std::string& path, platform::DosFile& file) {
  platform::DosStatus status =
      platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyWrite, file);
  if (status) return status;
  // Here the status of the second attempt is the one reported.
  return platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyNone, file);
}

void wait_a_second(Runtime& runtime) {
  poll_break(runtime);
  runtime.platform.clock.sleep_ms(kWaitMilliseconds);
}

}  // namespace qvx::files

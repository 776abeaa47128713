/*
 * Settles the access and sharing modes for opening files and keeps the control block of a shared
 * file in step with the header on disk. refresh_shared_file runs before the data is used or
 * changed, and end_shared_change after a change made under its lock. Both return at once unless
 * the low seven bits of open_state are 4.
 */
#include "files/opening/sharing.h"

#include "core/errors/stop_screen.h"
#include "files/keys/key_file.h"
#include "files/opening/header_lock.h"
#include "files/records/declared_file.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {
constexpr int kWaitMilliseconds = 1000;  // 18 clock ticks
}  // namespace

platform::AccessMode access_of(const FileControlBlock& file) {
  return is_read_only(file) ? platform::AccessMode::kRead : platform::AccessMode::kReadWrite;
}

// Bit 7 of open_state is masked off, so 0x04 and 0x84 both give deny-none.
platform::ShareMode share_of(const FileControlBlock& file) {
  return (file.open_state & 0x7F) == 4 ? platform::ShareMode::kDenyNone : platform::ShareMode::kDenyWrite;
}

platform::DosStatus open_data_file(const std::string& path, bool shared, bool for_reading, platform::DosFile& file,
                                   bool& read_only) {
  platform::ShareMode share = shared ? platform::ShareMode::kDenyNone : platform::ShareMode::kDenyWrite;
  read_only = for_reading;
  if (for_reading) return platform::DosFile::open(path, platform::AccessMode::kRead, share, file);
  platform::DosStatus status = platform::DosFile::open(path, platform::AccessMode::kReadWrite, share, file);
  if (status) return status;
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
  // Unlike open_data_file, this answers with the status of the second attempt.
  return platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyNone, file);
}

void refresh_shared_file(Runtime& runtime, DeclaredFile& declared, bool lock) {
  FileControlBlock& file = declared.file;
  if ((file.open_state & 0x7F) != 4) return;
  HeaderRead read;
  while (true) {
    if (lock) take_header_lock(runtime, file);
    read = read_header_once(runtime, file);
    if (!read.busy) break;
    // The lock is dropped before the sleep, so that the program keeping the header busy is not
    // held up by it in turn.
    release_header_lock(runtime, file);
    wait_a_second(runtime);
  }
  DeclaredFile::SeenHeader seen{change_stamp(read.header.change_time, read.header.change_date), read.header.slots,
                                 read.header.deleted, read.header.free_head};
  // An unchanged header returns here with the lock still held when `lock` is set, so the caller
  // must finish with end_shared_change.
  if (seen == declared.seen) return;
  declared.seen = seen;
  file.seen_stamp = seen.stamp;
  apply_header(file, read.header);
  file.cache_copy.clear();
  file.cache_count = file.cache_first = file.cache_last = 0;
  file.status |= POS_KEY_REFIND;
  for (auto& key : declared.keys) {
    if (key->open != 0 && load_key_file(runtime, *key) != 0) raise_file_error(runtime, key->handle, kInvalidKeyFile);
  }
}

void end_shared_change(Runtime& runtime, DeclaredFile& declared) {
  FileControlBlock& file = declared.file;
  if ((file.open_state & 0x7F) != 4) return;
  // This program's own change is noted as seen before the lock goes, so that the next refresh does
  // not take it for another program's and drop the record copy.
  file.seen_stamp = change_stamp(file.change_time, file.change_date);
  declared.seen = {file.seen_stamp, file.slots, file.deleted, file.free_head};
  release_header_lock(runtime, file);
}

void wait_a_second(Runtime& runtime) {
  poll_break(runtime);
  runtime.platform.clock.sleep_ms(kWaitMilliseconds);
}

}  // namespace qvx::files

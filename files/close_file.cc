/*
 * Closes a declared data file together with its key files and memo file. close_file first does the
 * work that still needs open handles: the held record, the header, the flush and the header lock.
 * Only then does close_open_parts close the handles and reset the control block. close_all_files
 * runs the same path over each declared file that is open.
 */
#include "files/close_file.h"

#include "core/fatal_error.h"
#include "files/cache.h"
#include "files/file_engine.h"
#include "files/file_header.h"
#include "files/header_lock.h"
#include "files/key_file.h"
#include "files/logged_write.h"
#include "files/open_file.h"
#include "files/record_slot.h"

namespace qvx::files {

namespace {
constexpr const char* kCloseText = "ERROR IN CLOSE";
}  // namespace

void close_open_parts(Runtime& runtime, DeclaredFile& declared) {
  FileControlBlock& file = declared.file;
  OpenFileRegistry& registry = file_engine(runtime).registry;
  for (auto& key : declared.keys) close_key_file(runtime, *key);
  if (declared.memo && declared.memo->handle != 0) {
    registry.remove_and_close(declared.memo->handle);
    declared.memo->handle = 0;
  }
  if (file.handle != 0) {
    file.header_lock = 0;
    registry.remove_and_close(file.handle);
  }
  file.handle = 0;
  file.open_state = 0;
  file.order = kNoOrder;
  file.cache_count = file.cache_first = file.cache_last = 0;
  file.cache_copy.clear();
}

int close_file(Runtime& runtime, DeclaredFile& declared) {
  FileControlBlock& file = declared.file;
  // Read before the next line clears the bit, because the header step below still depends on it;
  // the bit is cleared even when the file turns out not to be open.
  bool own_log = (file.status & POS_OWN_LOG_BIT) != 0;
  file.status &= ~std::uint32_t{POS_OWN_LOG_BIT};
  if (file.open_state == 0) return kFileNotOpen;
  release_file_cache(file);
  if (!is_read_only(file)) {
    if ((file.status & (POS_HOLDING | POS_CURRENT)) == (POS_HOLDING | POS_CURRENT)) {
      clear_held(runtime, file, file.current_record);
    }
    if (own_log) {
      file.attributes = static_cast<std::uint16_t>(file.attributes & ~ATTR_LOG_PENDING);
      write_header(runtime, file);
    }
  }
  file.status &= ~std::uint32_t{POS_HOLDING};
  if (file_engine(runtime).registry.find(file.handle) == nullptr) raise_fatal_error(runtime, kCloseText, kInternalNotRegistered);
  // Must come before the handles are closed: flush_handle drops a handle the registry no longer
  // knows without forcing it to disk. It flushes the touched files of the whole runtime, not just
  // this one's.
  flush_touched_files(runtime);
  release_header_lock(runtime, file);
  close_open_parts(runtime, declared);
  return 0;
}

void close_all_files(Runtime& runtime) {
  for (auto& [record, declared] : file_engine(runtime).declared.all()) {
    if (declared->file.open_state != 0) close_file(runtime, *declared);
  }
}

}  // namespace qvx::files

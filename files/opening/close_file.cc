/*
 * Takes an open file set down in a fixed order: shared state on disk is put right first, touched
 * files are flushed, the header lock is released, and only then do the handles go. close_file runs
 * that whole order, while close_open_parts does just the last step and so also serves an open that
 * failed halfway. The rest reports the open handles for diagnostics and hooks both jobs into the
 * runtime.
 */
#include "files/opening/close_file.h"

#include <algorithm>
#include <vector>

#include "core/errors/diagnostics.h"
#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/logged_write.h"
#include "files/journal/journal.h"
#include "files/keys/key_file.h"
#include "files/opening/header_lock.h"
#include "files/opening/open_file.h"
#include "files/records/cache.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"

namespace qvx::files {

namespace {
constexpr const char* kCloseText = "ERROR IN CLOSE";
}  // namespace

void close_open_parts(Runtime& runtime, DeclaredFile& declared) {
  FileControlBlock& file = declared.file;
  OpenFileRegistry& registry = file_engine(runtime).registry;
  // The journal is looked up by the data file's handle, so it goes before that handle is closed
  // and zeroed.
  remove_journal(runtime, file.handle);
  for (auto& key : declared.keys) close_key_file(runtime, *key);
  if (declared.memo && declared.memo->handle != 0) {
    registry.remove_and_close(declared.memo->handle);
    declared.memo->handle = 0;
  }
  if (file.handle != 0) {
    // Cleared together with the handle, so that a later release_header_lock finds nothing to
    // release.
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
  // Kept in a local because the bit is cleared on the next line, before the test that decides
  // whether the header is rewritten.
  bool own_log = (file.status & POS_OWN_LOG_BIT) != 0;
  file.status &= ~std::uint32_t{POS_OWN_LOG_BIT};
  if (file.open_state == 0) return kFileNotOpen;
  release_file_cache(file);
  // A file opened read-only skips both steps below.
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
  // Must come before the handles are closed: flush_handle drops an unregistered handle from the
  // set without flushing it.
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

namespace {

std::vector<OpenFileLine> open_file_lines(Runtime& runtime) {
  FileEngine& engine = file_engine(runtime);
  std::vector<OpenFileLine> lines;
  auto line = [&](int handle, const char* type) {
    OpenFileLine entry;
    entry.handle = handle;
    entry.type = type;
    entry.name = engine.registry.path_of(handle);
    lines.push_back(entry);
    // The pointer is good only until the next push_back, so the caller fills in the data file's
    // flags before it adds the memo and key lines.
    return &lines.back();
  };
  for (auto& [record, declared] : engine.declared.all()) {
    const FileControlBlock& file = declared->file;
    if (file.open_state == 0 || file.handle == 0) continue;
    OpenFileLine* data = line(file.handle, "FILE");
    // The mask drops the read-only bit 0x80: an open state of 0x84 gives 4 and shows S, 0x81 gives
    // 1 and shows O.
    data->state = (file.open_state & 0x7F) == 4 ? 'S' : 'O';
    data->pending = (file.attributes & ATTR_LOG_PENDING) != 0 ? 'L' : ' ';
    data->read_only = is_read_only(file) ? 'R' : ' ';
    if (declared->memo && declared->memo->handle != 0) line(declared->memo->handle, "MEMO");
    for (auto& key : declared->keys) {
      if (key->handle != 0) line(key->handle, key->definition.is_index() ? "INDX" : "KEY");
    }
  }
  std::sort(lines.begin(), lines.end(), [](const OpenFileLine& a, const OpenFileLine& b) { return a.handle < b.handle; });
  return lines;
}

}  // namespace

void install_file_engine(Runtime& runtime) {
  runtime.exit_routines.add([](Runtime& r) { close_all_files(r); });
  runtime.faults.diagnostics.open_files = [&runtime] { return open_file_lines(runtime); };
}

}  // namespace qvx::files

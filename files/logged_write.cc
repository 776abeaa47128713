/*
 * Puts bytes into an open file through its handle and remembers which handles still have to be
 * forced to disk. A write reaches the file first and the two in-memory holders second, so a write
 * that fails is never noted there.
 */
#include "files/logged_write.h"

#include "files/file_engine.h"
#include "files/file_io.h"

namespace qvx::files {

void logged_write(Runtime& runtime, int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  FileEngine& engine = file_engine(runtime);
  OpenFileEntry* entry = engine.registry.find(handle);
  if (entry == nullptr) raise_io_error(runtime, handle, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
  platform::DosStatus status = entry->file.write_at(offset, bytes.data(), bytes.size());
  if (!status) raise_io_error(runtime, handle, status);
  engine.key_nodes.note_write(entry->cache_tag, offset, bytes);
  engine.data_blocks.note_write(entry->cache_tag, offset, bytes);
  engine.touched.insert(handle);
}

void flush_handle(Runtime& runtime, int handle) {
  FileEngine& engine = file_engine(runtime);
  OpenFileEntry* entry = engine.registry.find(handle);
  // The handle leaves the set even when it is no longer registered; otherwise the loop in
  // flush_touched_files would meet it again and never end.
  engine.touched.erase(handle);
  if (entry == nullptr) return;
  platform::DosStatus status = entry->file.flush();
  if (!status) raise_io_error(runtime, handle, status);
}

void flush_touched_files(Runtime& runtime) {
  FileEngine& engine = file_engine(runtime);
  while (!engine.touched.empty()) flush_handle(runtime, *engine.touched.begin());
}

}  // namespace qvx::files

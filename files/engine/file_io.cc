/*
 * Reads open files by handle, so that the running statement sees its own held writes before they
 * reach the file. read_at reads the file and lays the held writes over the result, while
 * read_through copies from cached blocks and calls read_at for the ones it lacks. An unknown
 * handle or a failed platform call ends in raise_io_error, which does not return.
 */
#include "files/engine/file_io.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors/fatal_error.h"
#include "core/errors/fault_state.h"
#include "files/engine/file_engine.h"

namespace qvx::files {

namespace {
constexpr int kSharingViolationCode = 64;

platform::DosFile* file_of(Runtime& runtime, int handle) {
  OpenFileEntry* entry = file_engine(runtime).registry.find(handle);
  return entry == nullptr ? nullptr : &entry->file;
}
}  // namespace

void raise_io_error(Runtime& runtime, int handle, platform::DosStatus status) {
  runtime.dos_error_code = status.error;
  runtime.dos_extended_error = status.extended;
  std::string line = file_engine(runtime).registry.path_of(handle);
  if (!line.empty() && runtime.faults.dos_major >= 3) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Path "A.DAT" with extended error 5 gives the line "A.DAT :5".
    line += " :" + std::to_string(status.extended);
  }
  int code = status.error;
  if (status.extended == platform::kDosSharingViolation && runtime.error_code == 0) code = kSharingViolationCode;
  raise_fatal_error(runtime, line, code);
}

std::size_t read_at(Runtime& runtime, int handle, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  platform::DosFile* file = file_of(runtime, handle);
  if (file == nullptr) raise_io_error(runtime, handle, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
  std::size_t done = 0;
  platform::DosStatus status = file->read_at(offset, bytes.data(), bytes.size(), done);
  if (!status) raise_io_error(runtime, handle, status);
  FileEngine& engine = file_engine(runtime);
  // The count is taken from overlay, since held bytes may lie beyond what the file itself
  // returned.
  if (engine.held_for != 0) done = engine.held.overlay(handle, offset, bytes, done);
  return done;
}

std::size_t read_through(Runtime& runtime, BlockCache& cache, int handle, std::uint64_t offset,
                         std::span<std::uint8_t> bytes) {
  std::uint64_t tag = file_engine(runtime).registry.cache_tag(handle);
  if (tag == 0) return read_at(runtime, handle, offset, bytes);
  const std::uint64_t size = cache.block_size();
  std::size_t done = 0;
  std::vector<std::uint8_t> fresh;
  while (done < bytes.size()) {
    std::uint64_t at = offset + done;
    std::uint64_t block = at / size;
    // For offset 5000 and blocks of 4096, block is 1 and within is 904. A read of 4000 bytes then
    // takes 3192 from block 1 and the other 808 from block 2.
    std::size_t within = static_cast<std::size_t>(at - block * size);
    const std::vector<std::uint8_t>* copy = cache.find(tag, block);
    if (copy == nullptr || copy->size() < size) {
      // A short copy is the file's end as it was read: read again, the file may have grown.
      fresh.resize(size);
      fresh.resize(read_at(runtime, handle, block * size, fresh));
      cache.store(tag, block, fresh);
      // Points at the local buffer and not into the cache, because store keeps nothing when the
      // capacity is 0.
      copy = &fresh;
    }
    if (within >= copy->size()) break;
    std::size_t length = std::min(copy->size() - within, bytes.size() - done);
    std::copy_n(copy->begin() + static_cast<std::ptrdiff_t>(within), length, bytes.begin() + static_cast<std::ptrdiff_t>(done));
    done += length;
    // A short block is the file's last; without this stop it would be read again only to find
    // nothing more.
    if (copy->size() < size) break;
  }
  return done;
}

std::uint64_t file_size(Runtime& runtime, int handle) {
  platform::DosFile* file = file_of(runtime, handle);
  if (file == nullptr) raise_io_error(runtime, handle, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
  std::uint64_t bytes = 0;
  platform::DosStatus status = file->size(bytes);
  if (!status) raise_io_error(runtime, handle, status);
  return file_engine(runtime).held.size_with_writes(handle, bytes);
}

}  // namespace qvx::files

// The header lock is a one-byte region lock on byte 0 of the data file. The attribute word lies at
// header offset 2, outside the scrambled part (offsets 4-83); with ATTR_OWNER the checksum at 83 is
// the 16-bit sum of all 85 bytes (unscrambled, checksum field 0), so it changes with the word.
#include "files/opening/header_lock.h"

#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

constexpr int kWaitMilliseconds = 1000;
constexpr std::size_t kAttributeOffset = 2;
constexpr std::size_t kScrambledStart = 4;
constexpr std::size_t kScrambledLength = 80;
// The two checksum bytes are 83 and 84; the first is the last scrambled byte, the second lies
// outside.
constexpr std::size_t kChecksumOffset = 83;

HeaderBytes read_header_bytes(Runtime& runtime, const FileControlBlock& file) {
  HeaderBytes bytes{};
  if (read_at(runtime, file.handle, 0, bytes) < bytes.size()) raise_file_error(runtime, file.handle, kInvalidDataFile);
  return bytes;
}

}  // namespace

bool try_header_lock(Runtime& runtime, int handle, int attempts) {
  OpenFileEntry* entry = file_engine(runtime).registry.find(handle);
  if (entry == nullptr) return false;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // The pause falls between attempts only: three attempts sleep at most twice, and one attempt
    // never sleeps.
    if (attempt > 0) runtime.platform.clock.sleep_ms(kWaitMilliseconds);
    if (entry->file.lock(0, 1)) return true;
  }
  return false;
}

void take_header_lock(Runtime& runtime, FileControlBlock& file) {
  if (file.header_lock != 0) return;
  FileEngine& engine = file_engine(runtime);
  while (!try_header_lock(runtime, file.handle, 1)) {
    // Set before the callback runs, so the callback can tell which file is being waited for.
    engine.waiting_handle = file.handle;
    if (engine.on_header_wait) engine.on_header_wait(runtime);
    runtime.platform.clock.sleep_ms(kWaitMilliseconds);
  }
  file.header_lock = 1;
}

void release_header_lock(Runtime& runtime, FileControlBlock& file) {
  if (file.header_lock == 0) return;
  // The flag is cleared even when the handle is no longer registered and there is nothing to
  // unlock.
  file.header_lock = 0;
  OpenFileEntry* entry = file_engine(runtime).registry.find(file.handle);
  if (entry != nullptr) entry->file.unlock(0, 1);
}

std::uint16_t stored_attribute_word(Runtime& runtime, const FileControlBlock& file) {
  // Readable without the owner key, because the word lies before the scrambled bytes.
  return read_u16(read_header_bytes(runtime, file).data() + kAttributeOffset);
}

void rewrite_attribute_word(Runtime& runtime, const FileControlBlock& file, std::uint16_t attributes) {
  HeaderBytes bytes = read_header_bytes(runtime, file);
  // Taken from the word on disk, not from the new attributes: it tells how the stored bytes are
  // scrambled now.
  bool owner = (read_u16(bytes.data() + kAttributeOffset) & ATTR_OWNER) != 0;
  std::span<std::uint8_t> scrambled = std::span<std::uint8_t>(bytes).subspan(kScrambledStart, kScrambledLength);
  // The sum is taken over plain bytes, so they are unscrambled here and scrambled again with the
  // same key once the checksum is in place.
  if (owner) scramble(scrambled, file.owner_key);
  write_u16(bytes.data() + kAttributeOffset, attributes);
  if (owner) {
    write_u16(bytes.data() + kChecksumOffset, 0);
    std::uint16_t sum = 0;
    // 85 bytes of at most 255 add up to at most 21675, so the 16-bit sum cannot wrap.
    for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
    write_u16(bytes.data() + kChecksumOffset, sum);
    scramble(scrambled, file.owner_key);
  }
  logged_write(runtime, file.handle, 0, bytes);
}

}  // namespace qvx::files

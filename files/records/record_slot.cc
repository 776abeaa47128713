// Record slot n, at slot-1 offset + (n - 1) x record length:
//
//   offset width  field
//    0      1     status: REC_NEW 0x01, REC_REVISED 0x04, REC_DELETED 0x10, REC_HELD 0x40
//    1      4     link: first memo block of a live record, next free slot of a deleted one
//    5      n     the record buffer's bytes (scrambled with ATTR_ENCRYPT); a deleted slot keeps them
#include "files/records/record_slot.h"

#include <cstring>
#include <vector>

#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_control_block.h"
#include "files/keys/key_tree.h"
#include "files/records/file_header.h"
#include "files/records/free_chain.h"

namespace qvx::files {

namespace {

// The record length counts the 5 prefix bytes, so a length of 85 leaves 80 data bytes; it must not
// be below 5.
std::size_t data_length(const FileControlBlock& file) { return file.record_length - kRecordPrefixSize; }

// Both ends of the cached range are inclusive, and a cache_count of 0 switches the copy off
// whatever the range says.
bool is_cached(const FileControlBlock& file, std::uint32_t n) {
  return file.cache_count != 0 && n >= file.cache_first && n <= file.cache_last;
}

// Valid only after is_cached has accepted n: with cache_first 10 and a record length of 100, slot
// 12 starts at byte 200 of the copy.
std::uint8_t* cached_slot(FileControlBlock& file, std::uint32_t n) {
  return file.cache_copy.data() + static_cast<std::size_t>(n - file.cache_first) * file.record_length;
}

void encode_prefix(const RecordPrefix& prefix, std::uint8_t* p) {
  p[0] = prefix.status;
  write_u32(p + 1, prefix.link);
}

RecordPrefix decode_prefix(const std::uint8_t* p) { return RecordPrefix{p[0], read_u32(p + 1)}; }

void build_current_values(Runtime& runtime, FileControlBlock& file) {
  for (KeyControlBlock* key : file.key_blocks) {
    if (!key->definition.is_index()) set_current_value(runtime, *key, file.record_buffer);
  }
}

// XOR with the same key both scrambles and restores, so callers must keep track of which form the
// buffer is in.
void scramble_record(FileControlBlock& file) {
  if ((file.attributes & ATTR_ENCRYPT) != 0) scramble(file.record_buffer, file.owner_key);
}

// Only the status byte goes to disk, so link and data stay untouched; the cached slot is changed
// too, since later reads prefer it.
void write_status_byte(Runtime& runtime, FileControlBlock& file, std::uint32_t n, std::uint8_t status) {
  std::uint8_t byte = status;
  logged_write(runtime, file.handle, slot_offset(file, n), std::span<const std::uint8_t>(&byte, 1));
  if (is_cached(file, n)) cached_slot(file, n)[0] = status;
}

}  // namespace

std::size_t read_slot_bytes(Runtime& runtime, const FileControlBlock& file, std::uint32_t offset,
                            std::span<std::uint8_t> bytes) {
  // A shared file can be changed by other programs, so its bytes come from the file and not from
  // cached blocks.
  if (is_shared(file)) return read_at(runtime, file.handle, offset, bytes);
  return read_through(runtime, file_engine(runtime).data_blocks, file.handle, offset, bytes);
}

std::uint32_t slot_offset(const FileControlBlock& file, std::uint32_t n) {
  // With slot 1 at 400 and a record length of 100, slot 3 is at 400 + 2 x 100 = 600.
  return file.slot1_offset + (n - 1) * static_cast<std::uint32_t>(file.record_length);
}

void read_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  if (is_cached(file, n)) {
    const std::uint8_t* slot = cached_slot(file, n);
    file.current_prefix = decode_prefix(slot);
    if ((file.current_prefix.status & REC_DELETED) != 0) return;
    std::memcpy(file.record_buffer.data(), slot + kRecordPrefixSize, data_length(file));
  } else {
    std::vector<std::uint8_t> slot(file.record_length);
    std::size_t got = read_slot_bytes(runtime, file, slot_offset(file, n), slot);
    if (got < kRecordPrefixSize) raise_file_error(runtime, file.handle, kInvalidDataFile);
    file.current_prefix = decode_prefix(slot.data());
    // Leaving before the length check lets a deleted slot pass with only its prefix present; the
    // buffer and the keys' current values stay as they were.
    if ((file.current_prefix.status & REC_DELETED) != 0) return;
    if (got < slot.size()) raise_file_error(runtime, file.handle, kInvalidDataFile);
    std::memcpy(file.record_buffer.data(), slot.data() + kRecordPrefixSize, data_length(file));
  }
  // The CACHE copy holds the slots exactly as on disk, so both ways need unscrambling.
  scramble_record(file);
  // Key values are taken from the record buffer, so this must come after unscrambling.
  build_current_values(runtime, file);
}

void write_prefix(Runtime& runtime, FileControlBlock& file, std::uint32_t n, const RecordPrefix& prefix) {
  std::uint8_t bytes[kRecordPrefixSize];
  encode_prefix(prefix, bytes);
  logged_write(runtime, file.handle, slot_offset(file, n), bytes);
  if (is_cached(file, n)) encode_prefix(prefix, cached_slot(file, n));
}

std::uint32_t write_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  // The buffer itself is scrambled in place and holds the disk form until the second call below
  // restores it for the program.
  scramble_record(file);
  if (n == 0) {
    // Plain assignment drops the flags of the previously current record. The link is not reset
    // here, so it must already be right for the new record.
    file.current_prefix.status = REC_NEW;
    n = take_free_record(runtime, file);
    if (n == 0) n = ++file.slots;
  } else {
    // Status and link come from the current prefix, not from the stored slot, so slot n should be
    // the current record; a status of 0x01 becomes 0x05.
    file.current_prefix.status |= REC_REVISED;
  }
  // The prefix and the data go to the file in one write.
  std::vector<std::uint8_t> slot(file.record_length);
  encode_prefix(file.current_prefix, slot.data());
  std::memcpy(slot.data() + kRecordPrefixSize, file.record_buffer.data(), data_length(file));
  logged_write(runtime, file.handle, slot_offset(file, n), slot);
  if (is_cached(file, n)) std::memcpy(cached_slot(file, n), slot.data(), slot.size());
  scramble_record(file);
  return n;
}

std::uint8_t record_status(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  if (is_cached(file, n)) return cached_slot(file, n)[0];
  std::uint8_t status = 0;
  if (read_slot_bytes(runtime, file, slot_offset(file, n), std::span<std::uint8_t>(&status, 1)) < 1) {
    raise_file_error(runtime, file.handle, kInvalidDataFile);
  }
  return status;
}

void set_held(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  if (is_read_only(file)) return;
  // The stored status is read first so that its other flags survive: 0x05 becomes 0x45, and
  // clear_held turns it back into 0x05.
  write_status_byte(runtime, file, n, static_cast<std::uint8_t>(record_status(runtime, file, n) | REC_HELD));
}

void clear_held(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  if (is_read_only(file)) return;
  write_status_byte(runtime, file, n, static_cast<std::uint8_t>(record_status(runtime, file, n) & ~REC_HELD));
}

void note_record_added(FileControlBlock& file, std::uint32_t n) {
  if (n > file.highest) file.highest = n;
  // A lowest of 0 means there is no live record, so the first one added always sets it.
  if (file.lowest == 0 || n < file.lowest) file.lowest = n;
}

void note_record_deleted(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  if (n == file.highest) {
    // Slot n counts as deleted without being read. With highest 9 and slots 8 and 7 deleted, the
    // walk stops at 7 and highest becomes 6; reaching slot 1 gives 0.
    std::uint32_t slot = n;
    while (slot > 1 && (record_status(runtime, file, slot - 1) & REC_DELETED) != 0) --slot;
    file.highest = slot - 1;
  }
  // Tested separately from the highest, because a sole live record is both. With 5 slots and
  // lowest 2, deleted slots 3 and 4 give 5; if 5 is deleted too, the result is 0.
  if (n == file.lowest) {
    std::uint32_t slot = n + 1;
    while (slot <= file.slots && (record_status(runtime, file, slot) & REC_DELETED) != 0) ++slot;
    file.lowest = slot > file.slots ? 0 : slot;
  }
}

}  // namespace qvx::files

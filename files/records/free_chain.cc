/*
 * Pops and pushes deleted slots last in, first out, changing free_head and deleted only in the
 * control block; the header on disk is not written here.
 */
#include "files/records/free_chain.h"

#include "core/values/little_endian.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"

namespace qvx::files {

std::uint32_t take_free_record(Runtime& runtime, FileControlBlock& file) {
  if ((file.attributes & ATTR_RECLAIM) == 0 || file.free_head == 0) return 0;
  if (file.free_head > file.slots) raise_file_error(runtime, file.handle, kInvalidDataFile);
  std::uint8_t prefix[kRecordPrefixSize];
  if (read_slot_bytes(runtime, file, slot_offset(file, file.free_head), prefix) < kRecordPrefixSize) {
    raise_file_error(runtime, file.handle, kInvalidDataFile);
  }
  if ((prefix[0] & REC_DELETED) == 0) return 0;
  std::uint32_t slot = file.free_head;
  // If head slot 3 links to 7, slot 3 is returned and 7 becomes the head.
  file.free_head = read_u32(prefix + 1);
  if (file.deleted > 0) --file.deleted;
  return slot;
}

void push_free_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n) {
  // The old head replaces the slot's link, so a memo chain it names must be freed first.
  RecordPrefix prefix{static_cast<std::uint8_t>(record_status(runtime, file, n) | REC_DELETED), file.free_head};
  write_prefix(runtime, file, n, prefix);
  if (n == file.current_record) file.current_prefix = prefix;
  file.free_head = n;
  ++file.deleted;
}

}  // namespace qvx::files

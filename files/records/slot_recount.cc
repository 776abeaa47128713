#include "files/records/slot_recount.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/records/cache.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"

namespace qvx::files {

namespace {

// Slots read per transfer of the pass.
constexpr std::uint32_t kSlotsPerRead = 256;

// The status byte and link of every slot, read in one pass.
struct SlotPrefixes {
  std::vector<std::uint8_t> status;
  std::vector<std::uint32_t> link;

  bool deleted(std::uint32_t n) const { return (status[n - 1] & REC_DELETED) != 0; }
};

SlotPrefixes read_prefixes(Runtime& runtime, const FileControlBlock& file, std::uint32_t slots) {
  SlotPrefixes prefixes;
  prefixes.status.resize(slots);
  prefixes.link.resize(slots);
  std::vector<std::uint8_t> chunk;
  for (std::uint32_t first = 1; first <= slots; first += kSlotsPerRead) {
    std::uint32_t count = std::min(kSlotsPerRead, slots - first + 1);
    chunk.resize(std::size_t{count} * file.record_length);
    if (read_at(runtime, file.handle, slot_offset(file, first), chunk) < chunk.size()) {
      raise_file_error(runtime, file.handle, kInvalidDataFile);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* slot = chunk.data() + std::size_t{i} * file.record_length;
      prefixes.status[first + i - 1] = slot[0];
      prefixes.link[first + i - 1] = read_u32(slot + 1);
    }
  }
  return prefixes;
}

// The free-record chain every deleted slot belongs to: the stored chain from the free head as long
// as it leads to deleted slots not met before, then the deleted slots it misses, in slot order.
std::vector<std::uint32_t> true_free_chain(const FileControlBlock& file, const SlotPrefixes& prefixes,
                                           std::uint32_t slots) {
  std::vector<bool> on_chain(std::size_t{slots} + 1, false);
  std::vector<std::uint32_t> chain;
  for (std::uint32_t n = file.free_head; n >= 1 && n <= slots && prefixes.deleted(n) && !on_chain[n];
       n = prefixes.link[n - 1]) {
    on_chain[n] = true;
    chain.push_back(n);
  }
  for (std::uint32_t n = 1; n <= slots; ++n) {
    if (prefixes.deleted(n) && !on_chain[n]) chain.push_back(n);
  }
  return chain;
}

// The largest slot count whose slots all lie at offsets the format's 32-bit arithmetic reaches.
std::uint32_t addressable_slots(const FileControlBlock& file) {
  std::uint64_t room = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} - file.slot1_offset;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(room / file.record_length, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::uint64_t expected_file_size(const FileControlBlock& file) {
  return file.slot1_offset + std::uint64_t{file.slots} * file.record_length;
}

SlotRecount recount_slots(Runtime& runtime, FileControlBlock& file) {
  SlotRecount recount;
  recount.header_slots = file.slots;
  std::uint64_t size = file_size(runtime, file.handle);
  if (size < file.slot1_offset) raise_file_error(runtime, file.handle, kInvalidDataFile);
  std::uint32_t slots = static_cast<std::uint32_t>(
      std::min<std::uint64_t>((size - file.slot1_offset) / file.record_length, addressable_slots(file)));
  recount.slots = slots;
  std::uint64_t end = file.slot1_offset + std::uint64_t{slots} * file.record_length;
  bool writable = !is_read_only(file);
  if (size > end && writable) {
    OpenFileEntry* entry = file_engine(runtime).registry.find(file.handle);
    platform::DosStatus status = entry->file.truncate(end);
    if (!status) raise_io_error(runtime, file.handle, status);
    recount.cut_bytes = size - end;
    // Copies of the cut blocks are stale now.
    file_engine(runtime).registry.renew_cache_tag(file.handle);
    file_engine(runtime).touched.insert(file.handle);
  }
  if (slots < file.slots) release_file_cache(file);

  SlotPrefixes prefixes = read_prefixes(runtime, file, slots);
  std::vector<std::uint32_t> chain = true_free_chain(file, prefixes, slots);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    std::uint32_t n = chain[i];
    std::uint32_t next = i + 1 < chain.size() ? chain[i + 1] : 0;
    if (prefixes.link[n - 1] == next) continue;
    ++recount.relinked;
    if (writable) write_prefix(runtime, file, n, RecordPrefix{prefixes.status[n - 1], next});
  }
  std::uint32_t highest = 0;
  std::uint32_t lowest = 0;
  for (std::uint32_t n = 1; n <= slots; ++n) {
    if (prefixes.deleted(n)) continue;
    if (lowest == 0) lowest = n;
    highest = n;
  }
  std::uint32_t free_head = chain.empty() ? 0 : chain.front();
  std::uint32_t deleted = static_cast<std::uint32_t>(chain.size());
  // The header is written with a zero lock word: a word left by a program that stopped is cleared.
  bool locked = read_header_once(runtime, file).header.lock_word != 0;
  recount.header_rewritten = locked || file.slots != slots || file.deleted != deleted || file.highest != highest ||
                             file.lowest != lowest || file.free_head != free_head;
  file.slots = slots;
  file.deleted = deleted;
  file.highest = highest;
  file.lowest = lowest;
  file.free_head = free_head;
  if (recount.mended() && writable) {
    stamp_change(runtime, file);
    write_header(runtime, file);
    flush_touched_files(runtime);
  }
  return recount;
}

}  // namespace qvx::files

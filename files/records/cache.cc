/*
 * Carries out the CACHE and cache release statements and answers memory shortages. op_cache
 * resolves its target, turns the amount into a number of slots or nodes that fits the free memory,
 * and loads them into the file's copy or the key's node cache. The first op_cache also registers
 * make_room_for, which later takes those caches back. A flag in the file engine records the
 * registration and keeps the handler from running inside itself.
 */
#include "files/records/cache.h"

#include <algorithm>
#include <cmath>

#include "core/errors/fatal_error.h"
#include "core/values/conversion.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/keys/node_access.h"
#include "files/opening/open_file.h"
#include "files/records/record_slot.h"

namespace qvx::files {

namespace {

constexpr const char* kCacheText = "ERROR IN CACHE";

std::uint64_t room_above_reserve(std::uint64_t bytes, std::uint64_t unit) {
  // Unsigned subtraction would wrap below the reserve, hence the test: 15000 bytes in units of 100
  // leave room for 100, and 5000 bytes for none.
  return bytes > kCacheReserve ? (bytes - kCacheReserve) / unit : 0;
}

void install_handler(Runtime& runtime) {
  FileEngine& engine = file_engine(runtime);
  if (engine.cache_handler_installed) return;
  engine.cache_handler_installed = true;
  runtime.memory.set_make_room([&runtime](std::uint32_t bytes) { return make_room_for(runtime, bytes); });
}

void ensure_open(Runtime& runtime, DeclaredFile& declared) {
  if (declared.file.open_state != 0) return;
  if (int code = open_file(runtime, declared, OPEN_FOR_CACHE)) raise_fatal_error(runtime, kCacheText, code);
}

void cache_file_statement(Runtime& runtime, DeclaredFile& declared, double x) {
  FileControlBlock& file = declared.file;
  if ((file.open_state & 0x7F) == 4) return;
  ensure_open(runtime, declared);
  if (file.slots == 0) return;
  // The old copy goes first so that its memory counts as free in the statistics.
  release_file_cache(file);
  VmStatistics stats = runtime.memory.statistics();
  // The copy is one contiguous vector, so the largest single block counts here, not the total as
  // for key nodes.
  std::uint64_t largest = std::max(stats.memory_areas.largest, stats.heap.largest);
  std::uint64_t room = room_above_reserve(largest, file.record_length);
  cache_file(runtime, file, file_cache_count(x, room, file.record_length, file.slots));
}

void cache_key_statement(Runtime& runtime, DeclaredFile& declared, KeyControlBlock& key, double x) {
  ensure_open(runtime, declared);
  if (key.open == 0) {
    if (int code = open_key_file(runtime, declared, key, OPEN_FOR_CACHE)) raise_fatal_error(runtime, kCacheText, code);
    // An index that could not be opened comes back closed with code 0, which leaves nothing to
    // cache.
    if (key.open == 0) return;
  }
  if (key.nodes < 2 || key.levels < 2) return;
  release_node_cache(runtime, key);
  VmStatistics stats = runtime.memory.statistics();
  std::uint64_t total = stats.memory_areas.total + stats.disk_areas.total + stats.heap.total;
  std::uint64_t room = room_above_reserve(total, kCachedNodeRoom);
  cache_key(runtime, key, key_cache_count(x, room, key.max_entries, key.nodes));
}

}  // namespace

// An amount up to 1 is a share of the room, up to 1000 a number of records, and above that a
// number of bytes. With 128-byte records, 10000 gives 78. Room and slot count cap the result.
std::uint32_t file_cache_count(double x, std::uint64_t room, std::uint32_t record_length, std::uint32_t slots) {
  double count = 0;
  if (x <= 1) {
    count = std::trunc(static_cast<double>(room) * x);
  } else if (x <= 1000) {
    count = std::trunc(x);
  } else {
    count = std::trunc(x / record_length);
  }
  double limit = std::min<double>(static_cast<double>(slots), static_cast<double>(room));
  return static_cast<std::uint32_t>(std::max(0.0, std::min(count, limit)));
}

// Here an amount between 1 and 1000 counts tree levels including the root, assuming full nodes: 3
// with max_entries 20 gives 400 + 20 = 420. The cap is nodes - 1 because the root is not cached,
// and computing it as a double keeps zero nodes from wrapping.
std::uint32_t key_cache_count(double x, std::uint64_t room, std::uint32_t max_entries, std::uint32_t nodes) {
  double count = 0;
  if (x <= 1) {
    count = std::trunc(static_cast<double>(room) * x);
  } else if (x < 1000) {
    for (double e = x - 1; e > 0; e -= 1) count += std::trunc(std::pow(static_cast<double>(max_entries), e));
  } else {
    count = std::trunc(x / 516);
  }
  double limit = std::min<double>(static_cast<double>(room), static_cast<double>(nodes) - 1);
  return static_cast<std::uint32_t>(std::max(0.0, std::min(count, limit)));
}

void release_file_cache(FileControlBlock& file) {
  file.cache_copy.clear();
  // clear alone keeps the vector's capacity; this asks for the memory itself back.
  file.cache_copy.shrink_to_fit();
  file.cache_count = file.cache_first = file.cache_last = 0;
}

void cache_file(Runtime& runtime, FileControlBlock& file, std::uint32_t count) {
  release_file_cache(file);
  if (count == 0) return;
  std::vector<std::uint8_t> copy(std::size_t{count} * file.record_length);
  std::size_t got = read_at(runtime, file.handle, slot_offset(file, 1), copy);
  // Slots that a damaged slot count promised but the file does not hold stay out of the copy.
  count = static_cast<std::uint32_t>(got / file.record_length);
  if (count == 0) return;
  // Cuts off a partly read last slot: 250 bytes of 100-byte records keep 200.
  copy.resize(std::size_t{count} * file.record_length);
  file.cache_copy = std::move(copy);
  file.cache_count = count;
  file.cache_first = 1;
  file.cache_last = count;
}

void cache_key(Runtime& runtime, KeyControlBlock& key, std::uint32_t count) {
  std::uint32_t cached = 0;
  KeyNode root = get_node(runtime, key, key.root);
  std::uint32_t level_start = root.count() > 0 ? root.pointer(0) : 0;
  // The levels below the root, each walked along its links; a level's first node's first entry
  // leads to the next level. The walk never goes below the leaves, where entries are records.
  for (std::uint16_t level = 2; level <= key.levels && level_start != 0 && cached < count; ++level) {
    std::uint32_t n = level_start;
    KeyNode first = get_node(runtime, key, n);
    level_start = level < key.levels && first.count() > 0 ? first.pointer(0) : 0;
    std::uint32_t walked = 0;
    // The bound on `walked` ends the walk when damaged links form a loop.
    while (n != 0 && cached < count && walked < key.nodes) {
      KeyNode node = get_node(runtime, key, n);
      key.node_cache.store(n, node.bytes(), false);
      ++cached;
      ++walked;
      n = node.next();
    }
  }
  key.cached_nodes = cached;
}

void op_cache(Runtime& runtime, VariableRef target, VariableRef amount) {
  runtime.error_code = 0;
  install_handler(runtime);
  FileArgument argument = require_file_argument(runtime, target, kCacheText);
  double x = amount == kNoVariable ? 1.0 : value_as_real(runtime, amount);
  // Zero or less leaves an existing cache as it is.
  if (x <= 0) return;
  if (argument.key == nullptr) {
    cache_file_statement(runtime, *argument.file, x);
  } else {
    cache_key_statement(runtime, *argument.file, *argument.key, x);
  }
}

void op_cache_release(Runtime& runtime, VariableRef target) {
  FileArgument argument = require_file_argument(runtime, target, kCacheText);
  if (argument.key == nullptr) {
    release_file_cache(argument.file->file);
  } else if (argument.file->file.open_state != 0 && argument.key->open != 0) {
    release_node_cache(runtime, *argument.key);
    argument.key->cached_nodes = 0;
  }
}

bool make_room_for(Runtime& runtime, std::uint32_t bytes) {
  FileEngine& engine = file_engine(runtime);
  if (!engine.cache_handler_installed) return false;
  // Writing back changed nodes below may itself run short of memory; with the flag down, such a
  // nested call returns false at once.
  engine.cache_handler_installed = false;
  std::vector<DeclaredFile*> open;
  for (auto& [record, declared] : engine.declared.all()) {
    if (declared->file.open_state != 0) open.push_back(declared.get());
  }
  std::sort(open.begin(), open.end(), [](const DeclaredFile* a, const DeclaredFile* b) { return a->file.handle < b->file.handle; });
  std::uint64_t freed = 0;
  for (DeclaredFile* declared : open) {
    if (freed >= bytes) break;
    // The size must be read before the release empties the copy.
    freed += declared->file.cache_copy.size();
    release_file_cache(declared->file);
  }
  for (DeclaredFile* declared : open) {
    for (auto& key : declared->keys) {
      if (freed >= bytes) break;
      if (key->open == 0 || key->node_cache.size() == 0) continue;
      // An estimate per node: ten cached nodes count as 5260 bytes.
      freed += key->node_cache.size() * kCachedNodeRoom;
      release_node_cache(runtime, *key);
      key->cached_nodes = 0;
    }
  }
  engine.cache_handler_installed = true;
  // True even when less than `bytes` could be freed.
  return freed > 0;
}

}  // namespace qvx::files

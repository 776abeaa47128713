// CACHE: record slots of a file, or the upper nodes of a key, held in memory; the cache release
// statement; and the memory-shortage handler that gives caches back when memory runs short.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/records/declared_file.h"

namespace qvx::files {

// Memory kept free by every cache (bytes), and the room one cached key node counts for.
inline constexpr std::uint64_t kCacheReserve = 5000;
inline constexpr std::uint64_t kCachedNodeRoom = 526;

// Slots 1 ... count the file's CACHE copy gets for an amount x and `room` records of memory.
std::uint32_t file_cache_count(double x, std::uint64_t room, std::uint32_t record_length, std::uint32_t slots);

// Nodes the key's cache gets for an amount x and `room` nodes of memory.
std::uint32_t key_cache_count(double x, std::uint64_t room, std::uint32_t max_entries, std::uint32_t nodes);

// Fills the file's CACHE copy with slots 1 ... count in one read (an earlier copy is freed first).
void cache_file(Runtime& runtime, FileControlBlock& file, std::uint32_t count);

// Caches up to `count` nodes of the key, level by level from the root's children, left to right,
// within the levels below the root and never past the end of the leaf level.
void cache_key(Runtime& runtime, KeyControlBlock& key, std::uint32_t count);

// Frees the file's CACHE copy.
void release_file_cache(FileControlBlock& file);

// The CACHE statement on a file or key; `amount` is a real value, kNoVariable for 1.0.
void op_cache(Runtime& runtime, VariableRef target, VariableRef amount);

// The cache release statement.
void op_cache_release(Runtime& runtime, VariableRef target);

// The memory-shortage handler: frees CACHE copies in registry order, then node caches (changed
// nodes written back first); answers whether anything was freed.
bool make_room_for(Runtime& runtime, std::uint32_t bytes);

}  // namespace qvx::files

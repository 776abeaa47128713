// files/keys/ is the room of key files: key values, the key file header and its nodes, the node cache
// and node access, the B+-tree (search, position moves, insertion, deletion and the steps they
// share), the full tree check, and BUILD with its sorted runs, packed tree and duplicate report.
//
// The B+-tree of a key file: search, ordinal lookup, the file's key position moves, insertion with
// rotation and splitting, and deletion. All record numbers live in the leaves; an internal entry
// points at a child and carries the child's high key (its last value).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"
#include "files/keys/key_node.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

enum SearchCode : int { SR_EXACT = 1, SR_GREATER = 2, SR_END = 4 };

struct SearchResult {
  int error = 0;  // 37 when the key file is not open; the other fields are then empty
  int code = SR_END;
  std::uint32_t record = 0;
  std::uint32_t node_number = 0;
  std::size_t index = 0;
  KeyNode node{5};  // working copy of the node
};

// Searches for `value` (and, when given, the entry's record number) from the root.
// REQUIRES: value.size() == key.key_length().
SearchResult key_search(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> value,
                        std::optional<std::uint32_t> record);

// The n-th entry in key order (1-based); SR_END past the last entry. REQUIRES: n >= 1.
SearchResult key_find_ordinal(Runtime& runtime, KeyControlBlock& key, std::uint32_t n);

// True when an entry with exactly `value` exists; remembers the leaf where the search ended as the
// insert hint.
bool key_value_exists(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> value);

// True when `key` is the file's order target, so that the file's key position lies in its tree.
bool is_order_key(const FileControlBlock& file, const KeyControlBlock& key);

// Moves of the file's key position in `key`, each returning a record number: first and last entry
// (0 for an empty key), next (slot count + 1 after the last entry, the position then stays on it) and
// previous (0 before the first).
std::uint32_t key_first_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key);
std::uint32_t key_last_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key);
std::uint32_t key_next_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key);
std::uint32_t key_previous_record(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key);

// Sets the key's current value (and its null flag) from a record buffer.
void set_current_value(Runtime& runtime, KeyControlBlock& key, std::span<const std::uint8_t> record);

// Inserts the entry (r, value of the file's record buffer); a null value on a key without KF_NULLS is
// not inserted. Returns 0, or 37 when the key file is not open. Fatal failures carry
// "ERROR IN ADDKEY ".
int key_insert(Runtime& runtime, KeyControlBlock& key, std::uint32_t r, FileControlBlock& file);

// Inserts the entry (r, value) as key_insert does, for a value already built.
// REQUIRES: key open, value.size() == key.key_length().
void key_insert_entry(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r,
                      std::span<const std::uint8_t> value);

// Removes the entry (the key's current value, r). An index is fatal 47, a missing entry fatal 46,
// both with "UNABLE TO DELETE KEY"; a null current value on a key without KF_NULLS has no entry.
void key_delete(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r);

// Removes the entry (value, r) as key_delete does. REQUIRES: value.size() == key.key_length().
void key_delete_entry(Runtime& runtime, KeyControlBlock& key, FileControlBlock& file, std::uint32_t r,
                      std::span<const std::uint8_t> value);

}  // namespace qvx::files

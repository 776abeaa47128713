// A key tree written packed, bottom-up, from entries that come in key order, as a key rebuild writes
// it: every node but the last of each level holds the maximum number of entries, the root is node 1
// and the levels below it follow from left to right, the leaves last.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"

namespace qvx::files {

// Gives the next entry in key order: its record number and its value (key length bytes).
using EntrySource = std::function<void(std::uint32_t& record, std::span<std::uint8_t> value)>;

// Writes a tree of `count` entries taken from `next_entry` into the open key file and its header,
// and sets the key's control block to it (root copy, counts, end records; node cache emptied).
// REQUIRES: key.handle open for writing; key.max_entries >= 2 (from the key's entry length).
void write_packed_tree(Runtime& runtime, KeyControlBlock& key, std::uint32_t count, const EntrySource& next_entry);

}  // namespace qvx::files

// The header lock of a shared data file (a region lock on byte 0, length 1) and the rewrite of the
// header's attribute word in place.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

// Takes the header lock of the open file, retrying once a second while another program holds it;
// nothing when this program holds it already. REQUIRES: file.handle registered.
void take_header_lock(Runtime& runtime, FileControlBlock& file);

// Tries to take the lock of byte 0 of `handle` up to `attempts` times a second apart; true when taken.
bool try_header_lock(Runtime& runtime, int handle, int attempts);

// Releases the header lock when this program holds it.
void release_header_lock(Runtime& runtime, FileControlBlock& file);

// Reads the 85 header bytes again and writes them back with only the attribute word changed to
// `attributes` (and, with ATTR_OWNER, the checksum recomputed); the lock word and every count stay
// exactly as they were on disk. A short header is fatal 36.
void rewrite_attribute_word(Runtime& runtime, const FileControlBlock& file, std::uint16_t attributes);

// The attribute word as stored on disk.
std::uint16_t stored_attribute_word(Runtime& runtime, const FileControlBlock& file);

}  // namespace qvx::files

// The free-record chain: deleted slots linked through their prefix links, newest first, from the
// header's free head.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

// On an ATTR_RECLAIM file, pops the chain's head when its status byte shows REC_DELETED and returns
// its slot number; 0 otherwise (the caller appends a new slot). A head beyond the slot count is a
// damaged header: fatal 36.
std::uint32_t take_free_record(Runtime& runtime, FileControlBlock& file);

// Marks slot n deleted (its data bytes stay) and pushes it on the front of the chain, counting it in
// the deleted-slot count. The current prefix receives the slot's new prefix when n is the current
// record. REQUIRES: 1 <= n <= file.slots.
void push_free_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

}  // namespace qvx::files

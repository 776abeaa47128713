// Record slots of a record file: slot n is a 5-byte prefix (status byte and link) followed by the
// record buffer's bytes, at slot-1 offset + (n - 1) x record length.
#pragma once

#include <cstdint>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr std::size_t kRecordPrefixSize = 5;

// File offset of slot n, computed in 32 bits as the file format does. REQUIRES: n >= 1.
std::uint32_t slot_offset(const FileControlBlock& file, std::uint32_t n);

// Reads bytes of the data file at `offset` through the runtime's cache of data file blocks (from
// the file itself when it is opened shared); answers how many came.
std::size_t read_slot_bytes(Runtime& runtime, const FileControlBlock& file, std::uint32_t offset,
                            std::span<std::uint8_t> bytes);

// Reads slot n into the current prefix and the record buffer; a deleted slot leaves the buffer as it
// was. After a live record, every key (not index) of the file holds the record's key value as its
// current value. A short prefix or record is fatal 36. REQUIRES: 1 <= n.
void read_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

// Writes the record buffer as slot n (0 = a new slot: the free-record chain's head on a reclaiming
// file, else a slot appended) and returns the slot number used. The prefix link is the current
// prefix's link.
std::uint32_t write_record(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

// The status byte of slot n (from the CACHE copy when the slot is cached).
std::uint8_t record_status(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

// Writes the 5-byte prefix of slot n.
void write_prefix(Runtime& runtime, FileControlBlock& file, std::uint32_t n, const RecordPrefix& prefix);

// Sets or clears REC_HELD in the stored status byte of slot n; nothing on a read-only file.
void set_held(Runtime& runtime, FileControlBlock& file, std::uint32_t n);
void clear_held(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

// Raises the highest and lowest live record numbers for a record added as slot n.
void note_record_added(FileControlBlock& file, std::uint32_t n);

// Lowers them for slot n just deleted: from the highest the walk goes down to the nearest live slot
// (0 when none), from the lowest up (0 when it passes the slot count).
void note_record_deleted(Runtime& runtime, FileControlBlock& file, std::uint32_t n);

}  // namespace qvx::files

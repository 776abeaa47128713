// Reads of the engine's files by handle, and the fatal I/O error that every failed service ends in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/runtime/runtime.h"
#include "files/engine/block_cache.h"
#include "platform/dos_file.h"

namespace qvx::files {

// Raises the fatal I/O error of a failed service on `handle`: the code is the DOS error (64 when the
// extended error is a sharing violation and no error code is set yet), the message line is the
// registered path (empty when not registered), from DOS 3.00 on without trailing blanks and followed
// by " :" and the extended error number.
[[noreturn]] void raise_io_error(Runtime& runtime, int handle, platform::DosStatus status);

// Reads up to bytes.size() bytes at `offset` and returns how many came (fewer at the end of the file),
// with the running statement's held writes laid over them. A failed read is a fatal I/O error.
std::size_t read_at(Runtime& runtime, int handle, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Reads as read_at does, through `cache`: every block the range touches is taken from the cache or
// read whole from the file and entered.
std::size_t read_through(Runtime& runtime, BlockCache& cache, int handle, std::uint64_t offset,
                         std::span<std::uint8_t> bytes);

// The size of the file of `handle` in bytes, held writes included; a failure is a fatal I/O error.
std::uint64_t file_size(Runtime& runtime, int handle);

}  // namespace qvx::files

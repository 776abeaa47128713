// The one write routine of the engine: every write of a header, record prefix, record, key node or
// memo block goes through here. A transaction log would record before-images at this point; this
// program never writes one, so the bytes go straight to the file. Each write enters its file in the
// engine's touched set, and the statement forces the touched files to disk when it ends.
#pragma once

#include <cstdint>
#include <span>

#include "core/runtime.h"

namespace qvx::files {

// Writes `bytes` at `offset` of the file of `handle`; a failure is a fatal I/O error naming the file.
void logged_write(Runtime& runtime, int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Forces one file to disk; a failure is a fatal I/O error. An unregistered handle does nothing.
void flush_handle(Runtime& runtime, int handle);

// Forces every file written since the last call to disk and empties the touched set.
void flush_touched_files(Runtime& runtime);

}  // namespace qvx::files

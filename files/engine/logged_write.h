// The one write routine of the engine: every write of a header, record prefix, record, key node or
// memo block goes through here. A transaction log would record before-images at this point; this
// program never writes one. While a change statement runs on a file with a journal, the writes to
// that file's data, key and memo files are held in memory until the statement commits them: its
// journal record goes to disk first, and only then do the files get the bytes. Other writes go
// straight to their files, each entering its file in the engine's touched set, and the statement
// forces the touched files to disk when it ends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/runtime/runtime.h"

namespace qvx::files {

struct DeclaredFile;

// Writes `bytes` at `offset` of the file of `handle` (or holds the write, above); a failure is a
// fatal I/O error naming the file. A write outside a statement's held writes checkpoints every
// journal that holds records first, so that no replay can later put older bytes over it.
void logged_write(Runtime& runtime, int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Forces one file to disk; a failure is a fatal I/O error. An unregistered handle does nothing.
void flush_handle(Runtime& runtime, int handle);

// Forces every file written since the last call to disk and empties the touched set.
void flush_touched_files(Runtime& runtime);

// Forces the files of `handles` to disk, several side by side on the flush pool, one on the calling
// thread; a failure the user does not retry is a fatal I/O error naming the first file that failed.
// Unregistered handles are passed over.
void force_to_disk(Runtime& runtime, const std::vector<int>& handles);

// Holds the writes of one change statement on `file` (its data, memo and open key files) when the
// file has a journal; commit_held_writes ends the holding. A statement left by a fatal error has
// its held writes made as they are, without a journal record, as they would have been made
// without a journal.
class HeldStatementWrites {
 public:
  HeldStatementWrites(Runtime& runtime, DeclaredFile& file);
  ~HeldStatementWrites();
  HeldStatementWrites(const HeldStatementWrites&) = delete;
  HeldStatementWrites& operator=(const HeldStatementWrites&) = delete;

 private:
  Runtime& runtime_;
};

// Writes the held writes as one journal record, forces it to disk, then makes the writes in the
// files; checkpoints when the journal is full. Nothing when no writes are held.
void commit_held_writes(Runtime& runtime);

}  // namespace qvx::files

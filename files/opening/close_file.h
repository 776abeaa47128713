// Closing a data file with its memo file and key files (at program end, inside CREATE and when an
// OPEN fails).
#pragma once

#include "core/runtime/runtime.h"
#include "files/records/declared_file.h"

namespace qvx::files {

// CLOSE: 37 when the file is not open; otherwise frees the CACHE copy, releases a record this
// program holds, clears this program's pending bit, releases the header lock and closes every file
// of the set, answering 0. A record file that is not registered is internal error 1014.
int close_file(Runtime& runtime, DeclaredFile& file);

// Closes whatever part of the file set is open (the data file, the memo file, key files) without
// touching the files' contents, and leaves the control block closed.
void close_open_parts(Runtime& runtime, DeclaredFile& file);

// Closes every declared file that is open (program end).
void close_all_files(Runtime& runtime);

// Sets the file engine up in a runtime: every file is closed by the exit routines at program end,
// and the diagnostic report lists the open data, key and memo files.
void install_file_engine(Runtime& runtime);

}  // namespace qvx::files

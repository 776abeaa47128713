// How the engine shares its files with other programs: the access and sharing modes of each open,
// and the one-second wait while another program holds a file.
#pragma once

#include <string>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"
#include "platform/dos_file.h"

namespace qvx::files {

// Access of the file's companion files (key and memo files): read-only when the data file is.
platform::AccessMode access_of(const FileControlBlock& file);

// Sharing of the file's opens: deny-none when opened shared, else deny-write.
platform::ShareMode share_of(const FileControlBlock& file);

// Opens a data file for reading and writing with deny-write sharing (deny-none when `shared`), and
// failing that read-only with the same sharing (`read_only` then true). The status of the
// read-write attempt is answered when both fail. `for_reading` opens it read-only at once.
platform::DosStatus open_data_file(const std::string& path, bool shared, bool for_reading, platform::DosFile& file,
                                   bool& read_only);

// Opens a file of a transaction being undone: read and write denying writes, failing that denying
// nothing.
platform::DosStatus open_transaction_file(const std::string& path, platform::DosFile& file);

struct DeclaredFile;

// For a file opened shared: brings the control block and the open keys up to what other programs
// wrote when the header's change stamp moved since the last read (with `lock`, the header lock is
// taken first and kept for the change that follows). Nothing for a file opened for this program
// alone.
void refresh_shared_file(Runtime& runtime, DeclaredFile& file, bool lock);

// Releases the header lock a change of a shared file took.
void end_shared_change(Runtime& runtime, DeclaredFile& file);

// One step of a wait for another program: a Ctrl-Break pressed meanwhile shows the Program Stop
// screen, then the wait sleeps one second.
void wait_a_second(Runtime& runtime);

}  // namespace qvx::files

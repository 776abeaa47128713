// Recovery of a transaction that another program left unfinished: the data file's ".LOG" file names
// the transaction log, whose records name the files of the transaction and their journals; the
// journals' before-images are written back newest first, the pending bits cleared, and the log and
// journals deleted.
#pragma once

#include <string>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr int kLogoutAlreadyActive = 59;
inline constexpr int kUnableToRollback = 65;

enum class RecoveryOutcome {
  kNothingToUndo,  // no ".LOG" file (or it names no log that exists): the pending bit is stale
  kUndone,         // the transaction was rolled back
  kLogInUse,       // the ".LOG" file or the log is held by the program running the transaction
};

// Called by OPEN for a data file whose header shows another program's pending transaction.
// `data_path` is the data file's registered path. The ".LOG" file's first 81 bytes name the
// transaction log. Failures of the undo are fatal 65.
RecoveryOutcome recover_transaction(Runtime& runtime, FileControlBlock& file, const std::string& data_path);

// Undoes the transaction log at `log_path` (nothing when it does not exist or is a directory);
// kLogInUse (error code 59) when it cannot be opened for this program alone. The open data file of
// `opening_handle` (0 = none) is being opened and takes its state from disk afterwards anyway.
RecoveryOutcome rollback_transaction_log(Runtime& runtime, const std::string& log_path, int opening_handle);

}  // namespace qvx::files

// The data tool's check: every fault of the two data files, their key files and the memo file, found
// by reading them directly (nothing is changed, nothing is recovered).
#pragma once

#include <string>
#include <vector>

#include "tools/kelvano_db_progress.h"
#include "tools/kelvano_db_session.h"

namespace kelvano::db {

// The faults of `file`'s set, one line each naming the file ("RADIO.K02: ..."); empty when sound.
// Each file of the set checked is shown on `progress`.
std::vector<std::string> check_file_set(DataSession& session, DataFile file, ProgressLine& progress);

}  // namespace kelvano::db

// create, check and rebuild: the file sets as a whole.
#include "core/fatal_error.h"
#include "tools/kelvano_db_check.h"
#include "tools/kelvano_db_commands.h"

namespace kelvano::db {

namespace {

constexpr DataFile kBothFiles[] = {DataFile::kRadio, DataFile::kRepairs};

// A message can accompany success too, so it is printed whatever the code is; the code alone
// decides the result.
bool open_one(DataSession& session, DataFile file, bool create_missing, std::ostream& err) {
  std::string message;
  int code = session.open(file, create_missing, message);
  if (!message.empty()) err << "kelvano-db: " << message << "\n";
  return code == 0;
}

}  // namespace

// Stops at the first file that fails, and closes nothing that was opened before it.
bool open_for_writing(DataSession& session, std::ostream& err) {
  for (DataFile file : kBothFiles) {
    if (!open_one(session, file, true, err)) return false;
  }
  return true;
}

bool open_for_reading(DataSession& session, DataFile file, std::ostream& err) {
  return open_one(session, file, false, err);
}

int command_create(DataSession& session, std::ostream& out, std::ostream& err) {
  for (DataFile file : kBothFiles) {
    // Has to be asked before the open, which creates a missing file and would make each one look
    // present.
    bool existed = qvx::platform::file_exists(session.path_of(layout_of(file).file_name));
    if (!open_one(session, file, true, err)) return kExitFailure;
    out << layout_of(file).file_name << (existed ? ": present\n" : ": created\n");
  }
  return kExitOk;
}

// Works through check_file_set without opening the files in the session. Fault lines go to out and
// their number to err, so the list can be redirected by itself. A record file that cannot be read
// counts as a fault and gives kExitFaults, not kExitFailure.
int command_check(DataSession& session, std::ostream& out, std::ostream& err) {
  std::vector<std::string> faults;
  for (DataFile file : kBothFiles) {
    std::vector<std::string> found = check_file_set(session, file);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  for (const std::string& fault : faults) out << fault << "\n";
  if (faults.empty()) {
    out << "RADIO and REPAIRS: no faults\n";
    return kExitOk;
  }
  err << "kelvano-db: " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
  return kExitFaults;
}

// The first failure ends the command, so the repairs keys are not touched when those of the radio
// file fail.
int command_rebuild(DataSession& session, std::ostream& out, std::ostream& err) {
  if (!open_for_writing(session, err)) return kExitFailure;
  for (DataFile file : kBothFiles) {
    std::string name(layout_of(file).file_name);
    std::string message;
    int code = session.rebuild(file, message);
    if (code != 0) {
      err << "kelvano-db: " << name << ": " << error_text(code) << "\n";
      return kExitFailure;
    }
    out << name << ": keys rebuilt\n";
    if (!message.empty()) out << message << "\n";
  }
  return kExitOk;
}

}  // namespace kelvano::db

// create, check and rebuild: the file sets as a whole.
#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "tools/kelvano_db_check.h"
#include "tools/kelvano_db_commands.h"

namespace kelvano::db {

namespace {

// Each loop over both sets goes in this order, so RADIO is handled before REPAIRS, and a loop that
// returns on a RADIO failure never reaches REPAIRS.
constexpr DataFile kBothFiles[] = {DataFile::kRadio, DataFile::kRepairs};

// The message and the result are independent: whatever message open leaves is printed, even when
// the code is 0, but only the code decides whether the file counts as open.
bool open_one(DataSession& session, DataFile file, bool create_missing, std::ostream& err) {
  std::string message;
  int code = session.open(file, create_missing, message);
  if (!message.empty()) err << "kelvano-db: " << message << "\n";
  return code == 0;
}

// The progress line of a rebuild, fed by the key rebuild's pass over each data file while it lives.
class RebuildProgress {
 public:
  // hook_ is bound to the engine's own function object, not to a copy, so the assignment in the
  // body installs the callback in the engine. The callback captures `this`, which is why the class
  // cannot be copied.
  RebuildProgress(DataSession& session, std::ostream& err)
      : line_(err, session.shows_progress()), hook_(qvx::files::file_engine(session.runtime()).on_build_progress) {
    hook_ = [this](const std::string& key_path, std::uint32_t read, std::uint32_t slots) {
      // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
      // kept.
      std::string key_name = key_path.substr(key_path.find_last_of('/') + 1);
      line_.show("rebuild " + key_name + ": " + std::to_string(read) + " of " + std::to_string(slots) + " slots", read,
                 slots);
    };
  }
  // The engine's hook must not keep a pointer to this object once it is gone. It is set to empty;
  // a callback that stood there before is not put back.
  ~RebuildProgress() { hook_ = nullptr; }
  RebuildProgress(const RebuildProgress&) = delete;
  RebuildProgress& operator=(const RebuildProgress&) = delete;
  void clear() { line_.clear(); }

 private:
  ProgressLine line_;
  std::function<void(const std::string&, std::uint32_t, std::uint32_t)>& hook_;
};

// The faults check finds in both file sets.
std::vector<std::string> remaining_faults(DataSession& session, ProgressLine& progress) {
  std::vector<std::string> faults;
  for (DataFile file : kBothFiles) {
    std::vector<std::string> found = check_file_set(session, file, progress);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  // The progress line is removed before the callers print the faults, so that the two do not run
  // together.
  progress.clear();
  return faults;
}

}  // namespace

// Stops at the first file that fails. When REPAIRS fails, RADIO has already been opened, and
// created if it was missing.
bool open_for_writing(DataSession& session, std::ostream& err) {
  for (DataFile file : kBothFiles) {
    if (!open_one(session, file, true, err)) return false;
  }
  return true;
}

bool open_for_reading(DataSession& session, DataFile file, std::ostream& err) {
  std::string message;
  int code = session.open_to_read(file, message);
  if (!message.empty()) err << "kelvano-db: " << message << "\n";
  return code == 0;
}

// Both sets are claimed even for a command that reads one of them. A refusal of the second returns
// with the first claim still made; nothing is given back here.
bool claim_for_reading(DataSession& session, std::ostream& err) {
  for (DataFile file : kBothFiles) {
    std::string message;
    if (session.claim_for_reading(file, message) != 0) {
      err << "kelvano-db: " << message << "\n";
      return false;
    }
  }
  return true;
}

int command_create(DataSession& session, std::ostream& out, std::ostream& err) {
  for (DataFile file : kBothFiles) {
    // This has to be asked before open_one, which creates a missing file: afterwards the answer
    // could not tell "present" from "created".
    bool existed = qvx::platform::file_exists(session.path_of(layout_of(file).file_name));
    if (!open_one(session, file, true, err)) return kExitFailure;
    out << layout_of(file).file_name << (existed ? ": present\n" : ": created\n");
  }
  return kExitOk;
}

// Fault lines go to `out` and their count to `err`, so redirected output holds nothing but the
// faults.
int command_check(DataSession& session, std::ostream& out, std::ostream& err) {
  if (!claim_for_reading(session, err)) return kExitFailure;
  ProgressLine progress(err, session.shows_progress());
  std::vector<std::string> faults = remaining_faults(session, progress);
  for (const std::string& fault : faults) out << fault << "\n";
  if (faults.empty()) {
    out << "RADIO and REPAIRS: no faults\n";
    return kExitOk;
  }
  err << "kelvano-db: " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
  return kExitFaults;
}

int command_rebuild(DataSession& session, std::ostream& out, std::ostream& err) {
  {
    // Lives in its own block so that the hook is removed and its line is gone before the files are
    // closed and the check starts a progress line of its own.
    RebuildProgress progress(session, err);
    for (DataFile file : kBothFiles) {
      std::string name(layout_of(file).file_name);
      if (!qvx::platform::file_exists(session.path_of(name))) {
        // A missing file is created instead of rebuilt, and the loop moves on to the next file.
        if (!open_one(session, file, true, err)) return kExitFailure;
        out << name << ": created\n";
        continue;
      }
      std::string message;
      try {
        int code = session.open_to_rebuild(file);
        // Runs only when the open gave 0; a failure code from either step ends in the same report
        // below. Returning there leaves the files after this one as they are.
        if (code == 0) code = session.rebuild(file, message);
        progress.clear();
        if (code != 0) {
          err << "kelvano-db: " << session.open_failure(file, code) << "\n";
          return kExitFailure;
        }
      } catch (const qvx::FatalError& error) {
        progress.clear();
        // Tested first, because a held header gets its own words and must not be reported as
        // damage that rebuild cannot repair.
        if (std::string held = held_header_words(error); !held.empty()) {
          err << "kelvano-db: " << held << "\n";
          return kExitFailure;
        }
        // The error's message line names the file at fault, except when it is empty or just "ERROR
        // IN BUILD"; then the data file being rebuilt is named.
        std::string at_fault = error.message_line().empty() || error.message_line() == "ERROR IN BUILD"
                                   ? name
                                   : base_name(error.message_line());
        err << "kelvano-db: " << at_fault << ": cannot be repaired by rebuild: error " << error.code() << " "
            << fatal_text(error.code()) << "\n";
        return kExitFailure;
      }
      out << name << ": keys rebuilt\n";
      if (!message.empty()) out << message << "\n";
    }
  }
  // What BUILD cannot mend (the header's fixed fields, the descriptor area, the memo file) is
  // still there: the check says what and where.
  session.close_all();
  ProgressLine progress(err, session.shows_progress());
  std::vector<std::string> faults = remaining_faults(session, progress);
  // Faults go to `err` here, unlike in command_check, and they make the exit code kExitFaults even
  // though the keys were rebuilt.
  for (const std::string& fault : faults) err << "kelvano-db: not repaired: " << fault << "\n";
  return faults.empty() ? kExitOk : kExitFaults;
}

}  // namespace kelvano::db

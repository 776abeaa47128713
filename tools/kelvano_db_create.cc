// create, check and rebuild: the file sets as a whole.
#include "core/fatal_error.h"
#include "files/file_engine.h"
#include "tools/kelvano_db_check.h"
#include "tools/kelvano_db_commands.h"

namespace kelvano::db {

namespace {

constexpr DataFile kBothFiles[] = {DataFile::kRadio, DataFile::kRepairs};

bool open_one(DataSession& session, DataFile file, bool create_missing, std::ostream& err) {
  std::string message;
  int code = session.open(file, create_missing, message);
  if (!message.empty()) err << "kelvano-db: " << message << "\n";
  return code == 0;
}

// The progress line of a rebuild, fed by the key rebuild's pass over each data file while it lives.
class RebuildProgress {
 public:
  RebuildProgress(DataSession& session, std::ostream& err)
      : line_(err, session.shows_progress()), hook_(qvx::files::file_engine(session.runtime()).on_build_progress) {
    hook_ = [this](const std::string& key_path, std::uint32_t read, std::uint32_t slots) {
      std::string key_name = key_path.substr(key_path.find_last_of('/') + 1);
      line_.show("rebuild " + key_name + ": " + std::to_string(read) + " of " + std::to_string(slots) + " slots", read,
                 slots);
    };
  }
  ~RebuildProgress() { hook_ = nullptr; }
  RebuildProgress(const RebuildProgress&) = delete;
  RebuildProgress& operator=(const RebuildProgress&) = delete;
  void clear() { line_.clear(); }

 private:
  ProgressLine line_;
  std::function<void(const std::string&, std::uint32_t, std::uint32_t)>& hook_;
};

}  // namespace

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
    bool existed = qvx::platform::file_exists(session.path_of(layout_of(file).file_name));
    if (!open_one(session, file, true, err)) return kExitFailure;
    out << layout_of(file).file_name << (existed ? ": present\n" : ": created\n");
  }
  return kExitOk;
}

int command_check(DataSession& session, std::ostream& out, std::ostream& err) {
  std::vector<std::string> faults;
  ProgressLine progress(err, session.shows_progress());
  for (DataFile file : kBothFiles) {
    std::vector<std::string> found = check_file_set(session, file, progress);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  progress.clear();
  for (const std::string& fault : faults) out << fault << "\n";
  if (faults.empty()) {
    out << "RADIO and REPAIRS: no faults\n";
    return kExitOk;
  }
  err << "kelvano-db: " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
  return kExitFaults;
}

int command_rebuild(DataSession& session, std::ostream& out, std::ostream& err) {
  if (!open_for_writing(session, err)) return kExitFailure;
  RebuildProgress progress(session, err);
  for (DataFile file : kBothFiles) {
    std::string name(layout_of(file).file_name);
    std::string message;
    int code = session.rebuild(file, message);
    progress.clear();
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

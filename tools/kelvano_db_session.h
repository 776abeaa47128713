// A data tool session: a runtime of its own over the application's file declarations, working in one
// directory, with the two data files opened (and, for commands that write, created or rebuilt where
// they are missing) as the application opens them at start.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/kelvano_files.h"
#include "core/calls/declaration_block.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "files/records/declared_file.h"
#include "files/records/slot_recount.h"
#include "platform/headless.h"
#include "platform/posix_clock.h"

namespace kelvano::db {

enum class DataFile { kRadio, kRepairs };

// True when the two names differ at most in the case of their letters.
bool same_text(std::string_view a, std::string_view b);

// The file named on the command line ("radio", "repairs", any case, or the data file's name).
std::optional<DataFile> data_file_named(std::string_view name);
const FileLayout& layout_of(DataFile file);

// The process's current directory changed to a directory for as long as this lives, and changed
// back afterwards.
class WorkingDirectory {
 public:
  // REQUIRES: the directory exists (std::runtime_error when it cannot be made current).
  explicit WorkingDirectory(const std::string& directory);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  // The directory, as a full path.
  const std::string& path() const { return path_; }
  // A path named on the command line, taken from the directory the tool was started in.
  std::string caller_path(const std::string& path) const;

 private:
  std::string previous_;
  std::string path_;
};

class DataSession {
 public:
  // Works in `directory` (the process's current directory while the session lives); long commands
  // draw a progress line when `show_progress`.
  // REQUIRES: the directory exists.
  explicit DataSession(const std::string& directory, bool show_progress = false);
  ~DataSession();
  DataSession(const DataSession&) = delete;
  DataSession& operator=(const DataSession&) = delete;

  qvx::Runtime& runtime() { return runtime_; }
  const std::string& directory() const { return working_.path(); }
  bool shows_progress() const { return show_progress_; }
  // A path named on the command line, taken from the directory the tool was started in.
  std::string caller_path(const std::string& path) const { return working_.caller_path(path); }
  const FileRefs& refs(DataFile file) const;
  qvx::files::DeclaredFile& declared(DataFile file);
  // The full path of an engine file of the directory, "RADIO.K03".
  std::string path_of(std::string_view name) const;

  // OPENs the file; with `create_missing` a missing file set is created and a missing key file
  // rebuilt first, as the application does at start. Returns 0 or the error code of the failure
  // (its text in `message`; a note such as a duplicate report may come with 0).
  int open(DataFile file, bool create_missing, std::string& message);
  // Opens the file for a command that only reads: read-only, sharing it with other readers and
  // refused while a program has it open for writing. Returns 0 or the error code (its text, naming
  // the file at fault, in `message`).
  int open_to_read(DataFile file, std::string& message);
  // Holds the data file open for reading, denying writers, until the session ends, so that a
  // command reading the files directly sees them as one state; 0 or the error code (text in
  // `message`). Nothing is held for a missing file.
  int claim_for_reading(DataFile file, std::string& message);
  // OPENs the file as the program's start-up does, so that another program's unfinished
  // transaction is rolled back, and leaves it closed when its key files cannot be opened (BUILD
  // then opens it without them: it needs nothing from the old key files, whatever their state).
  // Returns the code of a refusal that stops the rebuild (the file denied or only readable), else 0.
  int open_to_rebuild(DataFile file);
  // BUILD of every key of the file (opened for it); 0 or the error code. What the slot recount
  // mended, and the duplicate report when a unique key has duplicates (which still give 0), are
  // told in `message`.
  int rebuild(DataFile file, std::string& message);
  // Closes both files (CLOSE), so that everything is on disk.
  void close_all();

  // The record buffer and (REPAIRS) memo buffer the statements read and write.
  std::span<std::uint8_t> record_buffer(DataFile file);
  std::span<std::uint8_t> memo_buffer();
  // A long variable holding `n`, for the statements that take a record number.
  qvx::VariableRef record_number(std::uint32_t n);
  // The message of a failed OPEN of `file` that answered `code`, naming the file at fault.
  std::string open_failure(DataFile file, int code);

 private:

  WorkingDirectory working_;
  bool show_progress_;
  qvx::platform::HeadlessHost host_;
  qvx::platform::PosixClock clock_;
  qvx::platform::Platform platform_;
  qvx::Runtime runtime_;
  qvx::DeclarationBlock declarations_;
  qvx::DataBlock data_;
  KelvanoFiles files_;
  qvx::VariableRef record_number_ = qvx::kNoVariable;
  std::vector<qvx::platform::DosFile> claims_;
};

// The name of an engine file in a path or an error's message line ("RADIO.K02").
std::string base_name(const std::string& path);

// What BUILD's slot recount mended in `file_name`, in words; empty when nothing.
std::string recount_words(std::string_view file_name, const qvx::files::SlotRecount& recount);

// The programs that have the file at `path` open, "kelvano (process 1234)", as far as the system
// shows them; empty when none is seen.
std::string programs_holding(const std::string& path);

// Why a file is refused to this program in words: another program has it open (naming the
// programs seen), try again.
std::string in_use_words(const std::string& path);

// The fatal error the session raises when a header stays held by another program (its message
// line the data file's path).
inline constexpr int kHeaderHeld = 64;

// That error in words naming the file; empty for any other error.
std::string held_header_words(const qvx::FatalError& error);

// Text of the code of a fatal error, as the stop report gives it.
std::string fatal_text(int code);

// Text of an error code as ERROR() gives it.
std::string error_text(int code);

}  // namespace kelvano::db

/*
 * Runs the engine's own file statements on two data files from outside the application and turns
 * their outcomes into error codes and readable messages. Constructing a DataSession changes the
 * process's directory, sets the runtime's hooks and declares the files, which the open, claim and
 * rebuild methods then rely on. op_open and op_build leave their result in the runtime's error
 * code, read straight afterwards, and open_failure words it using what the engine noted about the
 * fault. The free functions supply the wording and search /proc for other programs holding a file.
 * Destroying the session closes the files, then returns to the former directory.
 */
#include "tools/kelvano_db_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "core/values/little_endian.h"
#include "core/values/national_table.h"
#include "engines/set_up_engines.h"
#include "files/engine/file_engine.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_build.h"
#include "files/keys/key_file.h"
#include "files/opening/close_file.h"
#include "files/opening/create_file.h"
#include "files/opening/open_file.h"
#include "files/records/record_statements_support.h"
#include "platform/dos_file.h"

namespace kelvano::db {

namespace {

// Seconds the tool waits for a header another program holds.
constexpr int kMostHeaderWaits = 5;

std::string current_directory() {
  // Given a null buffer, the C library allocates one itself, so the result is copied and then
  // released with free.
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return ".";
  std::string result = here;
  std::free(here);
  return result;
}

}  // namespace

bool same_text(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes its length from a alone and would read
  // past the end of a shorter b. The casts keep tolower defined for characters above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<DataFile> data_file_named(std::string_view name) {
  if (same_text(name, "radio") || same_text(name, "radio.dat")) return DataFile::kRadio;
  if (same_text(name, "repairs") || same_text(name, "repairs.dat")) return DataFile::kRepairs;
  return std::nullopt;
}

const FileLayout& layout_of(DataFile file) { return file == DataFile::kRadio ? kRadioFile : kRepairsFile; }

std::string base_name(const std::string& path) {
  // The text from " :" on is cut before the last slash is sought, so a slash in that text cannot
  // mislead the search: "/data/RADIO.K02 : a/b" gives "RADIO.K02". Without the mark, find answers
  // npos and the whole path is kept.
  std::string name = path.substr(0, path.find(" :"));
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Builds up to three parts joined by "; ". A rewritten header that counted 12 slots where the file
// holds 10, with 7 bytes cut, reads "header written anew from the slots (it counted 12 slots, the
// file holds 10); a partial slot of 7 bytes cut off the end (dropped)" after the file name.
std::string recount_words(std::string_view file_name, const qvx::files::SlotRecount& recount) {
  if (!recount.mended()) return "";
  std::string words = std::string(file_name) + ": ";
  if (recount.header_rewritten) {
    words += "header written anew from the slots";
    if (recount.header_slots != recount.slots) {
      words += " (it counted " + std::to_string(recount.header_slots) + " slots, the file holds " +
               std::to_string(recount.slots) + ")";
    }
  }
  if (recount.cut_bytes != 0) {
    if (recount.header_rewritten) words += "; ";
    words += "a partial slot of " + std::to_string(recount.cut_bytes) + " bytes cut off the end (dropped)";
  }
  if (recount.relinked != 0) {
    if (recount.header_rewritten || recount.cut_bytes != 0) words += "; ";
    words += std::to_string(recount.relinked) + " links of the free-record chain rewritten";
  }
  return words;
}

std::string programs_holding(const std::string& path) {
  std::error_code failed;
  // The links under /proc show resolved full paths, so the wanted path must be resolved too before
  // the two can compare equal.
  std::filesystem::path wanted = std::filesystem::weakly_canonical(path, failed);
  std::string names;
  for (const auto& process : std::filesystem::directory_iterator("/proc", failed)) {
    std::string pid = process.path().filename().string();
    // Only the all-digit entries of /proc are processes. This process is left out, since it may
    // have the file open itself and is not the other program sought.
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid())) continue;
    bool holds = false;
    std::error_code unreadable;
    // A process whose descriptors may not be listed yields an empty loop here and so goes unnamed.
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
      std::error_code gone;
      // A descriptor closed since the listing gives an empty path, which does not match the wanted
      // one.
      holds = holds || std::filesystem::read_symlink(fd.path(), gone) == wanted;
    }
    if (!holds) continue;
    std::string program;
    std::getline(std::ifstream(process.path() / "comm"), program);
    names += (names.empty() ? "" : ", ") + program + " (process " + pid + ")";
  }
  return names;
}

std::string in_use_words(const std::string& path) {
  std::string holders = programs_holding(path);
  return "another program has the file open" + (holders.empty() ? std::string() : ": " + holders) +
         "; try again when it has closed it";
}

std::string held_header_words(const qvx::FatalError& error) {
  // The test on the code matters because only the session's header wait hook puts a bare file path
  // in the message line of this error.
  if (error.code() != kHeaderHeld) return "";
  return base_name(error.message_line()) +
         ": another program holds its header (a lock or an unfinished transaction); try again when it has ended";
}

std::string fatal_text(int code) {
  std::string text(qvx::fatal_error_text(code));
  // The fatal error texts come first; the general error table answers only for codes they leave
  // empty.
  return text.empty() ? std::string(qvx::error_table_text(code)) : text;
}

std::string error_text(int code) {
  std::string text(qvx::error_table_text(code));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // A text made up only of spaces has been trimmed to nothing by now, so code 5 would then read
  // "ERROR 5".
  return text.empty() ? "ERROR " + std::to_string(code) : text;
}

WorkingDirectory::WorkingDirectory(const std::string& directory) : previous_(current_directory()) {
  // When this throws, the directory is still the old one and the destructor does not run, so there
  // is nothing to undo.
  if (chdir(directory.c_str()) != 0) throw std::runtime_error("cannot work in directory " + directory);
  // Asked of the system rather than copied from the argument, so that a relative argument such as
  // "data" still gives a full path.
  path_ = current_directory();
}

WorkingDirectory::~WorkingDirectory() {
  // A failure to go back is not reported; the process then stays in the directory it is in.
  if (chdir(previous_.c_str()) != 0) return;
}

std::string WorkingDirectory::caller_path(const std::string& path) const {
  // The current directory is no longer the caller's, so a relative name must be tied to the former
  // one: "out.txt" given in /home/work becomes "/home/work/out.txt". Empty and absolute paths pass
  // unchanged.
  return path.empty() || path[0] == '/' ? path : previous_ + "/" + path;
}

// The members are built in the order the class declares them: working_ comes first, so the
// directory is current before anything else is set up, and platform_ needs host_ and clock_ before
// it, as runtime_ needs platform_. Destruction runs the other way, so the directory is restored
// last.
DataSession::DataSession(const std::string& directory, bool show_progress)
    : working_(directory),
      show_progress_(show_progress),
      platform_{host_.screen, host_.display, host_.keyboard, clock_, host_.printer, host_.requests},
      runtime_(platform_) {
  // The directory's options file, as the program loads it at start, so that the tool's key values
  // collate as the program's do; then the engines as the program sets them up.
  if (qvx::load_national_table(runtime_.national_table)) runtime_.collation = &runtime_.national_table;
  qvx::set_up_engines(runtime_);
  // The tool never waits at a window: a fatal error is reported by the tool itself.
  runtime_.faults.report_pause = false;
  runtime_.faults.dump_path = "/dev/null";
  // Whatever asks for a key through this hook gets Enter at once, so nobody has to be at the
  // keyboard.
  runtime_.faults.key_source = [](qvx::Runtime&) { return qvx::KeyEvent{false, qvx::kKeyEnter}; };
  runtime_.faults.stop_screen_off = true;
  // Another program's lock or unfinished transaction in a header: the tool gives up after a few
  // seconds rather than wait for good.
  qvx::files::file_engine(runtime_).on_header_wait = [waits = 0](qvx::Runtime& runtime) mutable {
    // The count lives in the hook itself: the first four calls return and let the engine wait on,
    // the fifth raises the error.
    if (++waits < kMostHeaderWaits) return;
    qvx::files::FileEngine& engine = qvx::files::file_engine(runtime);
    std::string path = engine.registry.path_of(engine.waiting_handle);
    qvx::raise_fatal_error(runtime, path, kHeaderHeld);
  };
  qvx::DeclarationBuilder builder(declarations_, data_, true);
  files_ = declare_kelvano_files(builder);
  record_number_ = builder.long_variable();
  // The runtime keeps the addresses of this session's own members, so they must stay in place for
  // as long as the runtime is used.
  runtime_.contexts.global = {&declarations_, &data_};
  runtime_.contexts.current = runtime_.contexts.global;
  define_kelvano_files(runtime_, files_);
}

DataSession::~DataSession() {
  try {
    // Closing can raise an error, and an exception that left a destructor would end the process.
    close_all();
  } catch (const std::exception&) {
    // The files are closed by the engine's registry all the same.
  }
}

const FileRefs& DataSession::refs(DataFile file) const {
  return file == DataFile::kRadio ? files_.radio : files_.repairs;
}

qvx::files::DeclaredFile& DataSession::declared(DataFile file) {
  return *qvx::files::require_file_argument(runtime_, refs(file).file, "KELVANO-DB").file;
}

std::string DataSession::path_of(std::string_view name) const { return directory() + "/" + std::string(name); }

int DataSession::open(DataFile file, bool create_missing, std::string& message) {
  qvx::files::DeclaredFile& declared_file = declared(file);
  // A file already open counts as success, and message is left as it was.
  if (declared_file.file.open_state != 0) return 0;
  qvx::files::op_open(runtime_, refs(file).file);
  int code = runtime_.error_code;
  if (code == qvx::platform::kDosFileNotFound && create_missing) {
    code = qvx::files::create_file(runtime_, declared_file);
  }
  // Tested after the creation, so that a rebuild demand from either the open or the creation ends
  // here. The rebuild sets message itself, which may be a note alongside a result of 0.
  if (code == qvx::files::kKeyFileMustBeRebuilt && create_missing) return rebuild(file, message);
  if (code != 0) message = open_failure(file, code);
  return code;
}

int DataSession::open_to_read(DataFile file, std::string& message) {
  qvx::files::DeclaredFile& declared_file = declared(file);
  if (declared_file.file.open_state != 0) return 0;
  int code = qvx::files::open_file(runtime_, declared_file, qvx::files::OPEN_FOR_READING);
  qvx::files::flush_touched_files(runtime_);
  // Being opened read-only is the result wanted here, though open_failure may treat the same code
  // as a sign of another program holding the file.
  if (code == qvx::files::kFileOpenedReadOnly) return 0;
  if (code != 0) message = open_failure(file, code);
  return code;
}

int DataSession::claim_for_reading(DataFile file, std::string& message) {
  std::string path = path_of(layout_of(file).file_name);
  if (!qvx::platform::file_exists(path)) return 0;
  qvx::platform::DosFile claim;
  qvx::platform::DosStatus status =
      qvx::platform::DosFile::open(path, qvx::platform::AccessMode::kRead, qvx::platform::ShareMode::kDenyWrite, claim);
  if (status) {
    // Moved into a member because the claim has to outlast this call; the local object ends with
    // it.
    claims_.push_back(std::move(claim));
    return 0;
  }
  // The extended code tells a sharing conflict from other refusals and picks the wording, while
  // the caller gets the plain error code.
  message = std::string(layout_of(file).file_name) + ": " +
            (status.extended == qvx::platform::kDosSharingViolation ? in_use_words(path)
                                                                     : error_text(status.error));
  return status.error;
}

// Besides its arguments this reads the fault path, rebuild reason and extended error left by the
// failed open, so call it before another file operation can replace them.
std::string DataSession::open_failure(DataFile file, int code) {
  const qvx::files::FileEngine& engine = qvx::files::file_engine(runtime_);
  std::string path = engine.open_fault_path.empty() ? path_of(layout_of(file).file_name) : engine.open_fault_path;
  std::string name = base_name(path);
  // Access can be denied for other reasons as well, so the extended code must confirm a sharing
  // conflict before another program is blamed.
  bool refused_by_sharing =
      code == qvx::platform::kDosAccessDenied && runtime_.dos_extended_error == qvx::platform::kDosSharingViolation;
  // The engine opens a file read-only when it cannot have it for writing: on a writable file that
  // is another program holding it.
  bool held_for_reading = code == qvx::files::kFileOpenedReadOnly && access(path.c_str(), W_OK) == 0;
  if (refused_by_sharing || held_for_reading) return name + ": " + in_use_words(path);
  if (code != qvx::files::kKeyFileMustBeRebuilt) return name + ": " + error_text(code);
  std::string why = engine.rebuild_reason.empty() ? error_text(code) : engine.rebuild_reason;
  return name + ": " + why + "; the keys must be rebuilt (run: kelvano-db rebuild)";
}

int DataSession::open_to_rebuild(DataFile file) {
  try {
    qvx::files::op_open(runtime_, refs(file).file);
  } catch (const qvx::FatalError&) {
    // A key file too damaged to be opened at all (its root unreadable, its flags not the key's).
    qvx::files::close_all_files(runtime_);
    return 0;
  }
  int code = runtime_.error_code;
  // Only these two codes stop a rebuild. Any other, such as kKeyFileMustBeRebuilt, is answered
  // with 0, since mending that is what the rebuild is for.
  bool refused = code == qvx::platform::kDosAccessDenied || code == qvx::files::kFileOpenedReadOnly;
  return refused ? code : 0;
}

int DataSession::rebuild(DataFile file, std::string& message) {
  qvx::files::op_build(runtime_, refs(file).file);
  int code = runtime_.error_code;
  // Set before the result is looked at, so the caller learns what was mended even when the build
  // fails. Any earlier text in message is replaced.
  message = recount_words(layout_of(file).file_name, qvx::files::file_engine(runtime_).build_recount);
  if (code != qvx::files::kCreatesDuplicateKey) return code;
  // The report takes the data file's name up to its first dot: "RADIO.DAT" gives "RADIO.BLD".
  std::string report = std::string(layout_of(file).file_name.substr(0, layout_of(file).file_name.find('.'))) + ".BLD";
  if (!message.empty()) message += "\n";
  message += std::string(layout_of(file).file_name) +
             ": keys rebuilt; duplicate values of a unique key are listed in " + path_of(report);
  return 0;
}

void DataSession::close_all() { qvx::files::close_all_files(runtime_); }

// The span is a view of the engine's buffer, not a copy: bytes written through it are what the
// next statement on the file works with.
std::span<std::uint8_t> DataSession::record_buffer(DataFile file) { return declared(file).file.record_buffer; }

std::span<std::uint8_t> DataSession::memo_buffer() { return declared(DataFile::kRepairs).memo->buffer; }

// One variable serves all calls, so a reference from an earlier call shows the newest number:
// after record_number(3) and record_number(7), both read 7. Use each result before asking for the
// next.
qvx::VariableRef DataSession::record_number(std::uint32_t n) {
  qvx::LocatedRecord located = qvx::locate_record(runtime_, record_number_);
  qvx::write_u32(qvx::record_data(located), n);
  return record_number_;
}

}  // namespace kelvano::db

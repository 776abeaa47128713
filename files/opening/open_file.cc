#include "files/opening/open_file.h"

#include <string>

#include "core/errors/fatal_error.h"
#include "core/errors/stop_screen.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/journal/journal.h"
#include "files/journal/journal_replay.h"
#include "files/journal/recovery.h"
#include "files/keys/key_file.h"
#include "files/opening/close_file.h"
#include "files/opening/file_name.h"
#include "files/opening/header_lock.h"
#include "files/opening/sharing.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "files/records/file_header.h"
#include "files/records/slot_recount.h"

namespace qvx::files {

namespace {

constexpr const char* kOpenText = "ERROR IN OPEN";
constexpr std::uint16_t kCheckedAttributes = ATTR_OWNER | ATTR_ENCRYPT | ATTR_MEMO | ATTR_RECLAIM;
constexpr std::uint8_t kCheckedKeyFlags = KF_DUPLICATES | KF_NOCASE | KF_NULLS;

bool is_opened_shared(int mode) { return mode == OPEN_SHARED || mode == OPEN_SHARED_OTHER; }

// Closes what the failing open had opened and answers `code`.
int give_up(Runtime& runtime, DeclaredFile& declared, int code) {
  close_open_parts(runtime, declared);
  return code;
}

// Reads the header; a pending transaction of another program is recovered by the OPEN statement
// (waiting while that program still runs it), any other open waits until the header is free.
DataFileHeader read_opening_header(Runtime& runtime, DeclaredFile& declared, int mode) {
  FileControlBlock& file = declared.file;
  FileEngine& engine = file_engine(runtime);
  if (!open_returns_errors(mode)) return read_header(runtime, file);
  while (true) {
    HeaderRead read = read_header_once(runtime, file);
    bool pending = (read.header.attributes & ATTR_LOG_PENDING) != 0 && (file.status & POS_OWN_LOG_BIT) == 0;
    if (!pending) {
      file.seen_stamp = change_stamp(read.header.change_time, read.header.change_date);
      return read.header;
    }
    if (!engine.rollback_running &&
        recover_transaction(runtime, file, declared.path) != RecoveryOutcome::kLogInUse) {
      // Only the attribute word changes: the bytes on disk are rewritten as they are, so that the
      // counts and the lock word stay exactly what the other program left.
      std::uint16_t stored = stored_attribute_word(runtime, file);
      if (is_read_only(file)) {
        // Nothing can be written back: the bit is left on disk for a program that can.
        read = read_header_once(runtime, file);
        read.header.attributes = static_cast<std::uint16_t>(read.header.attributes & ~ATTR_LOG_PENDING);
        return read.header;
      }
      if ((stored & ATTR_LOG_PENDING) != 0) {
        rewrite_attribute_word(runtime, file, static_cast<std::uint16_t>(stored & ~ATTR_LOG_PENDING));
      }
      // The rollback may have given the header other counts: read it again.
      continue;
    }
    wait_a_second(runtime);
  }
}

// Names the file at fault in a failing open and returns `code`.
int fault_in(Runtime& runtime, const std::string& path, int code) {
  file_engine(runtime).open_fault_path = path;
  return code;
}

// Error 46 for a file set that BUILD mends, with the reason in words.
int fault_to_rebuild(Runtime& runtime, const std::string& path, const std::string& reason) {
  file_engine(runtime).rebuild_reason = reason;
  return fault_in(runtime, path, kKeyFileMustBeRebuilt);
}

[[noreturn]] void fatal_closed(Runtime& runtime, DeclaredFile& declared, int code) {
  close_open_parts(runtime, declared);
  raise_fatal_error(runtime, declared.path, code);
}

void check_header_against_declaration(Runtime& runtime, DeclaredFile& declared, const DataFileHeader& header) {
  const FileControlBlock& file = declared.file;
  bool same = header.record_length == file.record_buffer.size() + 5 && header.keys == declared.declared.keys &&
              ((header.attributes ^ declared.declared.attributes) & kCheckedAttributes) == 0;
  if (!same) fatal_closed(runtime, declared, kInvalidRecordDeclaration);
}

void reset_statement_state(FileControlBlock& file) {
  file.current_record = 0;
  file.position = 0;
  file.current_prefix = {};
  file.key_position = {};
  file.cache_count = file.cache_first = file.cache_last = 0;
  file.cache_copy.clear();
  file.status = POS_BOF | POS_EOF | POS_FLUSH;
  file.order = kNoOrder;
}

// Opens, registers and checks the memo file: 0 or a returned code.
int open_memo_file(Runtime& runtime, DeclaredFile& declared, const DataFileHeader& header) {
  FileControlBlock& file = declared.file;
  if (declared.memo_record == nullptr || MemoDeclaration(declared.memo_record).memo_length() != header.memo_length) {
    fatal_closed(runtime, declared, kInvalidRecordDeclaration);
  }
  std::string path = with_extension(declared.path, ".MEM");
  platform::DosFile memo_file;
  platform::DosStatus status = platform::DosFile::open(path, access_of(file), share_of(file), memo_file);
  if (!status) {
    // A missing memo file is a damaged file set, not a missing data file: the code must differ from
    // the data file's "file not found", or the start-up would create the file anew over the data.
    runtime.dos_error_code = status.error;
    return give_up(runtime, declared,
                   fault_in(runtime, path, status.error == platform::kDosFileNotFound ? kInvalidMemoFile : status.error));
  }
  int handle = file_engine(runtime).registry.enter(path, memo_file, file.declaration);
  if (handle == 0) return give_up(runtime, declared, fault_in(runtime, path, kFileAlreadyOpen));
  declared.memo->handle = handle;
  std::array<std::uint8_t, kMemoHeaderSize> memo_header{};
  if (read_at(runtime, handle, 0, memo_header) < memo_header.size() || memo_header[0] != 'M' || memo_header[1] != '3') {
    return give_up(runtime, declared, fault_in(runtime, path, kInvalidMemoFile));
  }
  declared.memo->header = memo_header;
  MemoDeclaration view(declared.memo_record);
  view.set_handle(static_cast<std::uint16_t>(handle));
  view.set_header_copy(memo_header);
  return 0;
}

void check_key_descriptors(Runtime& runtime, DeclaredFile& declared) {
  std::optional<std::vector<KeyDescriptor>> keys = read_key_descriptors(runtime, declared.file);
  for (std::size_t k = 0; k < declared.keys.size(); ++k) {
    KeyControlBlock& key = *declared.keys[k];
    if (!keys || k >= keys->size()) {
      std::string path = with_extension(declared.path, key_file_extension(static_cast<int>(k + 1), key.definition.is_index()));
      close_open_parts(runtime, declared);
      raise_fatal_error(runtime, path, kInvalidKeyFile);
    }
    const KeyDescriptor& on_disk = (*keys)[k];
    if (key.definition.is_index()) continue;
    if (on_disk.length != key.key_length() || ((on_disk.flags ^ key.declared_flags) & kCheckedKeyFlags) != 0) {
      fatal_closed(runtime, declared, kInvalidKeyDeclaration);
    }
  }
}

// Gives the file the declaration's ATTR_CREATE bit on disk too.
void align_create_attribute(Runtime& runtime, DeclaredFile& declared, std::uint16_t header_attributes) {
  FileControlBlock& file = declared.file;
  if (((header_attributes ^ declared.declared.attributes) & ATTR_CREATE) == 0 || is_read_only(file)) return;
  bool shared = (file.open_state & 0x7F) == 4;
  if (shared) take_header_lock(runtime, file);
  std::uint16_t stored = stored_attribute_word(runtime, file);
  rewrite_attribute_word(runtime, file,
                         static_cast<std::uint16_t>((stored & ~ATTR_CREATE) | (declared.declared.attributes & ATTR_CREATE)));
  flush_file(runtime, file);
  if (shared) release_header_lock(runtime, file);
}

// A change statement writes the data file's header before it changes the keys, so a program that
// stopped in the middle of one leaves a key whose entry count no longer fits the live records: a key
// with nulls holds one entry per live record, one without them at most that many.
bool entries_agree_with_records(const FileControlBlock& file, const KeyControlBlock& key) {
  std::uint32_t live = file.slots - std::min(file.deleted, file.slots);
  return key.definition.includes_nulls() ? key.entries == live : key.entries <= live;
}

}  // namespace

bool open_returns_errors(int mode) { return mode == OPEN_STATEMENT || mode == OPEN_SHARED || mode == OPEN_FOR_READING; }

int open_file(Runtime& runtime, DeclaredFile& declared, int mode) {
  runtime.error_code = 0;
  FileEngine& engine = file_engine(runtime);
  engine.open_fault_path.clear();
  engine.rebuild_reason.clear();
  if (!engine.on_header_wait) engine.on_header_wait = poll_break;
  FileControlBlock& file = declared.file;
  if (file.open_state != 0) {
    if (open_returns_errors(mode)) return kFileAlreadyOpen;
    raise_fatal_error(runtime, declared.path, kFileAlreadyOpen);
  }
  BuiltFileName name = build_file_name(declared_text(runtime, declared.file_name));
  if (name.code == kInvalidFileExtension) raise_fatal_error(runtime, kOpenText, name.code);
  if (name.code != 0) return name.code;
  declared.path = name.path;
  flush_touched_files(runtime);
  replay_journal(runtime, declared.path);

  bool shared = is_opened_shared(mode);
  platform::DosFile dos_file;
  bool read_only = false;
  platform::DosStatus status = open_data_file(declared.path, shared, mode == OPEN_FOR_READING, dos_file, read_only);
  if (!status) {
    runtime.dos_error_code = status.error;
    runtime.dos_extended_error = status.extended;
    return status.error;
  }
  file.open_state = static_cast<std::uint8_t>((shared ? 4 : 1) | (read_only ? 0x80 : 0));
  file.status = 0;
  file.operation = static_cast<std::uint8_t>(mode);
  file.attributes = declared.declared.attributes;
  if ((file.attributes & (ATTR_OWNER | ATTR_ENCRYPT)) != 0) {
    file.owner_key = owner_key_from_text(declared_text(runtime, declared.owner_text));
  }
  file.handle = engine.registry.enter(declared.path, dos_file, file.declaration);
  if (file.handle == 0) {
    file.open_state = 0;
    return kFileAlreadyOpen;
  }

  DataFileHeader header = read_opening_header(runtime, declared, mode);
  if ((header.attributes & ATTR_REFUSED) != 0) return give_up(runtime, declared, kDataFileDoesNotMatch);
  check_header_against_declaration(runtime, declared, header);
  apply_header(file, header);
  reset_statement_state(file);
  bool for_build = mode == OPEN_FOR_BUILD || mode == OPEN_FOR_BUILD_OTHER;
  // BUILD recounts the slots of a file cut short; every other open refuses it, since a statement
  // would read or write past its end.
  if (!for_build) {
    if (std::uint64_t size = file_size(runtime, file.handle); size < expected_file_size(file)) {
      return give_up(runtime, declared,
                     fault_to_rebuild(runtime, declared.path,
                                      "the file is " + std::to_string(expected_file_size(file) - size) +
                                          " bytes shorter than its header says (" + std::to_string(file.slots) +
                                          " slots)"));
    }
  }
  std::vector<std::uint8_t> fields(std::size_t{file.fields} * kFieldDescriptorSize);
  if (read_at(runtime, file.handle, kDataFileHeaderSize, fields) < fields.size()) {
    fatal_closed(runtime, declared, kInvalidRecordDeclaration);
  }
  if ((file.attributes & ATTR_MEMO) != 0) {
    if (int code = open_memo_file(runtime, declared, header)) return code;
  }
  check_key_descriptors(runtime, declared);
  if (!for_build) {
    if (int code = open_key_files(runtime, declared, mode)) return give_up(runtime, declared, code);
  }
  align_create_attribute(runtime, declared, header.attributes);
  if (!shared && !read_only) attach_journal(runtime, file.handle, declared.path);
  return read_only ? kFileOpenedReadOnly : 0;
}

int open_key_files(Runtime& runtime, DeclaredFile& declared, int mode) {
  for (auto& key : declared.keys) {
    if (key->definition.is_index() || key->open != 0) continue;
    if (int code = open_key_file(runtime, declared, *key, mode)) {
      for (auto& other : declared.keys) close_key_file(runtime, *other);
      return code;
    }
  }
  return 0;
}

int open_key_file(Runtime& runtime, DeclaredFile& declared, KeyControlBlock& key, int mode) {
  if (key.open != 0) return open_returns_errors(mode) ? kFileAlreadyOpen : 0;
  int position = key_position_of(declared, key);
  if (position == 0) {
    if (open_returns_errors(mode)) return kInvalidRecordDeclaration;
    raise_fatal_error(runtime, declared.path, kInvalidRecordDeclaration);
  }
  FileEngine& engine = file_engine(runtime);
  std::string data_path = engine.registry.path_of(declared.file.handle);
  if (data_path.empty()) raise_fatal_error(runtime, kOpenText, kInternalNotRegistered);
  bool is_index = key.definition.is_index();
  std::string path = with_extension(data_path, key_file_extension(position, is_index));
  platform::DosFile dos_file;
  platform::DosStatus status = platform::DosFile::open(path, access_of(declared.file), share_of(declared.file), dos_file);
  if (!status) {
    if (is_index) return 0;
    runtime.dos_error_code = status.error;
    if (status.error == platform::kDosFileNotFound) return fault_to_rebuild(runtime, path, "the key file is missing");
    return fault_in(runtime, path, status.error);
  }
  key.handle = engine.registry.enter(path, dos_file, key.declaration);
  if (key.handle == 0) return fault_in(runtime, path, kFileAlreadyOpen);
  int code = load_key_file(runtime, key);
  if (code != 0) {
    close_key_file(runtime, key);
    return fault_in(runtime, path, code);
  }
  if (((key.file_flags ^ key.declared_flags) & kCheckedKeyFlags) != 0) {
    raise_fatal_error(runtime, path, kInvalidKeyDeclaration);
  }
  if (!is_index && !entries_agree_with_records(declared.file, key)) {
    std::uint32_t entries = key.entries;
    close_key_file(runtime, key);
    return fault_to_rebuild(runtime, path,
                            "the key holds " + std::to_string(entries) + " entries for " +
                                std::to_string(declared.file.slots - std::min(declared.file.deleted, declared.file.slots)) +
                                " live records");
  }
  return 0;
}

void close_key_file(Runtime& runtime, KeyControlBlock& key) {
  // The journal's records may hold writes to this key file: they are made durable while it is open.
  if (key.handle != 0) checkpoint_journals(runtime);
  if (key.handle != 0) file_engine(runtime).registry.remove_and_close(key.handle);
  key.handle = 0;
  key.open = 0;
  key.node_cache.clear();
  key.cached_nodes = 0;
}

void op_open(Runtime& runtime, VariableRef file) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, file, kOpenText);
  if (argument.key != nullptr) raise_fatal_error(runtime, kOpenText, kInternalFileArgument);
  int code = open_file(runtime, *argument.file, OPEN_STATEMENT);
  flush_touched_files(runtime);
  runtime.error_code = code;
}

}  // namespace qvx::files

/*
 * Builds an empty file set on disk from a declaration and then hands it to open_file, so a created
 * file passes the same checks as any other. The data file is written through the registry and
 * logged_write, then flushed and closed; key and memo files are made directly beside it under
 * names derived from its path. Failures of the name, the attribute or the data file come back as
 * codes, while a key or memo file that cannot be made is fatal.
 */
#include "files/opening/create_file.h"

#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/logged_write.h"
#include "files/journal/journal_format.h"
#include "files/journal/recovery.h"
#include "files/keys/key_file.h"
#include "files/opening/close_file.h"
#include "files/opening/file_name.h"
#include "files/opening/open_file.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_header.h"
#include "files/records/memo_file.h"

namespace qvx::files {

namespace {

constexpr const char* kCreateText = "ERROR IN CREATE";

// The control block of the new, empty file from the declaration.
void prepare_empty_file(DeclaredFile& declared) {
  FileControlBlock& file = declared.file;
  file.attributes = declared.declared.attributes;
  file.fields = declared.declared.fields;
  file.pictures = declared.declared.pictures;
  file.arrays = declared.declared.arrays;
  file.keys = declared.declared.keys;
  file.record_name = declared.declared.record_name;
  file.memo_name = declared.declared.memo_name;
  file.file_prefix = declared.declared.file_prefix;
  file.record_prefix = declared.declared.record_prefix;
  file.descriptor_template = declared.declared.descriptor_template;
  file.template_length = static_cast<std::uint32_t>(file.descriptor_template.size());
  // Five bytes more than the record buffer: a buffer of 100 gives 105.
  // check_header_against_declaration expects the same sum when the file is opened.
  file.record_length = static_cast<std::uint16_t>(file.record_buffer.size() + 5);
  bool memo = (file.attributes & ATTR_MEMO) != 0 && declared.memo.has_value();
  file.memo_length = memo ? static_cast<std::uint16_t>(declared.memo->buffer.size()) : 0;
  file.memo_width = 0;
  file.slots = file.deleted = file.free_head = 0;
  file.highest = file.lowest = 0;
  // The first slot follows the header, the descriptor template and the pictures; a template of 200
  // and pictures of 40 put it 240 bytes past the header.
  file.slot1_offset = static_cast<std::uint32_t>(kDataFileHeaderSize + file.template_length + file.pictures);
}

void create_key_files(Runtime& runtime, const DeclaredFile& declared) {
  for (std::size_t k = 0; k < declared.keys.size(); ++k) {
    const KeyControlBlock& key = *declared.keys[k];
    if (key.definition.is_index()) continue;
    // Positions start at 1 and count the skipped indexes too: with an index between two keys, the
    // keys get .K01 and .K03.
    std::string path = with_extension(declared.path, key_file_extension(static_cast<int>(k + 1), false));
    if (!create_key_file(path, key.definition)) raise_fatal_error(runtime, kCreateText, kInvalidFilename);
    platform::flush_directory_of(path);
  }
}

void create_memo_file(Runtime& runtime, const DeclaredFile& declared) {
  std::string path = with_extension(declared.path, ".MEM");
  platform::DosFile memo;
  if (!platform::DosFile::create(path, memo)) raise_fatal_error(runtime, kCreateText, kInvalidFilename);
  std::array<std::uint8_t, kMemoHeaderSize> header = new_memo_file_header();
  platform::DosStatus status = memo.write_at(0, header.data(), header.size());
  // The flush runs only after a good write, so one test below covers both and reports the first
  // error.
  if (status) status = memo.flush();
  if (!status) raise_fatal_error(runtime, kCreateText, status.error);
  memo.close();
  platform::flush_directory_of(path);
}

}  // namespace

void refuse_during_transaction(Runtime& runtime, const std::string& data_path) {
  std::string log_path = with_extension(data_path, ".LOG");
  if (file_engine(runtime).rollback_running || platform::file_exists(log_path)) {
    raise_fatal_error(runtime, log_path, kLogoutAlreadyActive);
  }
}

int create_file(Runtime& runtime, DeclaredFile& declared) {
  runtime.error_code = 0;
  BuiltFileName name = build_file_name(declared_text(runtime, declared.file_name));
  if (name.code != 0) return name.code;
  if ((declared.declared.attributes & ATTR_CREATE) == 0) return kNoCreateAttribute;
  // Checked before anything is closed or created, so a refusal leaves the existing files as they
  // were.
  refuse_during_transaction(runtime, name.path);
  if (declared.file.open_state != 0) close_file(runtime, declared);
  declared.path = name.path;
  FileControlBlock& file = declared.file;
  if ((declared.declared.attributes & (ATTR_OWNER | ATTR_ENCRYPT)) != 0) {
    // The key has to be in the control block before the header is written below.
    file.owner_key = owner_key_from_text(declared_text(runtime, declared.owner_text));
  }
  platform::DosFile created;
  platform::DosStatus status = platform::DosFile::create(declared.path, created, platform::ShareMode::kDenyWrite);
  if (!status) {
    runtime.dos_error_code = status.error;
    return status.error;
  }
  // A journal left by a crash belongs to the files now made anew: replayed, it would damage them.
  platform::delete_file(journal_path(declared.path));
  FileEngine& engine = file_engine(runtime);
  file.handle = engine.registry.enter(declared.path, created, file.declaration);
  if (file.handle == 0) return kFileAlreadyOpen;
  prepare_empty_file(declared);
  stamp_change(runtime, file);
  write_header(runtime, file);
  write_descriptor_area(runtime, file);
  create_key_files(runtime, declared);
  // Flushed while the handle is still registered; after the close, the flush would pass over it.
  flush_touched_files(runtime);
  engine.registry.remove_and_close(file.handle);
  // open_file enters the same path in the registry again, so this entry is given up first. The
  // open state is still 0 here, which open_file requires.
  file.handle = 0;
  platform::flush_directory_of(declared.path);
  if ((file.attributes & ATTR_MEMO) != 0) create_memo_file(runtime, declared);
  return open_file(runtime, declared, OPEN_STATEMENT);
}

void op_create(Runtime& runtime, VariableRef file) {
  runtime.error_code = 0;
  std::optional<FileArgument> argument = resolve_file_argument(runtime, file, kCreateText);
  // A key is refused as well: only a data file can be created.
  if (!argument || argument->key != nullptr) raise_fatal_error(runtime, kCreateText, kInvalidRecordDeclaration);
  int code = create_file(runtime, *argument->file);
  flush_touched_files(runtime);
  // Set last, because create_file and open_file both reset the error code to 0 on their way.
  runtime.error_code = code;
}

}  // namespace qvx::files

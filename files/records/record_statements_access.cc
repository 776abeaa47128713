// GET, EOF, BOF, POINTER and DUPLICATE: reading a record without moving, and the questions a
// procedure asks about the file's position and the record buffer.
#include "core/errors/fatal_error.h"
#include "core/values/conversion.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/node_access.h"
#include "files/keys/tree_editor.h"
#include "files/opening/open_file.h"
#include "files/opening/sharing.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "files/records/record_statements_support.h"

namespace qvx::files {

namespace {

// Answers which record GET should read and what a procedure may ask about the file's state,
// working from the status flags, file.current_record and the open keys. op_get lets get_target
// turn its arguments into a record number, checks that slot, and only then reads it and marks it
// current. No function here writes file.position, so a NEXT after a GET goes on from where the
// last move or SET left it. The fn_ functions return their answer through pushed, which also puts
// it on the value stack.
constexpr const char* kGetText = "ERROR FROM GET";
constexpr const char* kEofText = "ERROR IN EOF";
constexpr const char* kBofText = "ERROR IN BOF";
constexpr const char* kPointerText = "ERROR IN POINTER";
constexpr const char* kDuplicateText = "ERROR IN DUPLICATE";

std::int32_t pushed(Runtime& runtime, std::int32_t value) {
  runtime.stacks.push_long(value);
  return value;
}

// The record number GET reads, or 0 for "not found".
std::uint32_t get_target(Runtime& runtime, const FileArgument& argument, VariableRef second) {
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  if (argument.key != nullptr) {
    KeyControlBlock& key = *argument.key;
    open_key_implicitly(runtime, declared, key, OPEN_FOR_GET, kGetText);
    std::int32_t n = value_as_long(runtime, second);
    // n counts entries from 1: a key with 5 entries accepts 1 to 5, while 0, a negative number or
    // 6 gives "not found".
    if (key.open == 0 || n <= 0 || static_cast<std::uint32_t>(n) > key.entries) return 0;
    return key_find_ordinal(runtime, key, static_cast<std::uint32_t>(n)).record;
  }
  // A second argument that names no file or key is taken as a record number; its upper limit is
  // left to op_get, which compares it with file.slots.
  std::optional<FileArgument> key_argument = resolve_file_argument(runtime, second, kGetText);
  if (!key_argument) {
    std::int32_t n = value_as_long(runtime, second);
    return n <= 0 ? 0 : static_cast<std::uint32_t>(n);
  }
  if (key_argument->file != &declared || key_argument->key == nullptr) raise_fatal_error(runtime, kGetText, kKeyAndFileMismatch);
  KeyControlBlock& key = *key_argument->key;
  open_key_implicitly(runtime, declared, key, OPEN_FOR_GET, kGetText);
  if (key.open == 0) return 0;
  SearchResult result = key_search(runtime, key, search_value(runtime, file, key, key), std::nullopt);
  // The search can also stop at an entry with another value, which SET uses as a starting place;
  // GET accepts only an exact match.
  return result.code == SR_EXACT ? result.record : 0;
}

std::int32_t end_flag(Runtime& runtime, VariableRef ref, PositionFlag flag, const char* text) {
  FileArgument argument = require_file_argument(runtime, ref, text);
  if (argument.key != nullptr) raise_fatal_error(runtime, text, kInvalidRecordDeclaration);
  FileControlBlock& file = argument.file->file;
  if (file.open_state != 0) refresh_shared_file(runtime, *argument.file, false);
  // A closed file counts as being at both ends, and so does one without live records, whatever its
  // flags say.
  bool result = file.open_state == 0 || live_records(file) == 0 || (file.status & flag) != 0;
  return pushed(runtime, result ? 1 : 0);
}

// The 1-based place of the current record among the key's entries, walking the leaves from the
// first; 0 when it is not there.
std::int32_t place_in_key(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  SearchResult first = key_find_ordinal(runtime, key, 1);
  if (first.code != SR_EXACT) return 0;
  TreeEditor walk(runtime, key, "ERROR IN GETNODE", kKeyFileMustBeRebuilt);
  std::size_t steps = 0;
  KeyNode leaf = first.node;
  std::int32_t place = 0;
  while (true) {
    // The count runs on across leaves: if the first leaf holds 3 entries and the record is the
    // second entry of the next one, the answer is 3 + 2 = 5.
    for (std::size_t i = 0; i < leaf.count(); ++i) {
      ++place;
      if (leaf.pointer(i) == file.current_record) return place;
    }
    // A current record may have no entry, for instance when its value is null and the key leaves
    // nulls out, so reaching the last leaf is an ordinary result.
    if (leaf.next() == 0) return 0;
    walk.step(steps);
    leaf = get_node(runtime, key, leaf.next());
  }
}

// DUPLICATE's rule for one key: 1 when the buffer's value is another record's in a unique key.
bool duplicates(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key) {
  if (key.definition.allows_duplicates() || key.open == 0) return false;
  std::vector<std::uint8_t> value = search_value(runtime, file, key, key);
  // An unchanged value would be found in the tree as the current record's own entry, so it is
  // ruled out before the search.
  if ((file.status & POS_CURRENT) != 0 && value == key.current_value) return false;
  return key_value_exists(runtime, key, value);
}

}  // namespace

void op_get(Runtime& runtime, VariableRef first, VariableRef second) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, first, kGetText);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  if (file.open_state != 0) {
    file.operation = OP_GET;
    release_hold(runtime, file);
    // Dropped before the record is looked up, so a GET that ends in error 35 leaves no current
    // record, and a PUT or DELETE after it gets error 33.
    file.status &= ~std::uint32_t{POS_CURRENT | POS_HOLDING};
  }
  open_implicitly(runtime, declared, OPEN_FOR_GET, kGetText);
  refresh_shared_file(runtime, declared, false);
  file.operation = OP_GET;
  if (live_records(file) == 0) {
    runtime.error_code = kRecordNotFound;
    return;
  }
  std::uint32_t n = get_target(runtime, argument, second);
  // The range tests come first because record_status needs a slot that exists: with 10 slots, 11
  // is refused without looking at it.
  if (n == 0 || n > file.slots || (record_status(runtime, file, n) & REC_DELETED) != 0) {
    runtime.error_code = kRecordNotFound;
    return;
  }
  read_record(runtime, file, n);
  read_memo(runtime, declared, kGetText);
  file.status |= POS_CURRENT;
  file.current_record = n;
}

std::int32_t fn_eof(Runtime& runtime, VariableRef file) { return end_flag(runtime, file, POS_EOF, kEofText); }

std::int32_t fn_bof(Runtime& runtime, VariableRef file) { return end_flag(runtime, file, POS_BOF, kBofText); }

std::int32_t fn_pointer(Runtime& runtime, VariableRef target) {
  FileArgument argument = require_file_argument(runtime, target, kPointerText);
  FileControlBlock& file = argument.file->file;
  bool current = file.open_state != 0 && (file.status & POS_CURRENT) != 0;
  if (argument.key == nullptr) return pushed(runtime, current ? static_cast<std::int32_t>(file.current_record) : 0);
  KeyControlBlock& key = *argument.key;
  if (!current || key.open == 0 || key.entries == 0) return pushed(runtime, 0);
  return pushed(runtime, place_in_key(runtime, file, key));
}

std::int32_t fn_duplicate(Runtime& runtime, VariableRef target) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, target, kDuplicateText);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  open_implicitly(runtime, declared, OPEN_IMPLICIT, kDuplicateText);
  if (argument.key != nullptr) {
    // Only a closed key that is not an index makes the key files open here; a closed index stays
    // closed, and duplicates answers false for it.
    if (argument.key->open == 0 && !argument.key->definition.is_index()) {
      if (int code = open_key_files(runtime, declared, OPEN_IMPLICIT)) raise_fatal_error(runtime, kDuplicateText, code);
    }
    return pushed(runtime, duplicates(runtime, file, *argument.key) ? 1 : 0);
  }
  if (int code = open_key_files(runtime, declared, OPEN_IMPLICIT)) raise_fatal_error(runtime, kDuplicateText, code);
  for (auto& key : declared.keys) {
    if (!key->definition.is_index() && duplicates(runtime, file, *key)) return pushed(runtime, 1);
  }
  return pushed(runtime, 0);
}

}  // namespace qvx::files

// ADD, PUT and DELETE: the record's slot, its memo and its entries in every key change together,
// held back until the statement's journal record is on disk, so that a crash leaves each statement
// whole or not begun; what a statement wrote is on disk when it returns. Indexes are left to BUILD.
#include "core/errors/fatal_error.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/opening/open_file.h"
#include "files/opening/sharing.h"
#include "files/records/file_header.h"
#include "files/records/free_chain.h"
#include "files/records/memo_file.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements.h"
#include "files/records/record_statements_support.h"

namespace qvx::files {

namespace {

constexpr const char* kAddText = "ERROR IN ADD";
constexpr const char* kPutText = "ERROR IN PUT";
constexpr const char* kDeleteText = "ERROR IN DELETE";

// The key's value of the record buffer and whether the key holds an entry for it at all.
struct BufferValue {
  std::vector<std::uint8_t> value;
  bool has_entry = true;
};

BufferValue buffer_value(Runtime& runtime, const FileControlBlock& file, const KeyControlBlock& key) {
  BufferValue result;
  build_key_value(runtime, key.definition, file.record_buffer, result.value);
  result.has_entry = key.definition.includes_nulls() || !is_null_key_value(key.definition, file.record_buffer);
  return result;
}

bool is_unique_key(const KeyControlBlock& key) { return !key.definition.is_index() && !key.definition.allows_duplicates(); }

// The key position of the order key no longer matches its tree: the next move finds it again.
void note_tree_changed(FileControlBlock& file, const KeyControlBlock& key) {
  if (is_order_key(file, key)) file.status |= POS_KEY_REFIND;
}

void set_flag(FileControlBlock& file, std::uint32_t flag, bool on) {
  if (on) {
    file.status |= flag;
  } else {
    file.status &= ~flag;
  }
}

// The statement's own position across the key changes of PUT and DELETE: the tree's deletion moves
// the key position off a removed entry, but these statements leave the position where it was and
// let the next move find the saved entry again (POS_KEY_REFIND).
class PositionKept {
 public:
  explicit PositionKept(FileControlBlock& file)
      : file_(file), position_(file.position), flags_(file.status & kKept), key_position_(file.key_position) {}
  void restore() {
    file_.position = position_;
    file_.status = (file_.status & ~kKept) | flags_;
    file_.key_position = key_position_;
  }

 private:
  static constexpr std::uint32_t kKept = POS_BOF | POS_EOF | POS_TAKE_NEXT | POS_TAKE_PREVIOUS;
  FileControlBlock& file_;
  std::uint32_t position_;
  std::uint32_t flags_;
  KeyPosition key_position_;
};

// A change of a shared file holds the header lock from the header's fresh reading to the end of
// the statement.
class SharedChange {
 public:
  SharedChange(Runtime& runtime, DeclaredFile& file) : runtime_(runtime), file_(file) {
    refresh_shared_file(runtime, file, true);
  }
  ~SharedChange() { end_shared_change(runtime_, file_); }
  SharedChange(const SharedChange&) = delete;
  SharedChange& operator=(const SharedChange&) = delete;

 private:
  Runtime& runtime_;
  DeclaredFile& file_;
};

// The open file that a PUT or DELETE names; nothing (error 33) when it is not open.
DeclaredFile* file_to_change(Runtime& runtime, VariableRef ref, const char* text) {
  runtime.error_code = 0;
  DeclaredFile& declared = *require_file_argument(runtime, ref, text).file;
  if (declared.file.open_state != 0) return &declared;
  runtime.error_code = kRecordNotAvailable;
  return nullptr;
}

// True when the file's record is one that PUT and DELETE may act on: current, live, and not held
// by another program; else error 33.
bool current_record_changeable(Runtime& runtime, FileControlBlock& file) {
  bool changeable = (file.status & POS_CURRENT) != 0 && file.current_record != 0 && file.current_record <= file.slots;
  if (changeable) {
    std::uint8_t status = record_status(runtime, file, file.current_record);
    changeable = (status & REC_DELETED) == 0 && ((status & REC_HELD) == 0 || (file.status & POS_HOLDING) != 0);
  }
  if (!changeable) runtime.error_code = kRecordNotAvailable;
  return changeable;
}

void memo_or_fatal(Runtime& runtime, int result, const char* text) {
  if (result != 0) raise_fatal_error(runtime, text, kInvalidMemoFile);
}

}  // namespace

void op_add(Runtime& runtime, VariableRef ref) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, ref, kAddText);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  open_implicitly(runtime, declared, OPEN_IMPLICIT, kAddText);
  file.operation = OP_ADD;
  SharedChange shared(runtime, declared);
  if (int code = open_key_files(runtime, declared, OPEN_IMPLICIT)) raise_fatal_error(runtime, "", code);
  for (auto& key : declared.keys) {
    if (!is_unique_key(*key)) continue;
    BufferValue value = buffer_value(runtime, file, *key);
    if (value.has_entry && key_value_exists(runtime, *key, value.value)) {
      runtime.error_code = kCreatesDuplicateKey;
      return;
    }
  }
  HeldStatementWrites held(runtime, declared);
  file.current_prefix.link = 0;
  if ((file.attributes & ATTR_MEMO) != 0 && declared.memo) {
    memo_or_fatal(runtime, memo_write(runtime, file, *declared.memo, file.current_prefix), kAddText);
  }
  std::uint32_t n = write_record(runtime, file, 0);
  note_record_added(file, n);
  file.current_record = n;
  stamp_change(runtime, file);
  write_header(runtime, file);
  for (auto& key : declared.keys) {
    if (key->definition.is_index()) continue;
    if (key_insert(runtime, *key, n, file) != 0) raise_fatal_error(runtime, "", kFileNotOpen);
    set_current_value(runtime, *key, file.record_buffer);
    if (is_order_key(file, *key)) {
      note_tree_changed(file, *key);
      bool none = (file.status & POS_NONE) != 0;
      set_flag(file, POS_EOF, !none && file.position == key->last_record);
      set_flag(file, POS_BOF, !none && file.position == key->first_record);
    }
  }
  file.status |= POS_CURRENT;
  file.status &= ~std::uint32_t{POS_HOLDING};
  finish_statement(runtime);
}

void op_put(Runtime& runtime, VariableRef ref) {
  DeclaredFile* changed_file = file_to_change(runtime, ref, kPutText);
  if (changed_file == nullptr) return;
  DeclaredFile& declared = *changed_file;
  FileControlBlock& file = declared.file;
  SharedChange shared(runtime, declared);
  if (!current_record_changeable(runtime, file)) return;
  file.operation = OP_PUT;
  std::vector<KeyControlBlock*> changed;
  for (auto& key : declared.keys) {
    if (key->definition.is_index()) continue;
    BufferValue value = buffer_value(runtime, file, *key);
    bool was_entry = key->definition.includes_nulls() || !key->current_value_null;
    if (value.value == key->current_value && value.has_entry == was_entry) continue;
    if (key->open == 0) raise_fatal_error(runtime, kPutText, kFileNotOpen);
    if (is_unique_key(*key) && value.has_entry && key_value_exists(runtime, *key, value.value)) {
      runtime.error_code = kCreatesDuplicateKey;
      return;
    }
    changed.push_back(key.get());
  }
  HeldStatementWrites held(runtime, declared);
  file.current_prefix.status = static_cast<std::uint8_t>(file.current_prefix.status & ~REC_HELD);
  file.status &= ~std::uint32_t{POS_HOLDING};
  if ((file.attributes & ATTR_MEMO) != 0 && declared.memo) {
    memo_or_fatal(runtime, memo_rewrite(runtime, file, *declared.memo, file.current_prefix), kPutText);
  }
  write_record(runtime, file, file.current_record);
  if (!changed.empty()) {
    stamp_change(runtime, file);
    write_header(runtime, file);
  }
  PositionKept kept(file);
  KeyControlBlock* order_key_changed = nullptr;
  for (KeyControlBlock* key : changed) {
    key_delete(runtime, *key, file, file.current_record);
    kept.restore();
    if (key_insert(runtime, *key, file.current_record, file) != 0) raise_fatal_error(runtime, kPutText, kFileNotOpen);
    set_current_value(runtime, *key, file.record_buffer);
    if (is_order_key(file, *key)) order_key_changed = key;
  }
  if (KeyControlBlock* key = order_key_changed) {
    note_tree_changed(file, *key);
    set_flag(file, POS_EOF,
             key->last_record == 0 || (file.position == key->last_record && (file.status & POS_TAKE_NEXT) == 0));
    set_flag(file, POS_BOF,
             key->first_record == 0 || (file.position == key->first_record && (file.status & POS_TAKE_PREVIOUS) == 0));
  }
  finish_statement(runtime);
}

void op_delete(Runtime& runtime, VariableRef ref) {
  DeclaredFile* changed_file = file_to_change(runtime, ref, kDeleteText);
  if (changed_file == nullptr) return;
  DeclaredFile& declared = *changed_file;
  FileControlBlock& file = declared.file;
  SharedChange shared(runtime, declared);
  if (!current_record_changeable(runtime, file)) return;
  file.operation = OP_DELETE;
  HeldStatementWrites held(runtime, declared);
  std::uint32_t n = file.current_record;
  bool memo = (file.attributes & ATTR_MEMO) != 0 && declared.memo.has_value();
  RecordPrefix memo_chain{file.current_prefix.status, memo ? file.current_prefix.link : 0};
  file.status &= ~std::uint32_t{POS_HOLDING};
  push_free_record(runtime, file, n);
  note_record_deleted(runtime, file, n);
  stamp_change(runtime, file);
  write_header(runtime, file);
  if (memo && memo_chain.link != 0) memo_or_fatal(runtime, memo_free(runtime, file, *declared.memo, memo_chain), kDeleteText);
  PositionKept kept(file);
  KeyControlBlock* order = nullptr;
  bool was_last = false;
  bool was_first = false;
  for (auto& key : declared.keys) {
    if (key->definition.is_index()) continue;
    if (key->open == 0) raise_statement_error(runtime, key->handle, kFileNotOpen, kDeleteText);
    if (is_order_key(file, *key)) {
      order = key.get();
      was_last = n == key->last_record;
      was_first = n == key->first_record;
    }
    key_delete(runtime, *key, file, n);
    kept.restore();
  }
  if (order != nullptr) {
    note_tree_changed(file, *order);
    // The position now at an end of the key shows it, as the tree's deletion marks it.
    if (was_last && file.position != 0 && file.position == order->last_record) file.status |= POS_EOF;
    if (was_first && file.position != 0 && file.position == order->first_record) file.status |= POS_BOF;
  }
  file.status &= ~std::uint32_t{POS_CURRENT};
  finish_statement(runtime);
}

}  // namespace qvx::files

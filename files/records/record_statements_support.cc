/*
 * Gathers the steps that statements reading, finding or changing records have in common. A key
 * position exists twice: as a node copy with an index in the file block, and as a saved entry,
 * record number then value, in the key block. save_key_position fills the second from the first,
 * and refind_saved_entry rebuilds the first by searching for the second once the tree may have
 * changed. A failed open or memo read is raised as a fatal error, so callers get no code to test.
 */
#include "files/records/record_statements_support.h"

#include <cstring>

#include "core/errors/fatal_error.h"
#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/opening/open_file.h"
#include "files/records/crc16.h"
#include "files/records/file_declaration.h"
#include "files/records/memo_file.h"
#include "files/records/record_slot.h"

namespace qvx::files {

void open_implicitly(Runtime& runtime, DeclaredFile& file, int mode, const char* text) {
  // A file that is already open keeps the mode it was opened with; `mode` is then ignored.
  if (file.file.open_state != 0) return;
  if (int code = open_file(runtime, file, mode)) raise_fatal_error(runtime, text, code);
}

void open_key_implicitly(Runtime& runtime, DeclaredFile& file, KeyControlBlock& key, int mode, const char* text) {
  if (key.open != 0) return;
  if (int code = open_key_file(runtime, file, key, mode)) raise_fatal_error(runtime, text, code);
}

std::uint32_t live_records(const FileControlBlock& file) { return file.slots - file.deleted; }

KeyControlBlock* order_key(DeclaredFile& file) {
  if (file.file.order != kKeyOrder) return nullptr;
  for (auto& key : file.keys) {
    if (key->declaration == file.file.order_target) return key.get();
  }
  return nullptr;
}

KeyControlBlock& open_order_key(Runtime& runtime, DeclaredFile& file) {
  KeyControlBlock* key = order_key(file);
  if (key == nullptr) raise_fatal_error(runtime, "", kFileNotOpen);
  if (key->open == 0) raise_fatal_error(runtime, file_engine(runtime).registry.path_of(key->handle), kFileNotOpen);
  return *key;
}

void save_entry(KeyControlBlock& key, std::uint32_t record, std::span<const std::uint8_t> value) {
  // Drops the old entry and makes room for the number, so `value` must not be a view into this
  // same buffer, such as the result of saved_value on this key.
  key.saved_entry.assign(4, 0);
  write_u32(key.saved_entry.data(), record);
  key.saved_entry.insert(key.saved_entry.end(), value.begin(), value.end());
}

std::uint32_t saved_record(const KeyControlBlock& key) {
  // Fewer than four bytes means nothing was saved, answered as record 0.
  return key.saved_entry.size() >= 4 ? read_u32(key.saved_entry.data()) : 0;
}

std::span<const std::uint8_t> saved_value(const KeyControlBlock& key) {
  if (key.saved_entry.size() < 4) return {};
  return std::span<const std::uint8_t>(key.saved_entry).subspan(4);
}

std::uint32_t save_key_position(FileControlBlock& file, KeyControlBlock& key) {
  KeyNode leaf(file.key_position.node, key.entry_length());
  // On this early return the entry saved before stays as it was.
  if (file.key_position.index >= leaf.count()) return 0;
  KeyEntry entry = leaf.entry(file.key_position.index);
  save_entry(key, entry.pointer, entry.value);
  return entry.pointer;
}

bool refind_saved_entry(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key, bool by_value_at_end,
                        std::uint32_t& record) {
  std::vector<std::uint8_t> value(saved_value(key).begin(), saved_value(key).end());
  // The search needs a value of full key length, so a shorter or missing one is filled with zero
  // bytes.
  value.resize(key.key_length(), 0);
  std::uint32_t wanted = saved_record(key);
  SearchResult result = key_search(runtime, key, value, wanted);
  if (result.code == SR_END && by_value_at_end) result = key_search(runtime, key, value, std::nullopt);
  file.key_position.node = result.node.bytes();
  file.key_position.node_number = result.node_number;
  if (result.code == SR_END) {
    // Beyond the last entry: the position rests on the last entry, so that stepping back reads it.
    std::size_t count = result.node.count();
    // With five entries the index becomes 4; an empty node gets 0, which save_key_position then
    // answers with 0.
    file.key_position.index = static_cast<std::uint8_t>(count == 0 ? 0 : count - 1);
    record = file.slots + 1;
    return false;
  }
  file.key_position.index = static_cast<std::uint8_t>(result.index);
  record = result.record;
  // The record number is compared too, because a search by value alone can match exactly on
  // another record with an equal value.
  return result.code == SR_EXACT && result.record == wanted;
}

std::vector<std::uint8_t> search_value(Runtime& runtime, const FileControlBlock& file, const KeyControlBlock& through,
                                       const KeyControlBlock& key) {
  std::vector<std::uint8_t> value;
  build_key_value(runtime, through.definition, file.record_buffer, value);
  // The value comes from `through` but must fit `key`: a 4-byte value for a 10-byte key ends in
  // six zero bytes.
  value.resize(key.key_length(), 0);
  return value;
}

void release_hold(Runtime& runtime, FileControlBlock& file) {
  // The mark on disk is cleared only while current_record is valid, since that number tells which
  // record is held; the flag in memory goes either way.
  if ((file.status & (POS_HOLDING | POS_CURRENT)) == (POS_HOLDING | POS_CURRENT)) {
    clear_held(runtime, file, file.current_record);
  }
  file.status &= ~std::uint32_t{POS_HOLDING};
}

void read_memo(Runtime& runtime, DeclaredFile& file, const char* text) {
  if ((file.file.attributes & ATTR_MEMO) == 0 || !file.memo) return;
  if (memo_read(runtime, file.file, *file.memo, file.file.current_prefix) != 0) raise_fatal_error(runtime, text, kInvalidMemoFile);
  if (file.memo_record != nullptr) MemoDeclaration(file.memo_record).set_crc(file.memo->crc);
}

void finish_statement(Runtime& runtime) {
  // Held writes go first, so that handles they add to the touched set still join this flush.
  commit_held_writes(runtime);
  FileEngine& engine = file_engine(runtime);
  if (engine.touched.empty()) return;
  std::vector<int> handles(engine.touched.begin(), engine.touched.end());
  // Emptied before the flush, so a flush that raises leaves no handles behind for the next
  // statement.
  engine.touched.clear();
  force_to_disk(runtime, handles);
}

void raise_statement_error(Runtime& runtime, int handle, int code, const char* text) {
  std::string path = file_engine(runtime).registry.path_of(handle);
  raise_fatal_error(runtime, path.empty() ? std::string(text) : path, code);
}

}  // namespace qvx::files

/*
 * Turns a reference to a file, key or index declaration into the DeclaredFile the file engine
 * keeps for it, found by the address of the file's record. define_file stores the template, then
 * the first resolve_file_argument binds the entry: record buffer, keys and memo are looked up in
 * the program's declaration blocks. Buffers are spans over the program's own data, not copies.
 * References held in a declaration are resolved in that declaration's blocks, so the current
 * context is switched for the lookup and restored afterwards.
 */
#include "files/records/declared_file.h"

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/errors/fatal_error.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

// Runs `action` with the current context switched to `blocks`.
template <class Action>
auto in_context(Runtime& runtime, const ModuleContext& blocks, Action action) {
  // The push saves the caller's context before it is replaced. The destructor pops it after the
  // result is built, also when `action` throws.
  push_context(runtime);
  runtime.contexts.current = blocks;
  struct Restore {
    Runtime& runtime;
    ~Restore() { pop_context(runtime); }
  } restore{runtime};
  return action();
}

ModuleContext blocks_of(const LocatedRecord& located) { return {located.declaration_block, located.data_block}; }

LocatedRecord locate(Runtime& runtime, VariableRef ref) {
  VariableRef resolved = resolve_reference(runtime, ref);
  // resolve_reference leaves a context pushed, in which the record is located; the destructor pops
  // it on each way out.
  struct Restore {
    Runtime& runtime;
    ~Restore() { pop_context(runtime); }
  } restore{runtime};
  if (is_pseudo_variable(resolved)) return {};
  return locate_record(runtime, resolved);
}

VariableRef ref_of_record(const LocatedRecord& located, const Runtime& runtime) {
  // Offset and global flag together serve as a key's identity, compared again in
  // resolve_file_argument.
  auto offset = static_cast<std::uint16_t>(located.record - located.declaration_block->bytes.data());
  return make_variable_ref(offset, located.declaration_block == runtime.contexts.global.declarations);
}

// The key descriptors of the declared template, in declaration order.
std::vector<KeyDescriptor> declared_key_descriptors(const FileTemplate& declared) {
  std::vector<KeyDescriptor> keys;
  std::size_t at = std::size_t{declared.fields} * kFieldDescriptorSize;
  // Key descriptors follow the fixed-size field descriptors and vary in length, so `used` moves
  // `at` on. An offset equal to the size is a valid empty subspan; one beyond it is not.
  for (std::uint8_t k = 0; k < declared.keys && at <= declared.descriptor_template.size(); ++k) {
    std::size_t used = 0;
    std::optional<KeyDescriptor> key =
        decode_key_descriptor(std::span(declared.descriptor_template).subspan(at), used);
    if (!key) break;
    keys.push_back(*key);
    at += used;
  }
  return keys;
}

void bind_record_buffer(Runtime& runtime, DeclaredFile& file, const LocatedRecord& located, const char* text) {
  FileDeclaration declaration(located.record);
  file.record_buffer = declaration.record_buffer();
  // 0xFFFF stands for no record buffer, without which a file cannot be bound.
  if (static_cast<std::uint16_t>(file.record_buffer) == 0xFFFF) raise_fatal_error(runtime, text, kInvalidRecordDeclaration);
  LocatedRecord buffer = in_context(runtime, blocks_of(located), [&] { return locate_record(runtime, file.record_buffer); });
  if (buffer.record[0] != DK_RECORD) raise_fatal_error(runtime, text, kInternalRecordBuffer);
  std::uint16_t length = read_u16(buffer.record + 4);
  file.file.record_buffer = std::span<std::uint8_t>(record_data(buffer), length);
}

// Walks the records after the file's own. Memo records are passed over, another kind ends the run,
// and the n-th key or index found takes the n-th descriptor. File, key, memo, index with two
// declared keys gives two blocks.
void bind_keys(DeclaredFile& file, const LocatedRecord& located, const Runtime& runtime) {
  std::vector<KeyDescriptor> descriptors = declared_key_descriptors(file.declared);
  DeclarationBlock& block = *located.declaration_block;
  std::size_t offset = static_cast<std::size_t>(located.record - block.bytes.data());
  std::size_t found = 0;
  while (found < file.declared.keys) {
    offset = next_record_offset(block, offset);
    if (offset == 0) break;
    std::uint8_t* record = block.record(offset);
    if (record[0] == DK_MEMO) continue;
    if (record[0] != DK_KEY && record[0] != DK_INDEX) break;
    auto key = std::make_unique<KeyControlBlock>();
    key->declaration = ref_of_record({record, located.declaration_block, located.data_block}, runtime);
    if (found < descriptors.size()) {
      key->definition = descriptors[found].definition();
      key->declared_flags = descriptors[found].flags;
    }
    if (record[0] == DK_INDEX) {
      // The record's kind wins over the kind in the descriptor; the other flag bits stay.
      key->definition.flags = static_cast<std::uint8_t>((key->definition.flags & ~kKeyKindMask) | kIndexKind);
      key->declared_flags = key->definition.flags;
    }
    // The raw pointer stays valid after the move below, because the block itself does not move
    // when `keys` grows.
    file.file.key_blocks.push_back(key.get());
    file.keys.push_back(std::move(key));
    ++found;
  }
}

void bind_memo(Runtime& runtime, DeclaredFile& file, const LocatedRecord& located) {
  VariableRef memo_ref = FileDeclaration(located.record).memo();
  if (static_cast<std::uint16_t>(memo_ref) == 0xFFFF) return;
  LocatedRecord memo = in_context(runtime, blocks_of(located), [&] { return locate_record(runtime, memo_ref); });
  if (memo.record[0] != DK_MEMO) return;
  MemoDeclaration declaration(memo.record);
  file.memo_record = memo.record;
  file.memo.emplace();
  file.memo->buffer = std::span<std::uint8_t>(memo.data_block->at(declaration.buffer_offset()), declaration.memo_length());
}

void bind(Runtime& runtime, DeclaredFile& file, const LocatedRecord& located, const char* text) {
  file.record = located.record;
  FileDeclaration declaration(located.record);
  file.file_name = declaration.file_name();
  file.owner_text = declaration.owner_text();
  file.file.declaration = ref_of_record(located, runtime);
  file.file.attributes = file.declared.attributes;
  file.file.descriptor_template = file.declared.descriptor_template;
  file.file.template_length = static_cast<std::uint32_t>(file.declared.descriptor_template.size());
  file.file.keys = file.declared.keys;
  file.file.fields = file.declared.fields;
  file.file.pictures = file.declared.pictures;
  file.file.arrays = file.declared.arrays;
  file.file.record_name = file.declared.record_name;
  file.file.memo_name = file.declared.memo_name;
  file.file.file_prefix = file.declared.file_prefix;
  file.file.record_prefix = file.declared.record_prefix;
  bind_record_buffer(runtime, file, located, text);
  // Needs the buffer bound above: a 95-byte buffer makes a record_length of 100.
  file.file.record_length = static_cast<std::uint16_t>(file.file.record_buffer.size() + 5);
  bind_keys(file, located, runtime);
  bind_memo(runtime, file, located);
  // Keeps binding to a single run; a second one would append the keys again.
  file.bound = true;
}

// Where the key (or file) record at `located` belongs: the DK_FILE record it names.
std::uint8_t* owning_file_record(Runtime& runtime, const LocatedRecord& located) {
  if (located.record[0] == DK_FILE) return located.record;
  VariableRef owner = KeyDeclaration(located.record).file();
  LocatedRecord file = in_context(runtime, blocks_of(located), [&] { return locate_record(runtime, owner); });
  return file.record[0] == DK_FILE ? file.record : nullptr;
}

}  // namespace

// Creates an empty entry on first request. Entries are held by pointer, so references stay good as
// the table grows.
DeclaredFile& DeclaredFiles::at(std::uint8_t* record) {
  std::unique_ptr<DeclaredFile>& slot = files_[record];
  if (!slot) slot = std::make_unique<DeclaredFile>();
  return *slot;
}

// Has to run before the file's first use as an argument, since bind takes counts and names from
// the template once.
void define_file(Runtime& runtime, VariableRef file, FileTemplate declared) {
  LocatedRecord located = locate_record(runtime, file);
  DeclaredFile& entry = file_engine(runtime).declared.at(located.record);
  entry.declared = std::move(declared);
}

// Nothing comes back when `ref` does not name a file, key or index; a declaration of the right
// kind that does not fit together is fatal instead.
std::optional<FileArgument> resolve_file_argument(Runtime& runtime, VariableRef ref, const char* text) {
  if (static_cast<std::uint16_t>(ref) == 0xFFFF || is_pseudo_variable(ref)) return std::nullopt;
  LocatedRecord located = locate(runtime, ref);
  if (located.record == nullptr) return std::nullopt;
  std::uint8_t kind = located.record[0];
  if (kind != DK_FILE && kind != DK_KEY && kind != DK_INDEX) return std::nullopt;
  std::uint8_t* file_record = owning_file_record(runtime, located);
  if (file_record == nullptr) raise_fatal_error(runtime, text, kInvalidRecordDeclaration);
  DeclaredFile& file = file_engine(runtime).declared.at(file_record);
  if (!file.bound) {
    // A key's file record is taken to lie in the key's own declaration block, from which
    // ref_of_record measures its offset.
    LocatedRecord file_located{file_record, located.declaration_block, located.data_block};
    bind(runtime, file, file_located, text);
  }
  FileArgument argument{&file, nullptr};
  if (kind != DK_FILE) {
    for (auto& key : file.keys) {
      if (key->declaration == ref_of_record(located, runtime)) argument.key = key.get();
    }
    // The key names this file, but bind_keys did not find it among the records following the file.
    if (argument.key == nullptr) raise_fatal_error(runtime, text, kKeyAndFileMismatch);
  }
  return argument;
}

FileArgument require_file_argument(Runtime& runtime, VariableRef ref, const char* text) {
  std::optional<FileArgument> argument = resolve_file_argument(runtime, ref, text);
  if (!argument) raise_fatal_error(runtime, text, kInvalidRecordDeclaration);
  return *argument;
}

// Positions start at 1. Keys are compared by address, so a block of another file gives 0.
int key_position_of(const DeclaredFile& file, const KeyControlBlock& key) {
  for (std::size_t i = 0; i < file.keys.size(); ++i) {
    if (file.keys[i].get() == &key) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string declared_text(Runtime& runtime, VariableRef ref) {
  char buffer[kValueTextBuffer];
  std::size_t length = value_as_text(runtime, ref, buffer);
  // The explicit length keeps zero bytes inside the text.
  return std::string(buffer, length);
}

}  // namespace qvx::files

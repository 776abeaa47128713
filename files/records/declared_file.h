// The runtime structures behind a file declaration: the FileControlBlock of a DK_FILE record with
// the KeyControlBlocks of its keys and indexes and the MemoControlBlock of its memo, and how a
// statement's VariableRef argument is resolved to them.
//
// The control block's declared part (attributes, counts, names, descriptor template) is what the
// application puts into it before the program runs (define_file); everything else is built from the
// declaration records on first use: the record buffer from its DK_RECORD, the keys from the records
// that follow the DK_FILE record (a DK_MEMO among them is skipped), each key's definition from its
// key descriptor in the template.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/keys/key_control_block.h"
#include "files/records/file_control_block.h"
#include "files/records/memo_file.h"

namespace qvx::files {

inline constexpr int kInternalFileArgument = 1013;
inline constexpr int kInternalRecordBuffer = 1023;
inline constexpr int kInternalNotRegistered = 1014;
inline constexpr int kKeyAndFileMismatch = 56;

// The declared part of a file's control block.
struct FileTemplate {
  std::uint16_t attributes = 0;
  std::uint16_t fields = 0;
  std::uint16_t pictures = 0;
  std::uint16_t arrays = 0;
  std::uint8_t keys = 0;  // keys and indexes
  std::array<char, 12> record_name{};
  std::array<char, 12> memo_name{};
  std::array<char, 3> file_prefix{};
  std::array<char, 3> record_prefix{};
  std::vector<std::uint8_t> descriptor_template;
};

// One declared file with everything the engine keeps for it.
struct DeclaredFile {
  FileTemplate declared;
  FileControlBlock file;
  std::vector<std::unique_ptr<KeyControlBlock>> keys;  // declaration order
  std::optional<MemoControlBlock> memo;
  std::uint8_t* record = nullptr;       // the DK_FILE record
  std::uint8_t* memo_record = nullptr;  // its DK_MEMO record, nullptr without memo
  VariableRef file_name = kNoVariable;
  VariableRef owner_text = kNoVariable;
  VariableRef record_buffer = kNoVariable;
  std::string path;  // as built by the last OPEN or CREATE
  bool bound = false;
  // What the header showed when this program last read or wrote it (a shared file is brought up to
  // date when the header shows anything else).
  struct SeenHeader {
    std::uint32_t stamp = 0;
    std::uint32_t slots = 0;
    std::uint32_t deleted = 0;
    std::uint32_t free_head = 0;
    bool operator==(const SeenHeader&) const = default;
  } seen;
};

// A statement argument resolved: the file it belongs to and, for a key or index, which one.
struct FileArgument {
  DeclaredFile* file = nullptr;
  KeyControlBlock* key = nullptr;  // nullptr for the file itself
};

class DeclaredFiles {
 public:
  // The declared file of the DK_FILE record at `record`, created empty on first use.
  DeclaredFile& at(std::uint8_t* record);
  // Every declared file.
  std::map<std::uint8_t*, std::unique_ptr<DeclaredFile>>& all() { return files_; }

 private:
  std::map<std::uint8_t*, std::unique_ptr<DeclaredFile>> files_;
};

// Stores the declared part of the control block of the DK_FILE record `file` (resolved in the
// current context).
void define_file(Runtime& runtime, VariableRef file, FileTemplate declared);

// Resolves `ref` (through a parameter when it is one) to a file, key or index, binding the file's
// structures on first use. Anything else gives nothing. A file declaration whose record buffer is
// not given is fatal 47, one whose buffer is no DK_RECORD internal error 1023, both with `text`.
std::optional<FileArgument> resolve_file_argument(Runtime& runtime, VariableRef ref, const char* text);

// The same, where a file, key or index is required: anything else is fatal 47 with `text`.
FileArgument require_file_argument(Runtime& runtime, VariableRef ref, const char* text);

// The 1-based position of `key` among its file's keys and indexes.
int key_position_of(const DeclaredFile& file, const KeyControlBlock& key);

// The text of a string variable or constant (the file name, the owner text), trailing blanks kept.
std::string declared_text(Runtime& runtime, VariableRef ref);

}  // namespace qvx::files

// What the record statements share: implicit opens, the fatal message rule, the order key, the
// saved entry of the key position, memo reads, holds, and the flush at the end of a statement.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "files/records/declared_file.h"

namespace qvx::files {

inline constexpr int kRecordNotAvailable = 33;
inline constexpr int kRecordNotFound = 35;
inline constexpr int kCreatesDuplicateKey = 40;

// Operation codes of the record statements.
enum Operation : std::uint8_t {
  OP_SET = 1,
  OP_GET = 2,
  OP_NEXT = 3,
  OP_PREVIOUS = 4,
  OP_ADD = 5,
  OP_PUT = 6,
  OP_DELETE = 7,
  OP_SKIP = 18,
};

// Opens a closed file with `mode`; any non-zero code (67 included) is fatal with `text`.
void open_implicitly(Runtime& runtime, DeclaredFile& file, int mode, const char* text);

// Opens a closed key or index of the open file with `mode`; a failure is fatal with `text`.
void open_key_implicitly(Runtime& runtime, DeclaredFile& file, KeyControlBlock& key, int mode, const char* text);

// Live records: slots that are not deleted.
std::uint32_t live_records(const FileControlBlock& file);

// The key named by the file's order target, or nullptr in record order.
KeyControlBlock* order_key(DeclaredFile& file);

// The order key, which must be open: fatal 37 naming its key file (an empty line when it has none).
KeyControlBlock& open_order_key(Runtime& runtime, DeclaredFile& file);

// The key position's saved entry: record number and key value.
void save_entry(KeyControlBlock& key, std::uint32_t record, std::span<const std::uint8_t> value);
std::uint32_t saved_record(const KeyControlBlock& key);
std::span<const std::uint8_t> saved_value(const KeyControlBlock& key);

// Makes the entry at the file's key position the saved entry; answers its record number (0 when the
// leaf copy holds no entry there).
std::uint32_t save_key_position(FileControlBlock& file, KeyControlBlock& key);

// Finds the saved entry again after the tree changed: the key position becomes the found entry.
// Answers whether the entry was found exactly as saved; `record` receives the found entry's record
// number (slot count + 1 beyond the last entry). With `by_value_at_end`, a search that lands beyond
// the last entry is repeated by value only.
bool refind_saved_entry(Runtime& runtime, FileControlBlock& file, KeyControlBlock& key, bool by_value_at_end,
                        std::uint32_t& record);

// Builds the search value of `through` from the record buffer, sized for `key`.
std::vector<std::uint8_t> search_value(Runtime& runtime, const FileControlBlock& file, const KeyControlBlock& through,
                                       const KeyControlBlock& key);

// Releases a record this program holds (clears REC_HELD on disk and POS_HOLDING).
void release_hold(Runtime& runtime, FileControlBlock& file);

// Reads the memo of the current record when the file has one; a failure is fatal with `text`.
void read_memo(Runtime& runtime, DeclaredFile& file, const char* text);

// Ends a change statement: its held writes go into the journal and then into the files, and every
// file written directly is forced to disk, side by side; a failure is a fatal I/O error.
void finish_statement(Runtime& runtime);

// Raises fatal `code` with the path of `handle` when it is registered, else with `text`.
[[noreturn]] void raise_statement_error(Runtime& runtime, int handle, int code, const char* text);

}  // namespace qvx::files

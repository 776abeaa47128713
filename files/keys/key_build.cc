/*
 * Rebuilds key files from the data file's records. op_build checks access, opens the data file if
 * need be, recounts its slots and calls rebuild_key for the named key or for each key that is not
 * an index. rebuild_key replaces the key file: collect_entries feeds a sort, the sorted entries go
 * into a packed tree, and the finished file is reopened as the key. One DuplicateReport serves the
 * whole statement, and duplicates do not stop the build.
 */
#include "files/keys/key_build.h"

#include <vector>

#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/keys/duplicate_report.h"
#include "files/keys/key_file.h"
#include "files/keys/packed_tree.h"
#include "files/keys/sort_runs.h"
#include "files/opening/create_file.h"
#include "files/opening/file_name.h"
#include "files/opening/open_file.h"
#include "files/records/file_header.h"
#include "files/records/record_slot.h"
#include "files/records/record_statements_support.h"
#include "files/records/slot_recount.h"

namespace qvx::files {

namespace {

constexpr const char* kBuildText = "ERROR IN BUILD";
// Slots read from the data file per transfer of the pass.
constexpr std::size_t kSlotsPerRead = 256;

// One sequential pass over the slots: the sort entry of every live slot whose value belongs in the key.
void collect_entries(Runtime& runtime, FileControlBlock& file, const KeyControlBlock& key, const std::string& path,
                     SortRuns& sort) {
  const auto& progress = file_engine(runtime).on_build_progress;
  std::vector<std::uint8_t> chunk;
  std::vector<std::uint8_t> value;
  std::size_t data_length = file.record_length - kRecordPrefixSize;
  // Slots count from 1. With 600 slots the passes start at 1, 257 and 513, and the last one reads
  // 88.
  for (std::uint32_t first = 1; first <= file.slots; first += kSlotsPerRead) {
    std::uint32_t slots = std::min<std::uint32_t>(kSlotsPerRead, file.slots - first + 1);
    chunk.resize(std::size_t{slots} * file.record_length);
    if (read_at(runtime, file.handle, slot_offset(file, first), chunk) < chunk.size()) {
      raise_statement_error(runtime, file.handle, kInvalidDataFile, kBuildText);
    }
    for (std::uint32_t i = 0; i < slots; ++i) {
      std::uint8_t* slot = chunk.data() + std::size_t{i} * file.record_length;
      // The flag is in the slot's prefix, which lies outside the scrambled data, so it can be
      // tested first.
      if ((slot[0] & REC_DELETED) != 0) continue;
      std::span<std::uint8_t> data(slot + kRecordPrefixSize, data_length);
      // Unscrambled in the chunk, before the null test and the key value, which both need the
      // plain field bytes.
      if ((file.attributes & ATTR_ENCRYPT) != 0) scramble(data, file.owner_key);
      if (!key.definition.includes_nulls() && is_null_key_value(key.definition, data)) continue;
      build_key_value(runtime, key.definition, data, value);
      sort.add(first + i, value);
    }
    if (progress) progress(path, first + slots - 1, file.slots);
  }
}

std::size_t sort_entries_allowed(Runtime& runtime, std::size_t entry_length) {
  std::size_t bytes = file_engine(runtime).build_sort_bytes;
  // At least one entry, even when a single entry is longer than the memory set for sorting.
  return std::max<std::size_t>(1, bytes / entry_length);
}

}  // namespace

void rebuild_key(Runtime& runtime, DeclaredFile& declared, KeyControlBlock& key, DuplicateReport& report) {
  FileControlBlock& file = declared.file;
  FileEngine& engine = file_engine(runtime);
  // The old key file has to be closed before its path is created anew and entered in the registry.
  close_key_file(runtime, key);
  std::string data_path = engine.registry.path_of(file.handle);
  std::string path = with_extension(data_path, key_file_extension(key_position_of(declared, key), key.definition.is_index()));
  platform::DosFile created;
  platform::DosStatus status = platform::DosFile::create(path, created, platform::ShareMode::kDenyWrite);
  if (!status) {
    runtime.dos_error_code = status.error;
    raise_fatal_error(runtime, path, status.error);
  }
  key.handle = engine.registry.enter(path, created, key.declaration);
  if (key.handle == 0) raise_fatal_error(runtime, path, kFileAlreadyOpen);
  key.file_flags = key.declared_flags;
  key.max_entries = max_entries_for(key.key_length());
  // Copied back after the build, so the program finds its record buffer unchanged whatever the
  // build did with it.
  std::vector<std::uint8_t> saved_buffer(file.record_buffer.begin(), file.record_buffer.end());
  {
    // The inner scope ends the sort, and its work on the \".KTP\" path, before the key is
    // reopened.
    SortRuns sort(runtime, key.key_length(), sort_entries_allowed(runtime, key.entry_length()),
                  with_extension(path, ".KTP"));
    collect_entries(runtime, file, key, path, sort);
    // Must follow the last add and come before count() and next() are used.
    sort.finish();
    std::vector<std::uint8_t> previous;
    std::uint32_t previous_record = 0;
    bool in_run = false;
    bool unique = !key.definition.allows_duplicates();
    // The tree writer calls this for each entry it needs. Comparing with just the previous value
    // relies on equal values coming out next to each other. If records 4, 7 and 9 are equal, the
    // reports are 4 with 7 as the start of a run, then 7 with 9 as its continuation. The duplicate
    // entries still go into the tree.
    write_packed_tree(runtime, key, sort.count(), [&](std::uint32_t& record, std::span<std::uint8_t> value) {
      sort.next(record, value);
      // previous is empty only before the first entry, which therefore has nothing to equal.
      bool equal = !previous.empty() && std::equal(value.begin(), value.end(), previous.begin());
      if (unique && equal) {
        report.duplicate(path, previous_record, record, !in_run);
      }
      in_run = equal;
      previous.assign(value.begin(), value.end());
      previous_record = record;
    });
    flush_touched_files(runtime);
  }
  // The handle used for building is given up and the key marked closed, so that open_key_file
  // below starts from the finished file.
  engine.registry.remove_and_close(key.handle);
  key.handle = 0;
  key.open = 0;
  std::copy(saved_buffer.begin(), saved_buffer.end(), file.record_buffer.begin());
  file.status &= ~std::uint32_t{POS_CURRENT};
  if (int code = open_key_file(runtime, declared, key, OPEN_FOR_BUILD)) raise_fatal_error(runtime, path, code);
}

void op_build(Runtime& runtime, VariableRef target) {
  runtime.error_code = 0;
  FileArgument argument = require_file_argument(runtime, target, kBuildText);
  DeclaredFile& declared = *argument.file;
  FileControlBlock& file = declared.file;
  // Tested before the file is opened, so a shared file is refused without being touched.
  if (is_shared(file)) raise_fatal_error(runtime, kBuildText, kExclusiveAccessRequired);
  if (file.open_state == 0) {
    // A file that could only be opened read-only is accepted, as the build reads the data file's
    // records. Other codes are fatal and name the file at fault when the engine recorded one.
    if (int code = open_file(runtime, declared, OPEN_FOR_BUILD); code != 0 && code != kFileOpenedReadOnly) {
      std::string& at_fault = file_engine(runtime).open_fault_path;
      raise_fatal_error(runtime, at_fault.empty() ? std::string(kBuildText) : at_fault, code);
    }
  }
  refuse_during_transaction(runtime, file_engine(runtime).registry.path_of(file.handle));
  file_engine(runtime).build_recount = recount_slots(runtime, file);
  DuplicateReport report(runtime, file_engine(runtime).registry.path_of(file.handle));
  if (argument.key != nullptr) {
    rebuild_key(runtime, declared, *argument.key, report);
  } else {
    for (auto& key : declared.keys) {
      // Naming the data file leaves its indexes alone; an index is rebuilt only when it is the
      // target itself.
      if (!key->definition.is_index()) rebuild_key(runtime, declared, *key, report);
    }
  }
  report.close();
  finish_statement(runtime);
  // Set last, after the statement has finished: the keys are built, and the code only tells the
  // program that a unique key holds duplicates.
  if (report.found()) runtime.error_code = kCreatesDuplicateKey;
}

}  // namespace qvx::files

// files/engine/ is the room of the file engine's own state and its reads and writes: the FileEngine of
// a runtime, the registry of open files, the block cache, reads by handle with the fatal I/O error,
// the one write routine, and the running statement's writes held for its journal.
//
// The file engine's state in a runtime: the registry of open files, the files written by the
// running statement, and the collating table that key values of string components pass through.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/runtime/runtime.h"
#include "files/engine/block_cache.h"
#include "files/engine/open_file_registry.h"
#include "files/engine/statement_writes.h"
#include "files/journal/journal.h"
#include "files/records/declared_file.h"
#include "files/records/slot_recount.h"
#include "platform/flush_pool.h"

namespace qvx::files {

class FileEngine : public RuntimeExtension {
 public:
  ~FileEngine() override { registry.close_all(); }

  OpenFileRegistry registry;
  // Handles written since the last flush_touched_files: every write goes through logged_write,
  // which enters its handle here, so that the statement forces exactly these files to disk.
  std::set<int> touched;
  // Copies of key file nodes, shared by every key file of the runtime (the root of each key is
  // kept apart in its control block, and a CACHE statement's nodes in the key's own node cache).
  // The two caches together take 1.5 MiB: at 100,000 radios more node cache buys little speed
  // (the reads it saves come from the page cache) and costs the program's peak memory.
  BlockCache key_nodes{kKeyNodeSize, std::size_t{1} << 20};
  // Copies of data file blocks for the reads of record slots; files opened shared read their
  // slots from the file, since another program's PUT may change a slot without the header.
  BlockCache data_blocks{4096, std::size_t{512} << 10};
  // The collating table loaded at start-up from the options file; without one bytes compare as
  // they are.
  std::optional<std::array<std::uint8_t, 256>> collating_table;
  // Called once a second while a data file header shows another program's lock or unfinished
  // transaction; the statement layer installs the break check (the Program Stop screen) here.
  std::function<void(Runtime&)> on_header_wait;
  // The handle of the data file whose header the wait is for, while the hook runs.
  int waiting_handle = 0;
  // Called by a key rebuild after each stretch of its pass over the data file, with the key file's
  // path, the slots read so far and the file's slots; the data tool draws its progress line here.
  std::function<void(const std::string& key_path, std::uint32_t read, std::uint32_t slots)> on_build_progress;
  // The structures behind every file declaration the statements have named.
  DeclaredFiles declared;
  // The journal of every data file opened for this program alone, by the data file's handle;
  // OPEN gives a file one only while `use_journals` holds. A statement checkpoints once its
  // journal has passed `journal_checkpoint_bytes`.
  std::map<int, std::unique_ptr<Journal>> journals;
  bool use_journals = true;
  std::uint64_t journal_checkpoint_bytes = std::uint64_t{2} << 20;
  // The writes of the running change statement, held until its journal record is on disk, and
  // the handles whose writes are held (the data, memo and key files of the statement's file);
  // `held_for` is the data file's handle, 0 when no writes are held.
  StatementWrites held;
  std::map<int, std::string> held_extensions;  // by handle: "K01", "MEM", "" for the data file
  ChangeStampBytes held_stamp_before{};
  int held_for = 0;
  // Forces a statement's touched files to disk side by side; created at the first flush.
  std::unique_ptr<platform::FlushPool> flush_pool;
  // True while a transaction log is being undone (CREATE and BUILD refuse to run meanwhile).
  bool rollback_running = false;
  // Bytes the in-memory sort array of a key rebuild may take before it spills a sorted run.
  std::size_t build_sort_bytes = std::size_t{16} << 20;
  // What the slot recount of the last BUILD found and mended.
  SlotRecount build_recount;
  // The file at fault when the last OPEN failed (empty when it succeeded or the failure is the data
  // file's own), and for error 46 why the keys must be rebuilt, in words naming that file.
  std::string open_fault_path;
  std::string rebuild_reason;
  // True once the first CACHE statement installed the memory-shortage handler.
  bool cache_handler_installed = false;
};

// The file engine of a runtime, created on first use.
FileEngine& file_engine(Runtime& runtime);

}  // namespace qvx::files

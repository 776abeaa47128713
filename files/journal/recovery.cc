/*
 * Rolls an unfinished transaction back from what lies on disk. recover_transaction follows the
 * data file's pointer to the log path, and rollback_transaction_log takes the log for this program
 * alone and runs a Rollback over it. The Rollback turns the log's records into entries_, a map by
 * file id from which its later steps work: restoring images, reloading the program's own open
 * files, clearing pending bits and removing the recovery files. Handles belong to the engine's
 * registry, so closing goes through it. An image that cannot be restored is fatal 65.
 */
#include "files/journal/recovery.h"

#include <filesystem>
#include <map>
#include <vector>

#include "core/errors/fatal_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/journal/transaction_log.h"
#include "files/keys/key_file.h"
#include "files/opening/file_name.h"
#include "files/opening/header_lock.h"
#include "files/opening/sharing.h"
#include "files/records/declared_file.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

constexpr const char* kUndoText = "ERROR FROM ROLLBACK";
constexpr int kHeaderLockAttempts = 1000;

bool is_plain_file(const std::string& path) {
  // With the error_code form, a path that cannot be examined counts as no file instead of
  // throwing.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

bool ends_in_dat(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".DAT") == 0 || path.compare(path.size() - 4, 4, ".dat") == 0);
}

// One file of the transaction: its handle, and the journal that holds its before-images.
struct RecoveryEntry {
  int handle = 0;
  int journal = 0;
  // Set for the entry whose record opened the journal. Entries that share it hold the same handle,
  // and this flag keeps the journal from being undone, closed and deleted more than once.
  bool own_journal = false;
  // False for a file the program had open already; finish() must leave that one open.
  bool opened_here = false;
  // Taken from the path's extension. Only these entries have an attribute word for
  // clear_pending_bits() to change.
  bool is_data_file = false;
  std::string path;
  std::string journal_path;
};

class Rollback {
 public:
  Rollback(Runtime& runtime, int log_handle, std::string log_path, int opening_handle)
      : runtime_(runtime),
        registry_(file_engine(runtime).registry),
        log_handle_(log_handle),
        log_path_(std::move(log_path)),
        opening_handle_(opening_handle) {}

  // The order matters: declared files are reloaded from disk, so the images must be back first,
  // and the log is deleted last, so that a stop before then leaves it there for another attempt.
  void run() {
    read_log();
    for (auto& [id, entry] : entries_) {
      if (entry.own_journal) undo_journal(entry.journal);
    }
    refresh_declared_files();
    clear_pending_bits();
    finish();
  }

 private:
  [[noreturn]] void fail(const std::string& line) { raise_fatal_error(runtime_, line, kUnableToRollback); }

  int register_file(const std::string& path, platform::DosFile& file) {
    int handle = registry_.enter(path, file, -1);
    if (handle == 0) fail(path);
    return handle;
  }

  void read_log() {
    std::uint64_t offset = 0;
    while (true) {
      std::array<std::uint8_t, kTransactionLogRecordSize> bytes{};
      // A short read ends the log, so an incomplete last record is ignored.
      if (read_at(runtime_, log_handle_, offset, bytes) < bytes.size()) break;
      offset += bytes.size();
      TransactionLogRecord record = decode_log_record(bytes);
      RecoveryEntry entry;
      entry.path = record.path;
      entry.is_data_file = ends_in_dat(record.path);
      if (OpenFileEntry* open = registry_.find_path(record.path)) {
        entry.handle = open->handle;
      } else {
        platform::DosFile file;
        if (!open_transaction_file(record.path, file)) fail(record.path);
        entry.handle = register_file(record.path, file);
        entry.opened_here = true;
      }
      if (record.journal_of == 0) {
        entry.journal_path = with_extension(record.path, ".LOG");
        platform::DosFile journal;
        if (!platform::DosFile::open(entry.journal_path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyAll,
                                     journal)) {
          fail(entry.journal_path);
        }
        entry.journal = register_file(entry.journal_path, journal);
        entry.own_journal = true;
      } else {
        auto shared = entries_.find(record.journal_of);
        // The record that owns the journal must come earlier in the log, because only entries read
        // so far can be found. With record 1 having its own journal and record 2 naming 1, both
        // end up with the same journal handle.
        if (shared == entries_.end() || shared->second.journal == 0) fail(record.path);
        entry.journal = shared->second.journal;
      }
      entries_[record.file_id] = entry;
    }
  }

  // Writes the journal's before-images back, newest first, cutting each off the journal as it goes.
  void undo_journal(int journal) {
    OpenFileEntry* journal_entry = registry_.find(journal);
    std::uint64_t end = file_size(runtime_, journal);
    // With end at 500 and a trailer length of 100, the trailer lies at 492, the image at 392 to
    // 491, and the journal is cut to 392, which is the next end.
    while (end >= kJournalTrailerSize) {
      std::array<std::uint8_t, kJournalTrailerSize> bytes{};
      if (read_at(runtime_, journal, end - kJournalTrailerSize, bytes) < bytes.size()) fail(kUndoText);
      JournalTrailer trailer = decode_trailer(bytes);
      if (trailer.file_id == 0) return;
      auto target = entries_.find(trailer.file_id);
      std::uint64_t image_start = end - kJournalTrailerSize;
      // The length is compared before it is subtracted, as the unsigned image_start would
      // otherwise wrap round to a huge offset.
      if (target == entries_.end() || image_start < trailer.length) fail(kUndoText);
      image_start -= trailer.length;
      std::vector<std::uint8_t> image(trailer.length);
      if (read_at(runtime_, journal, image_start, image) < image.size()) fail(kUndoText);
      OpenFileEntry* file = registry_.find(target->second.handle);
      // The image must be written and flushed before the journal is cut. A stop between the two
      // only means that the same bytes are written again next time; cutting first could lose the
      // image.
      if (file == nullptr || !file->file.write_at(trailer.offset, image.data(), image.size()) || !file->file.flush()) {
        fail(kUndoText);
      }
      registry_.renew_cache_tag(file->handle);
      if (!journal_entry->file.truncate(image_start)) fail(kUndoText);
      end = image_start;
    }
  }

  // Files of the transaction that this program has open get their state from disk again.
  void refresh_declared_files() {
    for (auto& [record, declared] : file_engine(runtime_).declared.all()) {
      FileControlBlock& file = declared->file;
      // The file being opened is passed over, as OPEN reads its state from disk after the
      // rollback.
      if (file.open_state == 0 || file.handle == opening_handle_) continue;
      bool involved = false;
      for (auto& [id, entry] : entries_) involved = involved || entry.handle == file.handle;
      if (!involved) continue;
      apply_header(file, read_header_once(runtime_, file).header);
      // Position and cache date from before the undo and may describe records that the images have
      // since replaced, so both are dropped.
      file.status &= ~std::uint32_t{POS_KEY_UNREAD | POS_CURRENT};
      file.cache_copy.clear();
      file.cache_count = file.cache_first = file.cache_last = 0;
      // Keys hold state of their own from disk, so each open one is loaded again along with its
      // data file.
      for (auto& key : declared->keys) {
        if (key->open != 0 && load_key_file(runtime_, *key) != 0) raise_file_error(runtime_, key->handle, kInvalidKeyFile);
      }
      release_header_lock(runtime_, file);
    }
  }

  void clear_pending_bits() {
    for (auto& [id, entry] : entries_) {
      if (!entry.is_data_file) continue;
      if (!try_header_lock(runtime_, entry.handle, kHeaderLockAttempts)) fail(entry.path);
      // The file may not be declared in this program at all, so a temporary control block carries
      // just the handle and, when an open declared file has the same path, its owner key.
      FileControlBlock probe;
      probe.handle = entry.handle;
      if (const FileControlBlock* declared = declared_file_at(entry.path)) probe.owner_key = declared->owner_key;
      std::uint16_t word = stored_attribute_word(runtime_, probe);
      // A header whose bit is already clear is not written.
      if ((word & ATTR_LOG_PENDING) != 0) {
        rewrite_attribute_word(runtime_, probe, static_cast<std::uint16_t>(word & ~ATTR_LOG_PENDING));
        flush_handle(runtime_, entry.handle);
      }
      // Unlocked only after the flush, so the next program to lock the header finds the bit
      // cleared.
      registry_.find(entry.handle)->file.unlock(0, 1);
    }
  }

  const FileControlBlock* declared_file_at(const std::string& path) {
    for (auto& [record, declared] : file_engine(runtime_).declared.all()) {
      if (declared->file.open_state != 0 && registry_.path_of(declared->file.handle) == path) return &declared->file;
    }
    return nullptr;
  }

  void finish() {
    for (auto& [id, entry] : entries_) {
      if (entry.opened_here) registry_.remove_and_close(entry.handle);
    }
    // The log goes before the journals. If the program stops in between, the next recovery finds
    // no log and has nothing to undo; in the other order it would find a log naming a missing
    // journal, which is fatal in read_log().
    registry_.remove_and_close(log_handle_);
    platform::delete_file(log_path_);
    for (auto& [id, entry] : entries_) {
      if (!entry.own_journal) continue;
      registry_.remove_and_close(entry.journal);
      platform::delete_file(entry.journal_path);
    }
    entries_.clear();
  }

  Runtime& runtime_;
  OpenFileRegistry& registry_;
  int log_handle_;
  std::string log_path_;
  int opening_handle_;
  // Keyed by file id because both journal_of in the log and the trailers in the journals refer to
  // files that way.
  std::map<std::uint16_t, RecoveryEntry> entries_;
};

}  // namespace

RecoveryOutcome rollback_transaction_log(Runtime& runtime, const std::string& log_path, int opening_handle) {
  if (!is_plain_file(log_path)) return RecoveryOutcome::kNothingToUndo;
  platform::DosFile log;
  if (!platform::DosFile::open(log_path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyAll, log)) {
    // Only a log in use sets the error code here; recover_transaction returns the same outcome for
    // a held pointer file without setting it.
    runtime.error_code = kLogoutAlreadyActive;
    return RecoveryOutcome::kLogInUse;
  }
  FileEngine& engine = file_engine(runtime);
  int handle = engine.registry.enter(log_path, log, -1);
  if (handle == 0) raise_fatal_error(runtime, log_path, kUnableToRollback);
  engine.rollback_running = true;
  // Clears the flag however the scope is left, by return or by exception.
  struct Done {
    FileEngine& engine;
    ~Done() { engine.rollback_running = false; }
  } done{engine};
  Rollback(runtime, handle, log_path, opening_handle).run();
  return RecoveryOutcome::kUndone;
}

RecoveryOutcome recover_transaction(Runtime& runtime, FileControlBlock& file, const std::string& data_path) {
  std::string pointer_path = with_extension(data_path, ".LOG");
  if (!is_plain_file(pointer_path)) return RecoveryOutcome::kNothingToUndo;
  platform::DosFile pointer;
  if (!platform::DosFile::open(pointer_path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyAll, pointer)) {
    return RecoveryOutcome::kLogInUse;
  }
  std::array<std::uint8_t, kLogPointerSize> bytes{};
  std::size_t got = 0;
  platform::DosStatus status = pointer.read_at(0, bytes.data(), bytes.size(), got);
  // Must be closed before the rollback: when the log gives this data file its own journal,
  // read_log() opens the same \".LOG\" path again, denying all sharing.
  pointer.close();
  // Fewer than 81 bytes cannot name a log, so a short or failed read counts as nothing to undo.
  if (!status || got < bytes.size()) return RecoveryOutcome::kNothingToUndo;
  return rollback_transaction_log(runtime, decode_log_pointer(bytes), file.handle);
}

}  // namespace qvx::files

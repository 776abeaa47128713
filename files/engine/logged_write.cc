/*
 * Writes to open files, either at once or held in memory until the statement's journal record is
 * made. HeldStatementWrites starts a hold for a journaled data file with its memo and open key
 * files. While it lasts, logged_write collects the writes to those handles, and commit_held_writes
 * appends them to the journal, writes them to the files and ends the hold. Direct writes enter
 * their handle in the engine's touched set, which flush_touched_files empties by forcing each file
 * to disk. A held_for of 0 means that no hold is running.
 */
#include "files/engine/logged_write.h"

#include "core/errors/critical_error.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/records/declared_file.h"

namespace qvx::files {

namespace {

OpenFileEntry& registered(Runtime& runtime, int handle) {
  OpenFileEntry* entry = file_engine(runtime).registry.find(handle);
  if (entry == nullptr) raise_io_error(runtime, handle, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
  return *entry;
}

// The extension by which a journal record names a file of the data file at `data_path`.
std::string journal_extension(const std::string& path, const std::string& data_path) {
  if (path == data_path) return "";
  std::size_t dot = path.find_last_of('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void hold_handle(FileEngine& engine, int handle, const std::string& data_path) {
  if (handle != 0) engine.held_extensions[handle] = journal_extension(engine.registry.path_of(handle), data_path);
}

void stop_holding(FileEngine& engine) {
  engine.held.clear();
  engine.held_extensions.clear();
  engine.held_for = 0;
}

}  // namespace

void logged_write(Runtime& runtime, int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  FileEngine& engine = file_engine(runtime);
  OpenFileEntry& entry = registered(runtime, handle);
  if (engine.held_for != 0 && engine.held_extensions.count(handle) != 0) {
    engine.held.add(handle, offset, bytes);
  } else {
    checkpoint_journals(runtime);
    platform::DosStatus status = entry.file.write_at(offset, bytes.data(), bytes.size());
    if (!status) raise_io_error(runtime, handle, status);
    engine.touched.insert(handle);
  }
  // Cached copies are patched for held writes too; otherwise read_through would serve a full
  // cached block without the bytes that read_at would lay over it.
  engine.key_nodes.note_write(entry.cache_tag, offset, bytes);
  engine.data_blocks.note_write(entry.cache_tag, offset, bytes);
}

void flush_handle(Runtime& runtime, int handle) {
  FileEngine& engine = file_engine(runtime);
  OpenFileEntry* entry = engine.registry.find(handle);
  // Erased before the registry check, so that the loop in flush_touched_files ends even when a
  // handle is no longer registered.
  engine.touched.erase(handle);
  if (entry == nullptr) return;
  platform::DosStatus status = entry->file.flush();
  if (!status) raise_io_error(runtime, handle, status);
}

void flush_touched_files(Runtime& runtime) {
  FileEngine& engine = file_engine(runtime);
  while (!engine.touched.empty()) flush_handle(runtime, *engine.touched.begin());
}

void force_to_disk(Runtime& runtime, const std::vector<int>& handles) {
  FileEngine& engine = file_engine(runtime);
  std::vector<platform::DosFile*> files;
  std::vector<int> flushed;
  for (int handle : handles) {
    if (OpenFileEntry* entry = engine.registry.find(handle)) {
      files.push_back(&entry->file);
      flushed.push_back(handle);
    }
  }
  if (files.empty()) return;
  auto flush_all = [&] {
    if (files.size() == 1) return files[0]->flush();
    if (!engine.flush_pool) engine.flush_pool = std::make_unique<platform::FlushPool>();
    return engine.flush_pool->flush_all(files);
  };
  platform::DosStatus status = flush_all();
  // A flush that fails is a disk write that failed: the user may retry it; otherwise it is the
  // statement's fatal I/O error naming the first file that cannot be written.
  while (!status) {
    std::size_t failed = 0;
    for (; failed < files.size(); ++failed) {
      // The joint flush does not say which file failed, so each is flushed in turn up to the first
      // failure. If all succeed this time, failed equals files.size() and is no valid index, hence
      // the return before it is used.
      status = files[failed]->flush();
      if (!status) break;
    }
    if (status) return;
    if (critical_disk_error(runtime, status.error, true) != CriticalAnswer::kRetry) {
      raise_io_error(runtime, flushed[failed], status);
    }
    status = flush_all();
  }
}

HeldStatementWrites::HeldStatementWrites(Runtime& runtime, DeclaredFile& declared) : runtime_(runtime) {
  FileEngine& engine = file_engine(runtime);
  int data = declared.file.handle;
  // Without a journal no hold starts: held_for stays 0 and logged_write goes straight to the
  // files.
  if (engine.journals.count(data) == 0) return;
  std::string data_path = engine.registry.path_of(data);
  // The data file's change stamp as the disk has it now ties the record to this data file.
  engine.held_stamp_before.fill(0);
  // held_for is still 0 here, so read_at returns the file's own bytes; if the file is too short,
  // the rest stays zero.
  read_at(runtime, data, kChangeStampOffset, engine.held_stamp_before);
  hold_handle(engine, data, data_path);
  if (declared.memo) hold_handle(engine, declared.memo->handle, data_path);
  for (auto& key : declared.keys) {
    if (key->open != 0) hold_handle(engine, key->handle, data_path);
  }
  engine.held_for = data;
}

// After commit_held_writes there is nothing left to do. If the statement ends without it, the held
// writes go to the files here with no journal record, since the caches already contain them, and
// their handles enter touched for a later flush.
HeldStatementWrites::~HeldStatementWrites() {
  FileEngine& engine = file_engine(runtime_);
  if (engine.held_for == 0) return;
  for (const StatementWrites::Write& write : engine.held.writes()) {
    if (OpenFileEntry* entry = engine.registry.find(write.handle)) {
      if (entry->file.write_at(write.offset, write.bytes.data(), write.bytes.size())) engine.touched.insert(write.handle);
    }
  }
  stop_holding(engine);
}

void commit_held_writes(Runtime& runtime) {
  FileEngine& engine = file_engine(runtime);
  if (engine.held_for == 0) return;
  Journal& journal = *engine.journals.at(engine.held_for);
  if (!engine.held.empty()) {
    JournalRecord record;
    record.stamp_before = engine.held_stamp_before;
    for (const StatementWrites::Write& write : engine.held.writes()) {
      record.writes.push_back(JournalWrite{engine.held_extensions[write.handle], write.offset, write.bytes});
    }
    // The record must be appended before the first file write: a stop halfway through the loop
    // below would otherwise leave the files partly changed with no record of the rest.
    journal.append(runtime, std::move(record));
    for (const StatementWrites::Write& write : engine.held.writes()) {
      OpenFileEntry& entry = registered(runtime, write.handle);
      platform::DosStatus status = entry.file.write_at(write.offset, write.bytes.data(), write.bytes.size());
      if (!status) raise_io_error(runtime, write.handle, status);
      // The handle is noted with the journal here, where a direct write would enter it in touched.
      journal.note_written(write.handle);
    }
  }
  stop_holding(engine);
  // Runs after the hold has ended, when the files already have this statement's writes; the size
  // is tested even if the statement wrote nothing.
  if (journal.is_full(engine.journal_checkpoint_bytes)) journal.checkpoint(runtime);
}

}  // namespace qvx::files

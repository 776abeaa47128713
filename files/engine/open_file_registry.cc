/*
 * Owns every registered file in a map ordered by handle, from enter until its entry is erased.
 * Lookups by handle use the map; lookups by path scan it and compare exact strings, so a path must
 * be spelled the same way each time.
 */
#include "files/engine/open_file_registry.h"

#include <utility>

namespace qvx::files {

namespace {
// Handles start where DOS hands out the first free one, after the five standard devices.
constexpr int kFirstHandle = 5;
}  // namespace

int OpenFileRegistry::enter(const std::string& path, platform::DosFile& file, std::int16_t declaration) {
  if (find_path(path) != nullptr) return 0;
  // The lowest free number wins: with 5 and 7 taken, the next file gets 6.
  int handle = kFirstHandle;
  while (entries_.count(handle) != 0) ++handle;
  OpenFileEntry& entry = entries_[handle];
  entry.handle = handle;
  entry.path = path;
  entry.file = std::move(file);
  entry.declaration = declaration;
  // Raised before use, so the first tag is 1. A handle that is used again still gets a fresh tag.
  entry.cache_tag = ++last_cache_tag_;
  if (tap_ != nullptr) entry.file.set_tap(tap_, path);
  return handle;
}

void OpenFileRegistry::renew_cache_tag(int handle) {
  if (OpenFileEntry* entry = find(handle)) entry->cache_tag = ++last_cache_tag_;
}

std::uint64_t OpenFileRegistry::cache_tag(int handle) const {
  auto it = entries_.find(handle);
  return it == entries_.end() ? 0 : it->second.cache_tag;
}

// The pointer survives entering and removing other files, because map nodes do not move; it ends
// with its own entry.
OpenFileEntry* OpenFileRegistry::find(int handle) {
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : &it->second;
}

OpenFileEntry* OpenFileRegistry::find_path(const std::string& path) {
  for (auto& [handle, entry] : entries_) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

std::string OpenFileRegistry::path_of(int handle) const {
  auto it = entries_.find(handle);
  return it == entries_.end() ? std::string() : it->second.path;
}

void OpenFileRegistry::remove_and_close(int handle) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) return;
  it->second.file.close();
  entries_.erase(it);
}

void OpenFileRegistry::close_all() {
  for (auto& [handle, entry] : entries_) entry.file.close();
  entries_.clear();
}

}  // namespace qvx::files

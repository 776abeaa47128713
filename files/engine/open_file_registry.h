// The list of every DOS file the engine has open (record, key, memo and recovery files): its full
// path, its handle and the declaration it belongs to. Error reports name a file by looking up its
// handle here; program exit and fatal errors close every file that is still registered.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/dos_file.h"

namespace qvx::files {

struct OpenFileEntry {
  int handle = 0;
  std::string path;
  platform::DosFile file;
  // VariableRef of the declaration (file, key or memo) the file belongs to, -1 = none.
  std::int16_t declaration = -1;
  // Names the file's blocks in the engine's block caches; a new tag disowns every cached copy.
  std::uint64_t cache_tag = 0;
};

class OpenFileRegistry {
 public:
  // Enters an open file and returns its handle (a small number, never 0); returns 0 and leaves
  // `file` open with the caller when the path is registered already.
  int enter(const std::string& path, platform::DosFile& file, std::int16_t declaration);
  // The entry of a handle, or nullptr.
  OpenFileEntry* find(int handle);
  // The entry of a path, or nullptr.
  OpenFileEntry* find_path(const std::string& path);
  // The registered path of a handle, empty when the handle is not registered.
  std::string path_of(int handle) const;
  // Gives the file of `handle` a new cache tag, so that no copy cached before is found again; an
  // unknown handle does nothing.
  void renew_cache_tag(int handle);
  // The cache tag of a handle, 0 (never a tag) when the handle is not registered.
  std::uint64_t cache_tag(int handle) const;
  // Closes the file of `handle` and removes its entry; an unknown handle does nothing.
  void remove_and_close(int handle);
  // Attaches `tap` to every file entered from now on (nullptr: none).
  void set_tap(platform::FileTap* tap) { tap_ = tap; }
  // Closes and removes every entry.
  void close_all();
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<int, OpenFileEntry> entries_;
  std::uint64_t last_cache_tag_ = 0;
  platform::FileTap* tap_ = nullptr;
};

}  // namespace qvx::files

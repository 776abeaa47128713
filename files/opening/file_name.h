// Names of the engine's files: the data file's full path built from the name its declaration holds,
// and the names of the files that go with it (key files, memo file, recovery files), which are the
// data file's path with its extension replaced.
#pragma once

#include <string>
#include <string_view>

namespace qvx::files {

inline constexpr int kInvalidFilename = 45;
inline constexpr int kInvalidFileExtension = 66;

struct BuiltFileName {
  std::string path;
  int code = 0;  // 0, kInvalidFilename or kInvalidFileExtension
};

// Derives a data file's full path from the name as declared: trailing blanks dropped, ".DAT" added
// when the name has no extension, checked as a DOS path, expanded against `current_directory` (a
// drive part is accepted and dropped: there is one file tree), and the reserved extensions refused.
// On failure the path is the name as built so far.
BuiltFileName build_file_name(std::string_view declared_name, const std::string& current_directory);

// Same, against the process's current directory.
BuiltFileName build_file_name(std::string_view declared_name);

// True when `name` passes the DOS path check (drive, components of 8.3 names from the allowed set).
bool is_valid_dos_path(std::string_view name);

// The extension of the key file of the key or index at 1-based `position` among the file's keys and
// indexes: ".K01" ... ".K0Z", ".K10" ... (two base-36 digits); ".Inn" for an index.
// REQUIRES: 1 <= position <= 1295.
std::string key_file_extension(int position, bool is_index);

// `path` with the extension of its last component replaced by `extension` (which starts with '.').
std::string with_extension(const std::string& path, std::string_view extension);

}  // namespace qvx::files

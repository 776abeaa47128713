// The files of a test directory as bytes: taken all at once, and put back all at once (files not
// named are removed), to stand for what a crash left on disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qvx::files::testing {

using DirectoryFiles = std::map<std::string, std::vector<std::uint8_t>>;

inline DirectoryFiles files_in(const std::string& directory) {
  DirectoryFiles files;
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    files[item.path().filename().string()] = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

inline void put_files(const std::string& directory, const DirectoryFiles& files) {
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    if (item.is_regular_file() && files.count(item.path().filename().string()) == 0) std::filesystem::remove(item.path());
  }
  for (const auto& [name, bytes] : files) {
    std::ofstream out(std::filesystem::path(directory) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace qvx::files::testing

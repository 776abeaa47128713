// A temporary directory that kelvano-db runs in, in-process, with helpers that read and change its
// files behind the tool's back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/values/little_endian.h"
#include "tools/kelvano_db.h"

namespace kelvano::db {

namespace fs = std::filesystem;

struct ToolRun {
  int code = 0;
  std::string out;
  std::string err;
};

constexpr std::uint32_t kRadioSlot1 = 485;
constexpr std::uint32_t kRadioRecordLength = 98;
constexpr std::uint32_t kRepairsSlot1 = 458;

// A temporary directory the tool works in.
class ToolDirectory {
 public:
  // mkdtemp fills in the X characters in place, so the template lives in a writable std::string
  // rather than a literal.
  ToolDirectory() {
    std::string pattern = (fs::temp_directory_path() / "kelvano-db-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
  }
  // A copy would share the directory, and the first of the two to be destroyed would delete it
  // under the other.
  ToolDirectory(const ToolDirectory&) = delete;
  ToolDirectory& operator=(const ToolDirectory&) = delete;
  ~ToolDirectory() {
    // The error_code overload keeps a failed removal from throwing, which would end the program
    // from inside a destructor.
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // Puts "-d DIRECTORY" in front, where the tool reads its leading options, so run({"check"})
  // becomes -d DIRECTORY check. `input` serves as standard input.
  ToolRun run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"-d", directory_});
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolRun result;
    result.code = run_kelvano_db(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }
  std::string path(const std::string& name) const { return directory_ + "/" + name; }
  // A file that cannot be opened gives an empty vector, not an error.
  std::vector<std::uint8_t> bytes_of(const std::string& name) {
    std::ifstream file(path(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
  }
  void write_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Rewrites the whole file at its old length. The four bytes from `offset` on must already lie
  // inside the file; resize can lengthen it first.
  void put_u32(const std::string& name, std::size_t offset, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = bytes_of(name);
    qvx::write_u32(bytes.data() + offset, value);
    write_bytes(name, bytes);
  }
  void put_byte(const std::string& name, std::size_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = bytes_of(name);
    bytes[offset] = value;
    write_bytes(name, bytes);
  }
  // Cuts the file to `size` bytes or lengthens it with zero bytes.
  void resize(const std::string& name, std::size_t size) {
    std::vector<std::uint8_t> bytes = bytes_of(name);
    bytes.resize(size, 0);
    write_bytes(name, bytes);
  }
  void put_text(const std::string& name, std::size_t offset, const std::string& text) {
    std::vector<std::uint8_t> bytes = bytes_of(name);
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    write_bytes(name, bytes);
  }
  // Keyed by name, so two snapshots are equal when names and contents agree, whatever order the
  // directory lists them in.
  std::map<std::string, std::vector<std::uint8_t>> all_files() {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      std::string name = entry.path().filename().string();
      files[name] = bytes_of(name);
    }
    return files;
  }
  void make_sample(int radios = 12, int repairs = 20) {
    ToolRun sample =
        run({"sample", "--radios", std::to_string(radios), "--repairs", std::to_string(repairs), "--seed", "7"});
    // ASSERT_EQ leaves just this function, which must return void for it; the calling test goes on
    // unless it looks for the failure itself.
    ASSERT_EQ(sample.code, 0) << sample.err;
  }
  // Check's fault lines; EXPECTs exit 1.
  std::string faults() {
    ToolRun check = run({"check"});
    // EXPECT_EQ, since the bare return inside ASSERT_EQ does not compile in a function that
    // returns a string.
    EXPECT_EQ(check.code, 1) << check.out;
    return check.out;
  }

 private:
  std::string directory_;
};

}  // namespace kelvano::db

// The duplicate-key report of a BUILD statement: a text file named like the data file with ".BLD",
// created at the first duplicate the statement finds and closed when the statement ends. Lines end
// with carriage return and line feed:
//
//   [empty line, except before the first group]
//   The Following record numbers are duplicates for:
//   <full path of the key file>
//   then for every run of equal values: an empty line, "RECORD NUMBER: <first record>", and one
//   "RECORD NUMBER: <record>" line for each further record of the run
#pragma once

#include <cstdint>
#include <string>

#include "core/runtime/runtime.h"
#include "platform/dos_file.h"

namespace qvx::files {

class DuplicateReport {
 public:
  // The report of the data file at `data_path` (nothing is created yet).
  DuplicateReport(Runtime& runtime, std::string data_path);
  DuplicateReport(const DuplicateReport&) = delete;
  DuplicateReport& operator=(const DuplicateReport&) = delete;
  ~DuplicateReport() { close(); }

  // Records that `record` has the same value as `previous` in the key file at `key_path`; `starts_run`
  // when `previous` is the first of this run of equal values. A report that cannot be created or
  // written is fatal with "ERROR IN BUILD".
  void duplicate(const std::string& key_path, std::uint32_t previous, std::uint32_t record, bool starts_run);
  // True once a duplicate was reported.
  bool found() const { return found_; }
  // Closes the report (flushed to disk).
  void close();

 private:
  void write(const std::string& text);

  Runtime& runtime_;
  std::string path_;
  platform::DosFile file_;
  std::uint64_t end_ = 0;
  std::string last_key_path_;
  bool found_ = false;
};

}  // namespace qvx::files

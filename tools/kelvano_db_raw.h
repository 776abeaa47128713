// The data tool's direct view of a record file: its bytes read as they lie on disk, without OPEN
// (which would recover, wait for locks or stop at damage), so that check and dump can describe any
// file, however damaged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/kelvano_files.h"
#include "files/records/file_control_block.h"
#include "files/records/file_header.h"

namespace kelvano::db {

struct RawDataFile {
  bool present = false;
  std::string open_error;  // why the file could not be read, when present is false
  std::uint64_t size = 0;
  bool header_complete = false;
  qvx::files::HeaderBytes header_bytes{};
  qvx::files::HeaderCheck header_check = qvx::files::HeaderCheck::kGood;
  qvx::files::DataFileHeader header;
  std::vector<std::uint8_t> bytes;  // the whole file
  // Slots lying wholly in the file, by the header's slot-1 offset and record length (0 when those
  // cannot be used).
  std::uint32_t whole_slots = 0;

  bool header_usable() const { return header_complete && header_check == qvx::files::HeaderCheck::kGood; }
  // REQUIRES: 1 <= n <= whole_slots.
  qvx::files::RecordPrefix prefix(std::uint32_t n) const;
  std::span<const std::uint8_t> data(std::uint32_t n) const;
};

// Reads the data file at `path` whole.
RawDataFile read_raw_data_file(const std::string& path);

// A file read whole: nothing when it cannot be opened (`error` says why: "missing" or the system's text).
std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path, std::string& error);

// The descriptor area the declaration lays down behind the header.
std::vector<std::uint8_t> declared_descriptor_area(const FileLayout& layout);

// The control block of a file as the declaration describes it (counts, names, template).
qvx::files::FileControlBlock declared_control_block(const FileLayout& layout);

// Status byte of a slot in words: "live", "deleted", with "new", "revised", "held" and unknown bits.
std::string status_words(std::uint8_t status);

}  // namespace kelvano::db

// Key files: the 35-byte header in block 0, a new key file as CREATE writes it, and the loading and
// writing of the header through the key's control block.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"
#include "platform/dos_file.h"

namespace qvx::files {

inline constexpr std::size_t kKeyFileHeaderSize = 35;
inline constexpr int kInvalidKeyFile = 38;
inline constexpr int kDataFileDoesNotMatch = 27;
inline constexpr int kKeyFileMustBeRebuilt = 46;
inline constexpr int kFileNotOpen = 37;
// Deepest tree accepted from a file: far beyond what 2^32 records need at two entries a node.
inline constexpr std::uint16_t kMaxKeyLevels = 40;

struct KeyFileHeader {
  std::uint32_t root = 1;
  std::uint32_t entries = 0;
  std::uint32_t nodes = 1;
  std::uint32_t last_leaf = 1;
  std::uint32_t last_record = 0;
  std::uint32_t first_record = 0;
  std::uint8_t flags = 0;
  std::uint8_t max_entries = 0;
  std::uint8_t components = 0;
  std::uint16_t entry_length = 0;
  std::uint16_t levels = 1;
};

// Entries per node for a key length: 499 / (key length + 4).
std::uint8_t max_entries_for(std::size_t key_length);

// The header of a new, empty key file for `key`.
KeyFileHeader new_key_file_header(const KeyDefinition& key);

std::array<std::uint8_t, kKeyFileHeaderSize> encode_key_file_header(const KeyFileHeader& header);
KeyFileHeader decode_key_file_header(const std::array<std::uint8_t, kKeyFileHeaderSize>& bytes);

// Whether a header read from a file can be worked on: entry length and maximum entries that fit a
// node, node numbers within the node count, a sensible number of levels.
bool is_usable_key_file_header(const KeyFileHeader& header);

// Creates (or truncates) `path` as a new key file: block 0 with the header and node 1 as 512 zero
// bytes (an empty leaf).
platform::DosStatus create_key_file(const std::string& path, const KeyDefinition& key);

// Reads the key file header of the open key (key.handle) into its control block and the root node
// into the root copy, with the node cache emptied and the insert hint cleared. Returns 0, 38 for a
// short or unusable header or a node count beyond the file's end, or 27 when the entry length is not
// the key length + 4.
int load_key_file(Runtime& runtime, KeyControlBlock& key);

// Writes the key file header from the control block through the logged-write path.
void write_key_file_header(Runtime& runtime, const KeyControlBlock& key);

}  // namespace qvx::files

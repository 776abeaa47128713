// KeyFileHeader, the first 35 bytes of block 0 (the rest of the block is zero):
//
//   offset width  field
//    0      4     root node
//    4      4     entries (records indexed)
//    8      4     nodes allocated (highest node number in use)
//   12      4     last leaf (the rightmost leaf)
//   16      4     record number of the last entry in key order (0 when empty)
//   20      4     record number of the first entry in key order (0 when empty)
//   24      4     0
//   28      1     key flags
//   29      1     maximum entries per node: 499 / (key length + 4)
//   30      1     number of components
//   31      2     entry length: key length + 4
//   33      2     levels (1 = the root is a leaf)
#include "files/keys/key_file.h"

#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"

namespace qvx::files {

namespace {
constexpr std::size_t kNodeSpace = 499;
}

std::uint8_t max_entries_for(std::size_t key_length) {
  std::size_t n = kNodeSpace / (key_length + 4);
  return static_cast<std::uint8_t>(n);
}

KeyFileHeader new_key_file_header(const KeyDefinition& key) {
  KeyFileHeader header;
  header.flags = key.flags;
  header.max_entries = max_entries_for(key.key_length());
  header.components = static_cast<std::uint8_t>(key.components.size());
  header.entry_length = static_cast<std::uint16_t>(key.key_length() + 4);
  return header;
}

std::array<std::uint8_t, kKeyFileHeaderSize> encode_key_file_header(const KeyFileHeader& header) {
  std::array<std::uint8_t, kKeyFileHeaderSize> bytes{};
  std::uint8_t* p = bytes.data();
  write_u32(p + 0, header.root);
  write_u32(p + 4, header.entries);
  write_u32(p + 8, header.nodes);
  write_u32(p + 12, header.last_leaf);
  write_u32(p + 16, header.last_record);
  write_u32(p + 20, header.first_record);
  p[28] = header.flags;
  p[29] = header.max_entries;
  p[30] = header.components;
  write_u16(p + 31, header.entry_length);
  write_u16(p + 33, header.levels);
  return bytes;
}

KeyFileHeader decode_key_file_header(const std::array<std::uint8_t, kKeyFileHeaderSize>& bytes) {
  const std::uint8_t* p = bytes.data();
  KeyFileHeader header;
  header.root = read_u32(p + 0);
  header.entries = read_u32(p + 4);
  header.nodes = read_u32(p + 8);
  header.last_leaf = read_u32(p + 12);
  header.last_record = read_u32(p + 16);
  header.first_record = read_u32(p + 20);
  header.flags = p[28];
  header.max_entries = p[29];
  header.components = p[30];
  header.entry_length = read_u16(p + 31);
  header.levels = read_u16(p + 33);
  return header;
}

bool is_usable_key_file_header(const KeyFileHeader& header) {
  if (header.entry_length < 5 || header.entry_length > kNodeSpace / 2) return false;
  if (header.max_entries != max_entries_for(header.entry_length - 4u)) return false;
  if (header.nodes == 0) return false;
  if (header.root == 0 || header.root > header.nodes) return false;
  if (header.last_leaf == 0 || header.last_leaf > header.nodes) return false;
  return header.levels >= 1 && header.levels <= kMaxKeyLevels;
}

platform::DosStatus create_key_file(const std::string& path, const KeyDefinition& key) {
  platform::DosFile file;
  platform::DosStatus status = platform::DosFile::create(path, file);
  if (!status) return status;
  std::array<std::uint8_t, 2 * kKeyNodeSize> bytes{};
  auto header = encode_key_file_header(new_key_file_header(key));
  std::copy(header.begin(), header.end(), bytes.begin());
  status = file.write_at(0, bytes.data(), bytes.size());
  if (status) status = file.flush();
  return status;
}

int load_key_file(Runtime& runtime, KeyControlBlock& key) {
  // What is read now may differ from every node cached before: another program's change, a
  // rollback, a rebuilt tree.
  file_engine(runtime).registry.renew_cache_tag(key.handle);
  std::array<std::uint8_t, kKeyFileHeaderSize> bytes{};
  if (read_at(runtime, key.handle, 0, bytes) < bytes.size()) return kInvalidKeyFile;
  KeyFileHeader header = decode_key_file_header(bytes);
  if (header.entry_length != key.entry_length()) return kDataFileDoesNotMatch;
  if (!is_usable_key_file_header(header)) return kInvalidKeyFile;
  // Every node up to the node count lies in the file (nodes are never taken back): a larger count
  // is damage, and it would let walks bounded by it run far too long.
  if (file_size(runtime, key.handle) < (std::uint64_t{header.nodes} + 1) * kKeyNodeSize) return kInvalidKeyFile;
  key.root = header.root;
  key.entries = header.entries;
  key.nodes = header.nodes;
  key.last_leaf = header.last_leaf;
  key.last_record = header.last_record;
  key.first_record = header.first_record;
  key.file_flags = header.flags;
  key.max_entries = header.max_entries;
  key.levels = header.levels;
  key.insert_hint = 0;
  key.node_cache.clear();
  key.cached_nodes = 0;
  if (read_at(runtime, key.handle, std::uint64_t{key.root} * kKeyNodeSize, key.root_node) < kKeyNodeSize) {
    return kInvalidKeyFile;
  }
  key.open = 1;
  return 0;
}

void write_key_file_header(Runtime& runtime, const KeyControlBlock& key) {
  KeyFileHeader header;
  header.root = key.root;
  header.entries = key.entries;
  header.nodes = key.nodes;
  header.last_leaf = key.last_leaf;
  header.last_record = key.last_record;
  header.first_record = key.first_record;
  header.flags = key.file_flags;
  header.max_entries = key.max_entries;
  header.components = static_cast<std::uint8_t>(key.definition.components.size());
  header.entry_length = static_cast<std::uint16_t>(key.entry_length());
  header.levels = key.levels;
  logged_write(runtime, key.handle, 0, encode_key_file_header(header));
}

}  // namespace qvx::files

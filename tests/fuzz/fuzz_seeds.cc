// Writes the seed corpus of the fuzz targets with the engine itself: record files, key files with
// trees of several shapes, and memo files with chains and a free list.
//   fuzz_seeds <header dir> <node dir> <memo dir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/engine/logged_write.h"
#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/records/file_header.h"
#include "files/records/free_chain.h"
#include "files/records/memo_file.h"
#include "files/records/record_slot.h"
#include "fuzz_workspace.h"

using namespace qvx;
using namespace qvx::files;

namespace {

// Returns the registry's handle, or 0 if the file can't be created. The file stays registered
// until main() closes them all.
int open_new(Runtime& runtime, const std::string& path) {
  platform::DosFile file;
  if (!platform::DosFile::create(path, file)) return 0;
  return file_engine(runtime).registry.enter(path, file, -1);
}

// Builds a record file the way the statements would: header, records, then one deletion if there
// are more than two records.
void record_file(Runtime& runtime, const std::string& path, std::uint16_t attributes, int records) {
  FileControlBlock file;
  file.handle = open_new(runtime, path);
  file.attributes = attributes;
  file.owner_key = owner_key_from_text("OWNER");
  file.keys = 1;
  file.record_length = 98;
  // Slot 1 starts at 105: the 85-byte header, then the 20 bytes written as zeros below.
  file.slot1_offset = 85 + 20;
  // A slot of 98 bytes is 5 bytes of prefix and these 93 of data.
  std::vector<std::uint8_t> buffer(93, ' ');
  file.record_buffer = buffer;
  write_header(runtime, file);
  logged_write(runtime, file.handle, 85, std::vector<std::uint8_t>(20, 0));
  for (int i = 0; i < records; ++i) {
    buffer[0] = static_cast<std::uint8_t>('A' + i);
    std::uint32_t n = write_record(runtime, file, 0);
    note_record_added(file, n);
  }
  if (records > 2) {
    // Slot 2 lies between live records, so the free chain begins inside the file. The empty file
    // gets no chain.
    push_free_record(runtime, file, 2);
    note_record_deleted(runtime, file, 2);
  }
  stamp_change(runtime, file);
  // Written a second time so that the header on disk takes in the adds, the deletion and the
  // stamp.
  write_header(runtime, file);
}

// Creates a key on one string component, inserts `entries` values and then deletes every third
// one, so the tree has both grown and shrunk.
void key_file(Runtime& runtime, const std::string& path, std::uint16_t length, std::uint8_t flags, int entries) {
  KeyDefinition definition;
  definition.flags = flags;
  definition.components.push_back({FieldType::kString, 0, length});
  if (!create_key_file(path, definition)) return;
  KeyControlBlock key;
  key.definition = definition;
  platform::DosFile file;
  if (!platform::DosFile::open(path, platform::AccessMode::kReadWrite, platform::ShareMode::kDenyWrite, file)) return;
  key.handle = file_engine(runtime).registry.enter(path, file, -1);
  if (load_key_file(runtime, key) != 0) return;
  FileControlBlock owner;
  for (int i = 0; i < entries; ++i) {
    std::vector<std::uint8_t> value(length, ' ');
    // Steps of 7 through 26 letters scatter the inserts: A, H, O, V, C and so on. All 26 come up
    // before any repeats, so from the 27th entry on values are duplicates.
    value[0] = static_cast<std::uint8_t>('A' + (i * 7) % 26);
    if (length > 1) value[1] = static_cast<std::uint8_t>('a' + i % 26);
    key_insert_entry(runtime, key, owner, static_cast<std::uint32_t>(i + 1), value);
  }
  for (int i = 0; i < entries; i += 3) {
    // An entry is deleted by value and record number together, so the value must be built exactly
    // as it was for the insert. Of 120 entries, 40 go and 80 stay.
    std::vector<std::uint8_t> value(length, ' ');
    value[0] = static_cast<std::uint8_t>('A' + (i * 7) % 26);
    if (length > 1) value[1] = static_cast<std::uint8_t>('a' + i % 26);
    key_delete_entry(runtime, key, owner, static_cast<std::uint32_t>(i + 1), value);
  }
}

void memo_file(Runtime& runtime, const std::string& path, std::uint16_t attributes) {
  MemoControlBlock memo;
  memo.handle = open_new(runtime, path);
  logged_write(runtime, memo.handle, 0, new_memo_file_header());
  std::vector<std::uint8_t> buffer(600, ' ');
  memo.buffer = buffer;
  FileControlBlock file;
  file.attributes = attributes;
  file.owner_key = 0x1234;
  RecordPrefix first, second;
  std::memset(buffer.data(), 'a', 500);
  memo_write(runtime, file, memo, first);
  // Changes only the first 70 bytes: the second text is 70 b's followed by the 430 a's left from
  // the first.
  std::memset(buffer.data(), 'b', 70);
  memo_write(runtime, file, memo, second);
  // Freed only after the second memo is written, so that memo can't take over its blocks and the
  // file keeps both a live chain and a free list.
  memo_free(runtime, file, memo, first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seeds <header dir> <node dir> <memo dir>\n");
    return 2;
  }
  fuzzing::FuzzWorkspace workspace;
  auto runtime = workspace.fresh_runtime();
  std::string header(argv[1]), node(argv[2]), memo(argv[3]);
  record_file(*runtime, header + "/empty.dat", ATTR_CREATE | ATTR_RECLAIM, 0);
  record_file(*runtime, header + "/records.dat", ATTR_CREATE | ATTR_RECLAIM, 6);
  record_file(*runtime, header + "/owner.dat", ATTR_OWNER | ATTR_ENCRYPT, 4);
  key_file(*runtime, node + "/empty.k01", 10, KF_NULLS, 0);
  key_file(*runtime, node + "/two_levels.k01", 10, KF_NULLS | KF_DUPLICATES, 120);
  // Values of 120 bytes leave room for few entries in a node, so 60 of them make more levels; the
  // 1-byte values below do the opposite, with 300 entries sharing 26 values.
  key_file(*runtime, node + "/deep.k01", 120, KF_NULLS | KF_DUPLICATES, 60);
  key_file(*runtime, node + "/wide.k01", 1, KF_NULLS | KF_DUPLICATES, 300);
  memo_file(*runtime, memo + "/chains.mem", ATTR_MEMO);
  memo_file(*runtime, memo + "/encrypted.mem", ATTR_MEMO | ATTR_ENCRYPT);
  file_engine(*runtime).registry.close_all();
  return 0;
}

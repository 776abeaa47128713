// Fuzz target: a key file's header and nodes under search, the position moves, insertion, deletion
// and the full tree check.
#include <cstdint>
#include <vector>

#include "files/keys/key_file.h"
#include "files/keys/key_tree.h"
#include "files/keys/key_tree_check.h"
#include "fuzz_workspace.h"

using namespace qvx;
using namespace qvx::files;

namespace {

// A key whose entries match the file's entry length (the open would refuse any other).
KeyDefinition key_for(const std::uint8_t* data, std::size_t size) {
  // Bytes 31 and 32 hold the length, low byte first, so 0E 00 gives 14.
  std::uint16_t entry_length = size >= 33 ? static_cast<std::uint16_t>(data[31] | data[32] << 8) : 14;
  // The component below is four bytes shorter than the entry, so 5 leaves one byte, while a length
  // under 4 would wrap round in 16 bits.
  if (entry_length < 5 || entry_length > 249) entry_length = 14;
  KeyDefinition key;
  // The mask lets the input choose only the duplicates flag.
  key.flags = KF_NULLS | (size > 28 ? (data[28] & KF_DUPLICATES) : 0);
  key.components.push_back({FieldType::kString, 0, static_cast<std::uint16_t>(entry_length - 4)});
  return key;
}

void exercise(Runtime& runtime, KeyControlBlock& key) {
  if (load_key_file(runtime, key) != 0) return;
  FileControlBlock file;
  file.order = kKeyOrder;
  file.order_target = key.declaration;
  file.slots = 1000;
  std::vector<std::uint8_t> low(key.key_length(), ' ');
  std::vector<std::uint8_t> high(key.key_length(), 0xFF);
  key_search(runtime, key, low, std::nullopt);
  key_search(runtime, key, high, 7);
  key_value_exists(runtime, key, low);
  // The cap of 40 bounds the loop however large key.entries is.
  for (std::uint32_t n = 1; n <= key.entries && n <= 40; ++n) key_find_ordinal(runtime, key, n);
  key_first_record(runtime, file, key);
  // Results are ignored on purpose, so the moves go on after the end of the key or an error.
  for (int i = 0; i < 40; ++i) key_next_record(runtime, file, key);
  key_last_record(runtime, file, key);
  for (int i = 0; i < 40; ++i) key_previous_record(runtime, file, key);
  check_key_tree(runtime, key);
  for (std::uint32_t r = 1; r <= 30; ++r) {
    // The remainder gives seven values, 'A' to 'G', for 30 records: records 5001 and 5008 both get
    // 'B', so equal keys meet in the tree.
    std::vector<std::uint8_t> value(key.key_length(), static_cast<std::uint8_t>('A' + r % 7));
    key_insert_entry(runtime, key, file, 5000 + r, value);
  }
  for (std::uint32_t r = 1; r <= 30; ++r) {
    // The value must be made exactly as in the insert loop, since value and record number together
    // name the entry to delete.
    std::vector<std::uint8_t> value(key.key_length(), static_cast<std::uint8_t>('A' + r % 7));
    key_delete_entry(runtime, key, file, 5000 + r, value);
  }
  check_key_tree(runtime, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzWorkspace workspace;
  auto runtime = workspace.fresh_runtime();
  KeyControlBlock key;
  key.definition = key_for(data, size);
  key.declaration = 1;
  key.handle = workspace.place(*runtime, "FUZZ.K01", data, size);
  if (key.handle == 0) return 0;
  try {
    exercise(*runtime, key);
  } catch (const FatalError&) {
  }
  return 0;
}

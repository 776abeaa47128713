// Fuzz target: a memo file's header, chains and free list under reading, writing, rewriting and
// freeing.
#include <cstdint>
#include <vector>

#include "files/records/memo_file.h"
#include "fuzz_workspace.h"

using namespace qvx;
using namespace qvx::files;

namespace {

// Each step runs only when the one before returned 0, so the free acts on a memo already read and
// rewritten, and the last read goes through the link of the memo written just before that free.
void exercise(Runtime& runtime, const FileControlBlock& file, MemoControlBlock& memo, std::uint32_t link) {
  RecordPrefix prefix{REC_NEW, link};
  if (memo_read(runtime, file, memo, prefix) != 0) return;
  // Flipping one bit gives the rewrite text that differs from what the buffer held after the read.
  memo.buffer[0] = static_cast<std::uint8_t>(memo.buffer[0] ^ 1);
  if (memo_rewrite(runtime, file, memo, prefix) != 0) return;
  RecordPrefix other;
  std::fill(memo.buffer.begin(), memo.buffer.end(), 'x');
  if (memo_write(runtime, file, memo, other) != 0) return;
  if (memo_free(runtime, file, memo, prefix) != 0) return;
  memo_read(runtime, file, memo, other);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzWorkspace workspace;
  auto runtime = workspace.fresh_runtime();
  MemoControlBlock memo;
  memo.handle = workspace.place(*runtime, "FUZZ.MEM", data, size);
  if (memo.handle == 0) return 0;
  // The first block's text chooses the memo length and the record's link.
  std::vector<std::uint8_t> buffer(size > 10 && (data[10] & 1) ? 600 : 75, ' ');
  memo.buffer = buffer;
  // Bytes 11 to 14 form the link, low byte first: 02 01 00 00 gives 258. The cast on the last byte
  // keeps its top bit out of a signed shift.
  std::uint32_t link = size > 14 ? (data[11] | data[12] << 8 | data[13] << 16 | static_cast<std::uint32_t>(data[14]) << 24) : 1;
  FileControlBlock file;
  file.attributes = ATTR_MEMO | (size > 15 && (data[15] & 1) ? ATTR_ENCRYPT : 0);
  file.owner_key = 0x1234;
  try {
    exercise(*runtime, file, memo, link);
  } catch (const FatalError&) {
  }
  return 0;
}

// Fuzz target: a record file's header and slots as OPEN and the record statements read them.
#include <cstdint>
#include <vector>

#include "files/records/file_header.h"
#include "files/records/free_chain.h"
#include "files/records/record_slot.h"
#include "fuzz_workspace.h"

using namespace qvx;
using namespace qvx::files;

namespace {

constexpr std::uint16_t kRecordLength = 98;

void exercise(Runtime& runtime, FileControlBlock& file) {
  DataFileHeader header = read_header(runtime, file);
  if (header.record_length != kRecordLength) return;
  apply_header(file, header);
  std::vector<std::uint8_t> buffer(kRecordLength - 5, ' ');
  file.record_buffer = buffer;
  for (std::uint32_t n = 1; n <= 3 && n <= file.slots; ++n) read_record(runtime, file, n);
  std::uint32_t taken = take_free_record(runtime, file);
  if (taken != 0) push_free_record(runtime, file, taken);
  if (file.highest >= 1 && file.highest <= file.slots) note_record_deleted(runtime, file, file.highest);
  if (file.lowest >= 1 && file.lowest <= file.slots) note_record_deleted(runtime, file, file.lowest);
  stamp_change(runtime, file);
  write_header(runtime, file);
  read_header(runtime, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzWorkspace workspace;
  auto runtime = workspace.fresh_runtime();
  FileControlBlock file;
  file.handle = workspace.place(*runtime, "FUZZ.DAT", data, size);
  if (file.handle == 0) return 0;
  // Declare what the file says, so that the checks behind the attribute comparison are reached.
  file.attributes = size > 3 ? static_cast<std::uint16_t>(data[2] | data[3] << 8) : 0;
  file.owner_key = owner_key_from_text("OWNER");
  // A header that stays locked would keep the read waiting for another program: end the input there.
  file_engine(*runtime).on_header_wait = [](Runtime& r) { raise_fatal_error(r, "", 0); };
  try {
    exercise(*runtime, file);
  } catch (const FatalError&) {
  }
  return 0;
}

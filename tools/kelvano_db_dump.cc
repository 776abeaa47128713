// dump: a record file's header and every slot in readable form, read directly from the disk.
#include <cstdio>

#include "files/records/record_slot.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_fields.h"
#include "tools/kelvano_db_raw.h"
#include "tools/kelvano_db_records.h"

namespace kelvano::db {

namespace {

namespace files = qvx::files;

// All N characters are printed, padding included, so the quotes show where a blank-filled name
// really ends.
template <std::size_t N>
std::string quoted(const std::array<char, N>& text) {
  return "\"" + std::string(text.begin(), text.end()) + "\"";
}

// `digits` is a minimum width: 0x1F with 4 digits gives "0x001F", and a larger value is printed in
// full.
std::string hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

void dump_header(const RawDataFile& raw, std::ostream& out) {
  const files::DataFileHeader& h = raw.header;
  out << "file size            " << raw.size << " bytes\n"
      << "attributes           " << hex(h.attributes, 4) << "\n"
      << "keys                 " << int{h.keys} << "\n"
      << "slots                " << h.slots << " (deleted " << h.deleted << ")\n"
      << "fields, pictures, arrays " << h.fields << ", " << h.pictures << ", " << h.arrays << "\n"
      << "record length        " << h.record_length << "\n"
      << "slot 1 at offset     " << h.slot1_offset << "\n"
      << "highest live record  " << h.highest << "\n"
      << "lowest live record   " << h.lowest << "\n"
      << "free-record chain    " << h.free_head << "\n"
      << "record name          " << quoted(h.record_name) << "\n"
      << "memo name            " << quoted(h.memo_name) << "\n"
      << "file prefix          " << quoted(h.file_prefix) << "\n"
      << "record prefix        " << quoted(h.record_prefix) << "\n"
      << "memo length, width   " << h.memo_length << ", " << h.memo_width << "\n"
      << "lock word            " << h.lock_word << "\n"
      << "change date, time    " << h.change_date << ", " << h.change_time << "\n";
}

}  // namespace

// Nothing of the header is printed or used as a count until the file has been found present and
// its header usable.
int command_dump(DataSession& session, DataFile file, std::ostream& out, std::ostream& err) {
  if (!claim_for_reading(session, err)) return kExitFailure;
  const FileLayout& layout = layout_of(file);
  std::string name(layout.file_name);
  RawDataFile raw = read_raw_data_file(session.path_of(name));
  if (!raw.present) {
    err << "kelvano-db: " << name << ": " << raw.open_error << "\n";
    return kExitFailure;
  }
  if (!raw.header_usable()) {
    err << "kelvano-db: " << name << ": the header cannot be read (run: kelvano-db check)\n";
    return kExitFailure;
  }
  out << name << "\n";
  dump_header(raw, out);
  // The fields are cut out at the offsets of the known layout. If the header gives another record
  // length, those offsets would point at the wrong bytes, so only the status and link of each slot
  // are shown.
  bool layout_known = raw.header.record_length == layout.buffer_length + files::kRecordPrefixSize;
  // Slots are numbered from 1, and the loop ends at the last slot the file holds in full, not at
  // the header's count, which may be higher.
  for (std::uint32_t n = 1; n <= raw.whole_slots; ++n) {
    files::RecordPrefix prefix = raw.prefix(n);
    out << "slot " << n << " " << status_words(prefix.status);
    bool deleted = (prefix.status & files::REC_DELETED) != 0;
    // One link word has three meanings. The deleted test comes first because a deleted slot's link
    // is the next free record even in a file with a memo; a live slot's is its memo link there,
    // and a plain link in a file without one.
    out << (deleted ? " next-free " : layout.memo_length != 0 ? " memo " : " link ") << prefix.link;
    if (!deleted && layout_known) {
      for (const FieldLayout& field : layout.fields)
        out << " " << column_name(field) << "=" << utf8_text(field_text(field, raw.data(n)));
    }
    out << "\n";
  }
  // The comparison also protects the unsigned subtraction below. With 10 slots in the header and 8
  // in the file, 2 are reported missing.
  if (raw.whole_slots < raw.header.slots) {
    out << "(" << raw.header.slots - raw.whole_slots << " slots counted in the header are missing from the file)\n";
  }
  return kExitOk;
}

}  // namespace kelvano::db

/*
 * Loads a record file into memory and decodes its header, so that single slots can then be picked
 * out of the bytes by number. read_raw_data_file fills a RawDataFile in stages and stops at the
 * first one that fails, leaving the later members at their defaults; prefix and data rely on the
 * header and whole_slots it set. The declared_ functions build the control block and descriptor
 * area from a FileLayout instead, without touching the disk.
 */
#include "tools/kelvano_db_raw.h"

#include <algorithm>
#include <cstdio>

#include "core/values/little_endian.h"
#include "files/records/descriptor_area.h"
#include "files/records/record_slot.h"
#include "platform/dos_file.h"

namespace kelvano::db {

namespace files = qvx::files;

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path, std::string& error) {
  if (!qvx::platform::file_exists(path)) {
    error = "missing";
    return std::nullopt;
  }
  qvx::platform::DosFile file;
  qvx::platform::DosStatus status =
      qvx::platform::DosFile::open(path, qvx::platform::AccessMode::kRead, qvx::platform::ShareMode::kDenyNone, file);
  std::uint64_t size = 0;
  if (status) status = file.size(size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  if (status && size > 0) status = file.read_at(0, bytes.data(), bytes.size(), done);
  // One test covers open, size and read, since each step runs only if the one before it succeeded.
  if (!status) {
    error = "cannot be read (DOS error " + std::to_string(status.error) + ")";
    return std::nullopt;
  }
  // A read that returns fewer bytes than the measured size leaves no zero padding behind.
  bytes.resize(done);
  return bytes;
}

// Slots count from 1: with slot 1 at offset 400 and records of 80 bytes, slot 3 starts at 400 + 2
// * 80 = 560. An n of 0 would wrap around and point far outside the bytes.
files::RecordPrefix RawDataFile::prefix(std::uint32_t n) const {
  const std::uint8_t* p = bytes.data() + header.slot1_offset + std::size_t{n - 1} * header.record_length;
  return {p[0], qvx::read_u32(p + 1)};
}

std::span<const std::uint8_t> RawDataFile::data(std::uint32_t n) const {
  std::size_t at = header.slot1_offset + std::size_t{n - 1} * header.record_length + files::kRecordPrefixSize;
  return std::span<const std::uint8_t>(bytes).subspan(at, header.record_length - files::kRecordPrefixSize);
}

RawDataFile read_raw_data_file(const std::string& path) {
  RawDataFile raw;
  std::optional<std::vector<std::uint8_t>> bytes = read_whole_file(path, raw.open_error);
  if (!bytes) return raw;
  raw.present = true;
  raw.bytes = std::move(*bytes);
  raw.size = raw.bytes.size();
  // A file too short for a header still counts as present; only header_complete stays false.
  if (raw.size < files::kDataFileHeaderSize) return raw;
  raw.header_complete = true;
  std::copy_n(raw.bytes.begin(), files::kDataFileHeaderSize, raw.header_bytes.begin());
  raw.header_check = files::decode_header(raw.header_bytes, false, 0, raw.header);
  if (!raw.header_usable()) return raw;
  const files::DataFileHeader& h = raw.header;
  // These bounds keep the division below from dividing by zero, the subtraction from wrapping, and
  // the length in data() above zero.
  if (h.record_length > files::kRecordPrefixSize && h.slot1_offset >= files::kDataFileHeaderSize &&
      h.slot1_offset <= raw.size) {
    // The smaller of what fits and what the header claims: 1000 bytes with slot 1 at 400 and
    // records of 80 hold 7 whole slots, so a header claiming 10 gives 7 and one claiming 5 gives
    // 5.
    raw.whole_slots =
        static_cast<std::uint32_t>(std::min<std::uint64_t>((raw.size - h.slot1_offset) / h.record_length, h.slots));
  }
  return raw;
}

files::FileControlBlock declared_control_block(const FileLayout& layout) {
  files::FileTemplate t = file_template(layout);
  files::FileControlBlock file;
  file.attributes = t.attributes;
  file.descriptor_template = t.descriptor_template;
  file.template_length = static_cast<std::uint32_t>(t.descriptor_template.size());
  file.fields = t.fields;
  file.pictures = t.pictures;
  file.arrays = t.arrays;
  file.keys = t.keys;
  file.record_length = static_cast<std::uint16_t>(layout.buffer_length + files::kRecordPrefixSize);
  // Slot 1 follows the header, the descriptor template and the pictures, so template_length and
  // pictures must be set before this line.
  file.slot1_offset = static_cast<std::uint32_t>(files::kDataFileHeaderSize + file.template_length + file.pictures);
  file.record_name = t.record_name;
  file.memo_name = t.memo_name;
  file.file_prefix = t.file_prefix;
  file.record_prefix = t.record_prefix;
  file.memo_length = layout.memo_length;
  return file;
}

// An empty result means that the area could not be built.
std::vector<std::uint8_t> declared_descriptor_area(const FileLayout& layout) {
  return files::disk_descriptor_area(declared_control_block(layout)).value_or(std::vector<std::uint8_t>{});
}

std::string status_words(std::uint8_t status) {
  std::string words = (status & files::REC_DELETED) != 0 ? "deleted" : "live";
  if ((status & files::REC_NEW) != 0) words += ",new";
  if ((status & files::REC_REVISED) != 0) words += ",revised";
  if ((status & files::REC_HELD) != 0) words += ",held";
  std::uint8_t known = files::REC_NEW | files::REC_REVISED | files::REC_DELETED | files::REC_HELD;
  // Bits without a name are shown in hex rather than dropped; the mask leaves at most two digits,
  // so the text fits its buffer.
  if ((status & ~known) != 0) {
    char text[16];
    std::snprintf(text, sizeof text, ",bits 0x%02X", status & ~known);
    words += text;
  }
  return words;
}

}  // namespace kelvano::db

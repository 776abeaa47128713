// DataFileHeader, 85 bytes at offset 0 of a record file:
//
//   offset width  field
//    0      2     signature "Q3"
//    2      2     attribute word
//    4      1     number of keys and indexes
//    5      4     record slots (live and deleted)
//    9      4     deleted slots
//   13      2     fields
//   15      2     pictures
//   17      2     arrays
//   19      2     record length (5 + record buffer length)
//   21      4     file offset of slot 1
//   25      4     highest live record (0 = none)
//   29      4     lowest live record (0 = none)
//   33      4     head of the free-record chain (0 = empty)
//   37     12     record name, blank-padded
//   49     12     memo name, blank-padded
//   61      3     file prefix
//   64      3     record prefix
//   67      2     memo length
//   69      2     memo line width
//   71      4     lock word (this program writes 0)
//   75      4     change time
//   79      4     change date
//   83      2     checksum with ATTR_OWNER, else 0
//
// With ATTR_OWNER the checksum is the 16-bit sum of the 85 bytes with the checksum field 0, and the
// 40 words at offsets 4-83 are scrambled with the owner key after it is stored.
#include "files/records/file_header.h"

#include <algorithm>
#include <cstring>

#include "core/errors/fatal_error.h"
#include "core/values/date_value.h"
#include "core/values/little_endian.h"
#include "core/values/time_value.h"
#include "files/engine/file_engine.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"

namespace qvx::files {

namespace {

constexpr std::uint16_t kOwnerKeyStart = 0x4B51;
// Signature and attribute word stay in front of the scrambled part: read_header_once must see
// ATTR_OWNER before it knows whether the rest needs the key.
constexpr std::size_t kScrambledStart = 4;
constexpr std::size_t kScrambledEnd = 84;
constexpr std::size_t kChecksumOffset = 83;
constexpr int kWaitMilliseconds = 1000;  // 18 clock ticks

// The checksum field must be 0 when this runs, both for writing and for checking. 85 bytes add up
// to at most 21675, so the sum does not wrap.
std::uint16_t checksum_of(const HeaderBytes& bytes) {
  std::uint16_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
  return sum;
}

// Copies the full field width without a terminator; N comes from the array, so its size has to
// equal the width in the header layout.
template <std::size_t N>
void put_text(std::uint8_t* p, const std::array<char, N>& text) {
  std::memcpy(p, text.data(), N);
}

template <std::size_t N>
void get_text(const std::uint8_t* p, std::array<char, N>& text) {
  std::memcpy(text.data(), p, N);
}

std::span<std::uint8_t> scrambled_part(HeaderBytes& bytes) {
  return std::span<std::uint8_t>(bytes).subspan(kScrambledStart, kScrambledEnd - kScrambledStart);
}

// A pending log counts as busy only when this control block does not carry POS_OWN_LOG_BIT, or the
// program would wait for itself. A lock word other than 0 counts in any case.
bool header_is_busy(const FileControlBlock& file, const DataFileHeader& header) {
  bool foreign_log = (header.attributes & ATTR_LOG_PENDING) != 0 && (file.status & POS_OWN_LOG_BIT) == 0;
  return foreign_log || header.lock_word != 0;
}

}  // namespace

// Adds the text's character pairs, low byte first, to the start value, modulo 65536. "AB" gives
// 0x4B51 + 0x4241 = 0x8D92. Trailing blanks do not change the key, and a last character without a
// partner is not added. Files already written depend on this exact sum.
std::uint16_t owner_key_from_text(std::string_view owner_text) {
  while (!owner_text.empty() && owner_text.back() == ' ') owner_text.remove_suffix(1);
  std::uint16_t key = kOwnerKeyStart;
  for (std::size_t i = 0; i + 1 < owner_text.size(); i += 2) {
    auto low = static_cast<std::uint8_t>(owner_text[i]);
    auto high = static_cast<std::uint8_t>(owner_text[i + 1]);
    key = static_cast<std::uint16_t>(key + (low | (high << 8)));
  }
  return key;
}

// XOR undoes itself, so the same call scrambles and unscrambles. The key starts afresh with its
// low byte at the span's first byte, so a range must be unscrambled with the same bounds it was
// scrambled with. The last byte of an odd length stays as it is.
void scramble(std::span<std::uint8_t> bytes, std::uint16_t key) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    bytes[i] ^= static_cast<std::uint8_t>(key);
    bytes[i + 1] ^= static_cast<std::uint8_t>(key >> 8);
  }
}

HeaderBytes encode_header(const FileControlBlock& file) {
  HeaderBytes bytes{};
  std::uint8_t* p = bytes.data();
  p[0] = 'Q';
  p[1] = '3';
  write_u16(p + 2, file.attributes);
  p[4] = file.keys;
  write_u32(p + 5, file.slots);
  write_u32(p + 9, file.deleted);
  write_u16(p + 13, file.fields);
  write_u16(p + 15, file.pictures);
  write_u16(p + 17, file.arrays);
  write_u16(p + 19, file.record_length);
  write_u32(p + 21, file.slot1_offset);
  write_u32(p + 25, file.highest);
  write_u32(p + 29, file.lowest);
  write_u32(p + 33, file.free_head);
  put_text(p + 37, file.record_name);
  put_text(p + 49, file.memo_name);
  put_text(p + 61, file.file_prefix);
  put_text(p + 64, file.record_prefix);
  write_u16(p + 67, file.memo_length);
  write_u16(p + 69, file.memo_width);
  write_u32(p + 71, 0);
  write_u32(p + 75, file.change_time);
  write_u32(p + 79, file.change_date);
  if ((file.attributes & ATTR_OWNER) != 0) {
    // The sum is taken while the checksum field is still 0 and before scrambling, because
    // decode_header checks it against the plain bytes.
    write_u16(p + kChecksumOffset, checksum_of(bytes));
    scramble(scrambled_part(bytes), file.owner_key);
  }
  return bytes;
}

// Works on its own copy of the bytes, so the caller's stay scrambled. `header` is filled only
// after the checks have passed; on a bad result it is left untouched. Without `owner` only the
// signature is checked.
HeaderCheck decode_header(HeaderBytes bytes, bool owner, std::uint16_t owner_key, DataFileHeader& header) {
  const std::uint8_t* p = bytes.data();
  if (p[0] != 'Q' || p[1] != '3') return HeaderCheck::kBadSignature;
  if (owner) {
    scramble(scrambled_part(bytes), owner_key);
    std::uint16_t stored = read_u16(p + kChecksumOffset);
    write_u16(bytes.data() + kChecksumOffset, 0);
    if (checksum_of(bytes) != stored) return HeaderCheck::kBadChecksum;
  }
  header.attributes = read_u16(p + 2);
  header.keys = p[4];
  header.slots = read_u32(p + 5);
  header.deleted = read_u32(p + 9);
  header.fields = read_u16(p + 13);
  header.pictures = read_u16(p + 15);
  header.arrays = read_u16(p + 17);
  header.record_length = read_u16(p + 19);
  header.slot1_offset = read_u32(p + 21);
  header.highest = read_u32(p + 25);
  header.lowest = read_u32(p + 29);
  header.free_head = read_u32(p + 33);
  get_text(p + 37, header.record_name);
  get_text(p + 49, header.memo_name);
  get_text(p + 61, header.file_prefix);
  get_text(p + 64, header.record_prefix);
  header.memo_length = read_u16(p + 67);
  header.memo_width = read_u16(p + 69);
  header.lock_word = read_u32(p + 71);
  header.change_time = read_u32(p + 75);
  header.change_date = read_u32(p + 79);
  return HeaderCheck::kGood;
}

// Packs the low 24 bits of the time under the low 8 bits of the date: time 0x123456 and date
// 0x01A5 give 0xA5123456. Dates 256 apart therefore look alike.
std::uint32_t change_stamp(std::uint32_t change_time, std::uint32_t change_date) {
  return (change_time & 0x00FFFFFFu) | ((change_date & 0xFFu) << 24);
}

void raise_file_error(Runtime& runtime, int handle, int code) {
  raise_fatal_error(runtime, file_engine(runtime).registry.path_of(handle), code);
}

// Makes one attempt and reports a busy header in the result instead of waiting. The control block
// is not changed.
HeaderRead read_header_once(Runtime& runtime, FileControlBlock& file) {
  HeaderBytes bytes{};
  if (read_at(runtime, file.handle, 0, bytes) < bytes.size()) raise_file_error(runtime, file.handle, kInvalidDataFile);
  if (bytes[0] != 'Q' || bytes[1] != '3') raise_file_error(runtime, file.handle, kInvalidDataFile);
  std::uint16_t stored_attributes = read_u16(bytes.data() + 2);
  // Only the owner and encrypt bits must agree with the declaration. Declared 0x0002 against
  // stored 0x0006 leaves 0x0004, which is an error; a difference in ATTR_MEMO alone passes here.
  if (((stored_attributes ^ file.attributes) & (ATTR_OWNER | ATTR_ENCRYPT)) != 0) {
    raise_file_error(runtime, file.handle, kInvalidRecordDeclaration);
  }
  HeaderRead result;
  if (decode_header(bytes, (stored_attributes & ATTR_OWNER) != 0, file.owner_key, result.header) != HeaderCheck::kGood) {
    raise_file_error(runtime, file.handle, kInvalidDataFile);
  }
  result.busy = header_is_busy(file, result.header);
  return result;
}

// Repeats until the header is not busy, with no limit on the attempts. It records only the stamp
// in the control block; the counts and names arrive there through apply_header.
DataFileHeader read_header(Runtime& runtime, FileControlBlock& file) {
  while (true) {
    HeaderRead read = read_header_once(runtime, file);
    if (!read.busy) {
      file.seen_stamp = change_stamp(read.header.change_time, read.header.change_date);
      return read.header;
    }
    FileEngine& engine = file_engine(runtime);
    // Set before the hook runs, so that the hook can tell which file is being waited for.
    engine.waiting_handle = file.handle;
    if (engine.on_header_wait) engine.on_header_wait(runtime);
    runtime.platform.clock.sleep_ms(kWaitMilliseconds);
  }
}

void flush_file(Runtime& runtime, const FileControlBlock& file) {
  if ((file.status & POS_FLUSH) != 0) flush_handle(runtime, file.handle);
}

// Leaves out the attribute word and the lock word: the control block keeps its own attributes, and
// these are what the next write_header stores.
void apply_header(FileControlBlock& file, const DataFileHeader& header) {
  file.keys = header.keys;
  file.slots = header.slots;
  file.deleted = header.deleted;
  file.fields = header.fields;
  file.pictures = header.pictures;
  file.arrays = header.arrays;
  file.record_length = header.record_length;
  file.slot1_offset = header.slot1_offset;
  file.highest = header.highest;
  file.lowest = header.lowest;
  file.free_head = header.free_head;
  file.record_name = header.record_name;
  file.memo_name = header.memo_name;
  file.file_prefix = header.file_prefix;
  file.record_prefix = header.record_prefix;
  file.memo_length = header.memo_length;
  file.memo_width = header.memo_width;
  file.change_time = header.change_time;
  file.change_date = header.change_date;
}

// Replaces the whole header from the control block, lock word included, so counts and chain heads
// must be current there, and stamp_change must come before this call if the change is to show.
void write_header(Runtime& runtime, const FileControlBlock& file) {
  HeaderBytes bytes = encode_header(file);
  logged_write(runtime, file.handle, 0, bytes);
}

void stamp_change(FileControlBlock& file, std::uint32_t today, std::uint32_t time_now) {
  // A second change within the same clock reading would leave the stamp as it was and go unnoticed
  // by a comparison. With time 500 stored and 500 now on the same date, 501 is stored.
  if (change_stamp(time_now, today) == change_stamp(file.change_time, file.change_date)) ++time_now;
  file.change_date = today;
  file.change_time = time_now;
}

void stamp_change(Runtime& runtime, FileControlBlock& file) {
  // The clock is read once, so that date and time belong to the same moment even around midnight.
  platform::LocalDateTime now = runtime.platform.clock.now();
  stamp_change(file, static_cast<std::uint32_t>(date_from_clock(now)), static_cast<std::uint32_t>(time_from_local(now)));
}

}  // namespace qvx::files

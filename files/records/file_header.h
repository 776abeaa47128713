// The record file header: reading, checking and writing its 85 bytes, the owner key that scrambles
// it, and the change stamp written with every header write.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/runtime/runtime.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr std::size_t kDataFileHeaderSize = 85;
inline constexpr int kInvalidDataFile = 36;
inline constexpr int kInvalidRecordDeclaration = 47;

// The header's fields, decoded (and unscrambled).
struct DataFileHeader {
  std::uint16_t attributes = 0;
  std::uint8_t keys = 0;
  std::uint32_t slots = 0;
  std::uint32_t deleted = 0;
  std::uint16_t fields = 0;
  std::uint16_t pictures = 0;
  std::uint16_t arrays = 0;
  std::uint16_t record_length = 0;
  std::uint32_t slot1_offset = 0;
  std::uint32_t highest = 0;
  std::uint32_t lowest = 0;
  std::uint32_t free_head = 0;
  std::array<char, 12> record_name{};
  std::array<char, 12> memo_name{};
  std::array<char, 3> file_prefix{};
  std::array<char, 3> record_prefix{};
  std::uint16_t memo_length = 0;
  std::uint16_t memo_width = 0;
  std::uint32_t lock_word = 0;
  std::uint32_t change_time = 0;
  std::uint32_t change_date = 0;
};

using HeaderBytes = std::array<std::uint8_t, kDataFileHeaderSize>;

// The 16-bit owner key of an owner text (trailing blanks dropped): a fixed start value plus the sum
// of the text read as little-endian words; an odd last character is ignored.
std::uint16_t owner_key_from_text(std::string_view owner_text);

// XORs every whole 16-bit word of `bytes` with `key`; an odd last byte keeps its value. Applying it
// twice restores the bytes.
void scramble(std::span<std::uint8_t> bytes, std::uint16_t key);

// The header's on-disk bytes for the control block's state (lock word 0); with ATTR_OWNER in the
// control block's attributes the checksum is stored and bytes 4-83 are scrambled with the owner key.
HeaderBytes encode_header(const FileControlBlock& file);

// Outcome of decoding header bytes.
enum class HeaderCheck { kGood, kBadSignature, kBadChecksum };

// Decodes header bytes; with `owner` the bytes are unscrambled with `owner_key` and the checksum
// verified. The bytes are taken by value: decoding never changes the caller's copy.
HeaderCheck decode_header(HeaderBytes bytes, bool owner, std::uint16_t owner_key, DataFileHeader& header);

// The change stamp of a change time and date: the time with the low byte of the date in its top byte.
std::uint32_t change_stamp(std::uint32_t change_time, std::uint32_t change_date);

// A header as read: `busy` when it shows another program's unfinished transaction or a non-zero
// lock word (OPEN then runs the recovery, other statements wait).
struct HeaderRead {
  DataFileHeader header;
  bool busy = false;
};

// Reads and checks the header of the open file once: a short header, a wrong signature or a
// checksum mismatch is fatal 36, ATTR_OWNER/ATTR_ENCRYPT differing from the declaration fatal 47.
// REQUIRES: file.handle is registered; file.attributes holds the declared attributes.
HeaderRead read_header_once(Runtime& runtime, FileControlBlock& file);

// Reads the header as read_header_once does; while it is busy, calls the engine's wait hook, waits a
// second and reads again. Remembers the change stamp seen.
DataFileHeader read_header(Runtime& runtime, FileControlBlock& file);

// Copies the header's counts, offsets, names, memo sizes and change stamp into the control block.
void apply_header(FileControlBlock& file, const DataFileHeader& header);

// Writes the header from the control block through the logged-write path.
void write_header(Runtime& runtime, const FileControlBlock& file);

// Sets the change date and time to now, so that the change stamp differs from the previous one.
void stamp_change(Runtime& runtime, FileControlBlock& file);

// Same with a given date and time value (the clock's reading).
void stamp_change(FileControlBlock& file, std::uint32_t today, std::uint32_t time_now);

// Forces the file to disk when its POS_FLUSH bit is set (OPEN always sets it).
void flush_file(Runtime& runtime, const FileControlBlock& file);

// Raises fatal `code` with the registered path of `handle` as the message line.
[[noreturn]] void raise_file_error(Runtime& runtime, int handle, int code);

}  // namespace qvx::files

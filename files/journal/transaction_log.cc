/*
 * Converts the recovery records between byte arrays and structs. Each field is read or written at
 * its fixed offset through the little-endian helpers, so struct padding and host byte order never
 * reach the disk. The encoders start from zeroed arrays, which put_path needs for its terminator.
 * Ids and lengths are not checked here; the rollback does that.
 */
#include "files/journal/transaction_log.h"

#include <algorithm>
#include <cstring>

#include "core/values/little_endian.h"

namespace qvx::files {

namespace {

std::string zero_terminated(const std::uint8_t* p, std::size_t size) {
  // Without a zero byte in the field, find returns its end and the whole field becomes the string,
  // so reading never runs past it.
  const std::uint8_t* end = std::find(p, p + size, std::uint8_t{0});
  return std::string(p, end);
}

void put_path(std::uint8_t* p, const std::string& path) {
  // Copies at most 78 of the 79 bytes and writes no terminator itself; a longer path is cut off.
  std::memcpy(p, path.data(), std::min(path.size(), kLogPathSize - 1));
}

}  // namespace

std::string decode_log_pointer(std::span<const std::uint8_t, kLogPointerSize> bytes) {
  return zero_terminated(bytes.data() + 2, kLogPathSize);
}

std::array<std::uint8_t, kLogPointerSize> encode_log_pointer(std::uint16_t word, const std::string& log_path) {
  std::array<std::uint8_t, kLogPointerSize> bytes{};
  write_u16(bytes.data(), word);
  put_path(bytes.data() + 2, log_path);
  return bytes;
}

TransactionLogRecord decode_log_record(std::span<const std::uint8_t, kTransactionLogRecordSize> bytes) {
  return {read_u16(bytes.data()), read_u16(bytes.data() + 2), zero_terminated(bytes.data() + 4, kLogPathSize)};
}

std::array<std::uint8_t, kTransactionLogRecordSize> encode_log_record(const TransactionLogRecord& record) {
  std::array<std::uint8_t, kTransactionLogRecordSize> bytes{};
  write_u16(bytes.data(), record.file_id);
  write_u16(bytes.data() + 2, record.journal_of);
  put_path(bytes.data() + 4, record.path);
  return bytes;
}

JournalTrailer decode_trailer(std::span<const std::uint8_t, kJournalTrailerSize> bytes) {
  return {read_u32(bytes.data()), read_u16(bytes.data() + 4), read_u16(bytes.data() + 6)};
}

std::array<std::uint8_t, kJournalTrailerSize> encode_trailer(const JournalTrailer& trailer) {
  std::array<std::uint8_t, kJournalTrailerSize> bytes{};
  write_u32(bytes.data(), trailer.offset);
  write_u16(bytes.data() + 4, trailer.length);
  write_u16(bytes.data() + 6, trailer.file_id);
  return bytes;
}

}  // namespace qvx::files

// The formats of the transaction recovery files that another program of the runtime leaves behind:
//
//   ".LOG" file of a data file (first 81 bytes):
//     [0-1]   a word of the program that wrote it (not used by the recovery)
//     [2-80]  full path of the transaction log, zero-terminated
//   transaction log: a sequence of 83-byte records
//     [0-1]   file id within the transaction
//     [2-3]   0 = the file has its own journal (its path with ".LOG"); else the id of the record
//             whose journal also holds this file's before-images
//     [4-82]  full path of the file, zero-terminated
//   journal: before-images, each followed by its 8-byte trailer
//     [0-3]   file offset of the image   [4-5] length n of the image   [6-7] file id
//     a trailer with file id 0 marks the start of the journal
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qvx::files {

inline constexpr std::size_t kLogPointerSize = 81;
inline constexpr std::size_t kTransactionLogRecordSize = 83;
inline constexpr std::size_t kJournalTrailerSize = 8;
inline constexpr std::size_t kLogPathSize = 79;

struct TransactionLogRecord {
  std::uint16_t file_id = 0;
  std::uint16_t journal_of = 0;  // 0 = own journal
  std::string path;
};

struct JournalTrailer {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
  std::uint16_t file_id = 0;
};

// The transaction log path of a ".LOG" file's first 81 bytes.
std::string decode_log_pointer(std::span<const std::uint8_t, kLogPointerSize> bytes);
std::array<std::uint8_t, kLogPointerSize> encode_log_pointer(std::uint16_t word, const std::string& log_path);

TransactionLogRecord decode_log_record(std::span<const std::uint8_t, kTransactionLogRecordSize> bytes);
std::array<std::uint8_t, kTransactionLogRecordSize> encode_log_record(const TransactionLogRecord& record);

JournalTrailer decode_trailer(std::span<const std::uint8_t, kJournalTrailerSize> bytes);
std::array<std::uint8_t, kJournalTrailerSize> encode_trailer(const JournalTrailer& trailer);

}  // namespace qvx::files

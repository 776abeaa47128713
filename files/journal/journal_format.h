// The journal of a data file: the data file's path followed by ".JNL" (a name that no data, key,
// memo or transaction file of the engine can have). Each change statement writes what it changes in
// the data file, its key files and its memo file as one record and forces the journal to disk
// before it changes the files themselves; a checkpoint forces those files to disk and empties the
// journal by giving it a new epoch. The journal is made at OPEN and removed at CLOSE.
//
// Block 0 (512 bytes), the journal header:
//
//   offset width  field
//    0      4     signature "QJNL"
//    4      4     epoch: only records of this epoch belong to the journal
//    8      4     CRC-32C of bytes 0-7
//   12    500     zero
//
// Records follow from offset 512, each starting on a 512-byte boundary and padded with zeros to
// the next one:
//
//    0      4     signature "QREC"
//    4      4     epoch
//    8      4     sequence number within the epoch, from 1
//   12      4     payload length n
//   16      8     bytes 75-82 of the data file (change time and date) as they were on disk when
//                 the statement began
//   24      4     CRC-32C of bytes 0-23 and of the payload
//   28      n     payload: the statement's writes in order, each
//                   0  3  extension of the file written ("K01", "MEM"; three blanks: the data file)
//                   3  8  file offset
//                  11  4  length m
//                  15  m  the bytes
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvx::files {

inline constexpr std::size_t kJournalBlock = 512;
inline constexpr std::size_t kJournalRecordHead = 28;
inline constexpr std::size_t kJournalWriteHead = 15;
// The data file header's change time and date, which tie a journal to its data file.
inline constexpr std::size_t kChangeStampOffset = 75;
inline constexpr std::size_t kChangeStampSize = 8;
// The largest payload a record may claim; more is damage.
inline constexpr std::uint32_t kMaxJournalPayload = 64u << 20;

using ChangeStampBytes = std::array<std::uint8_t, kChangeStampSize>;

// The journal's path for a data file's path.
std::string journal_path(const std::string& data_path);

// The 512-byte header block of an epoch.
std::array<std::uint8_t, kJournalBlock> encode_journal_header(std::uint32_t epoch);
// The epoch of a header block, or nothing when the block is not a journal header.
std::optional<std::uint32_t> decode_journal_header(std::span<const std::uint8_t> block);

// One write of a record: the file by its extension (blank for the data file), where, and what.
struct JournalWrite {
  std::string extension;
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

struct JournalRecord {
  std::uint32_t epoch = 0;
  std::uint32_t sequence = 0;
  ChangeStampBytes stamp_before{};
  std::vector<JournalWrite> writes;
};

// A record as it goes into the journal, padded to whole blocks.
std::vector<std::uint8_t> encode_journal_record(const JournalRecord& record);

// What the head of a record says: its sequence, epoch and payload length, when the signature is
// there and the length possible.
struct JournalRecordHead {
  std::uint32_t epoch = 0;
  std::uint32_t sequence = 0;
  std::uint32_t payload_length = 0;
  ChangeStampBytes stamp_before{};
  std::uint32_t crc = 0;
  // Blocks the whole record takes.
  std::uint64_t stored_length() const;
};
std::optional<JournalRecordHead> decode_journal_record_head(std::span<const std::uint8_t> head);

// The record of a head and its payload, or nothing when the check value or the payload's layout is
// wrong.
std::optional<JournalRecord> decode_journal_record(const JournalRecordHead& head, std::span<const std::uint8_t> head_bytes,
                                                   std::span<const std::uint8_t> payload);

}  // namespace qvx::files

/*
 * Turns journal headers and records into bytes and back. Encoding works out lengths and check
 * values itself. Decoding a record takes two steps, since only the head tells how much payload to
 * read: the head is checked for its signature and a possible length, then head and payload
 * together against the CRC. Input that fails a check gives an empty result, and the caller decides
 * what that means.
 */
#include "files/journal/journal_format.h"

#include <algorithm>
#include <cstring>

#include "core/values/little_endian.h"
#include "files/journal/crc32c.h"

namespace qvx::files {

namespace {
constexpr char kHeaderSignature[4] = {'Q', 'J', 'N', 'L'};
constexpr char kRecordSignature[4] = {'Q', 'R', 'E', 'C'};
constexpr std::size_t kExtensionSize = 3;

// 628 becomes 1024, while 512 stays 512.
std::uint64_t round_up_to_block(std::uint64_t n) { return (n + kJournalBlock - 1) / kJournalBlock * kJournalBlock; }
}  // namespace

std::string journal_path(const std::string& data_path) { return data_path + ".JNL"; }

std::array<std::uint8_t, kJournalBlock> encode_journal_header(std::uint32_t epoch) {
  std::array<std::uint8_t, kJournalBlock> block{};
  std::memcpy(block.data(), kHeaderSignature, 4);
  write_u32(block.data() + 4, epoch);
  write_u32(block.data() + 8, crc32c(std::span<const std::uint8_t>(block.data(), 8)));
  return block;
}

std::optional<std::uint32_t> decode_journal_header(std::span<const std::uint8_t> block) {
  // Twelve bytes are enough here; the zeros behind them are not looked at.
  if (block.size() < 12 || std::memcmp(block.data(), kHeaderSignature, 4) != 0) return std::nullopt;
  if (read_u32(block.data() + 8) != crc32c(block.first(8))) return std::nullopt;
  return read_u32(block.data() + 4);
}

std::vector<std::uint8_t> encode_journal_record(const JournalRecord& record) {
  // Room for the head comes first, but it is filled last, when the payload's length is known.
  std::vector<std::uint8_t> bytes(kJournalRecordHead);
  for (const JournalWrite& write : record.writes) {
    std::size_t at = bytes.size();
    bytes.resize(at + kJournalWriteHead + write.bytes.size());
    // Taken after the resize, which may move the buffer.
    std::uint8_t* p = bytes.data() + at;
    // A short extension is filled up with blanks and a longer one cut to three characters; an
    // empty one leaves the three blanks of the data file.
    std::memset(p, ' ', kExtensionSize);
    std::memcpy(p, write.extension.data(), std::min(write.extension.size(), kExtensionSize));
    write_u64(p + 3, write.offset);
    write_u32(p + 11, static_cast<std::uint32_t>(write.bytes.size()));
    std::copy(write.bytes.begin(), write.bytes.end(), p + kJournalWriteHead);
  }
  std::uint8_t* head = bytes.data();
  std::memcpy(head, kRecordSignature, 4);
  write_u32(head + 4, record.epoch);
  write_u32(head + 8, record.sequence);
  // The length excludes head and padding: one write of 100 bytes gives 115, and the record of 143
  // bytes is stored in 512.
  write_u32(head + 12, static_cast<std::uint32_t>(bytes.size() - kJournalRecordHead));
  std::copy(record.stamp_before.begin(), record.stamp_before.end(), head + 16);
  // Stops before the CRC's own field at 24 and goes on with the payload. The padding is added
  // afterwards and is not covered.
  std::uint32_t crc = crc32c(std::span<const std::uint8_t>(head, 24));
  crc = crc32c(std::span<const std::uint8_t>(bytes).subspan(kJournalRecordHead), crc);
  write_u32(head + 24, crc);
  bytes.resize(round_up_to_block(bytes.size()), 0);
  return bytes;
}

// Must round as encoding does, because replay steps from record to record by this length. The sum
// is made in 64 bits so that it cannot wrap.
std::uint64_t JournalRecordHead::stored_length() const { return round_up_to_block(kJournalRecordHead + std::uint64_t{payload_length}); }

std::optional<JournalRecordHead> decode_journal_record_head(std::span<const std::uint8_t> head) {
  if (head.size() < kJournalRecordHead || std::memcmp(head.data(), kRecordSignature, 4) != 0) return std::nullopt;
  JournalRecordHead result;
  result.epoch = read_u32(head.data() + 4);
  result.sequence = read_u32(head.data() + 8);
  result.payload_length = read_u32(head.data() + 12);
  std::copy(head.begin() + 16, head.begin() + 24, result.stamp_before.begin());
  result.crc = read_u32(head.data() + 24);
  // Refused here, before a caller makes a buffer of the claimed length.
  if (result.payload_length > kMaxJournalPayload) return std::nullopt;
  return result;
}

// `head_bytes` must be the bytes `head` was decoded from: the CRC is taken over them, while the
// fields come from `head`.
std::optional<JournalRecord> decode_journal_record(const JournalRecordHead& head, std::span<const std::uint8_t> head_bytes,
                                                   std::span<const std::uint8_t> payload) {
  if (payload.size() != head.payload_length || head_bytes.size() < 24) return std::nullopt;
  if (crc32c(payload, crc32c(head_bytes.first(24))) != head.crc) return std::nullopt;
  JournalRecord record;
  record.epoch = head.epoch;
  record.sequence = head.sequence;
  record.stamp_before = head.stamp_before;
  std::size_t at = 0;
  while (at < payload.size()) {
    // A rest of 1 to 14 bytes cannot hold a write's head.
    if (payload.size() - at < kJournalWriteHead) return std::nullopt;
    const std::uint8_t* p = payload.data() + at;
    JournalWrite write;
    write.extension.assign(reinterpret_cast<const char*>(p), kExtensionSize);
    while (!write.extension.empty() && write.extension.back() == ' ') write.extension.pop_back();
    write.offset = read_u64(p + 3);
    std::uint32_t length = read_u32(p + 11);
    // The check above keeps this subtraction from going below zero.
    if (length > payload.size() - at - kJournalWriteHead) return std::nullopt;
    write.bytes.assign(p + kJournalWriteHead, p + kJournalWriteHead + length);
    record.writes.push_back(std::move(write));
    at += kJournalWriteHead + length;
  }
  return record;
}

}  // namespace qvx::files

// The runtime state of a data file (one per declared file) and the flag words it carries: the
// header's attribute bits, the position and hold flags of the record statements and the status
// bits of a record slot.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx::files {

struct KeyControlBlock;

// Attribute word of the data file header.
enum Attribute : std::uint16_t {
  ATTR_LOG_PENDING = 0x0001,
  ATTR_OWNER = 0x0002,
  ATTR_ENCRYPT = 0x0004,
  ATTR_MEMO = 0x0008,
  ATTR_REFUSED = 0x0010,
  ATTR_RECLAIM = 0x0020,
  ATTR_CREATE = 0x0080,
};

// Position and hold flags in the low 13 bits of the control block's status.
enum PositionFlag : std::uint32_t {
  POS_BOF = 0x0001,
  POS_EOF = 0x0002,
  POS_CURRENT = 0x0004,
  POS_NONE = 0x0008,
  POS_TAKE_NEXT = 0x0020,
  POS_TAKE_PREVIOUS = 0x0040,
  POS_FLUSH = 0x0080,
  POS_HOLD_REQUEST = 0x0100,
  POS_OWN_LOG_BIT = 0x0200,
  POS_KEY_UNREAD = 0x0400,
  POS_KEY_REFIND = 0x0800,
  POS_HOLDING = 0x1000,
};

// Status byte of a record slot.
enum RecordStatus : std::uint8_t {
  REC_NEW = 0x01,
  REC_REVISED = 0x04,
  REC_DELETED = 0x10,
  REC_HELD = 0x40,
};

// Order of the record statements.
enum FileOrder : std::uint8_t { kNoOrder = 0, kRecordOrder = 1, kKeyOrder = 2 };

inline constexpr std::size_t kKeyNodeSize = 512;

// The 5 bytes in front of every record slot.
struct RecordPrefix {
  std::uint8_t status = 0;
  // First memo block of a live record of a file with a memo; next slot of the free-record chain of a
  // deleted one.
  std::uint32_t link = 0;
};

// The file's position in key order: a copy of the leaf that holds the entry, its index there and
// the leaf's node number.
struct KeyPosition {
  std::array<std::uint8_t, kKeyNodeSize> node{};
  std::uint8_t index = 0;
  std::uint32_t node_number = 0;
};

struct FileControlBlock {
  std::uint16_t attributes = 0;
  std::uint32_t template_length = 0;
  std::uint32_t slot1_offset = 0;
  std::uint16_t fields = 0;
  std::uint16_t pictures = 0;
  std::uint16_t arrays = 0;
  std::uint16_t record_length = 0;  // record buffer length + 5
  std::uint8_t keys = 0;
  std::array<char, 12> record_name{};
  std::array<char, 12> memo_name{};
  std::array<char, 3> file_prefix{};
  std::array<char, 3> record_prefix{};
  std::uint16_t memo_width = 0;
  std::uint16_t memo_length = 0;
  int handle = 0;  // registry handle of the record file, 0 = none
  std::uint16_t owner_key = 0;
  std::uint8_t open_state = 0;  // 0 closed, 1 alone, 4 shared, +0x80 read-only
  std::uint32_t status = 0;
  std::uint8_t operation = 0;
  RecordPrefix current_prefix;
  std::uint32_t current_record = 0;
  std::uint32_t position = 0;
  std::uint32_t slots = 0;
  std::uint32_t deleted = 0;
  std::uint32_t free_head = 0;
  std::uint32_t highest = 0;
  std::uint32_t lowest = 0;
  std::uint8_t order = kNoOrder;
  std::int16_t order_target = -1;
  std::uint32_t change_time = 0;
  std::uint32_t change_date = 0;
  std::int32_t hold_timeout = -1;
  std::uint32_t header_lock = 0;
  std::uint32_t seen_stamp = 0;
  KeyPosition key_position;
  // CACHE copy: slots cache_first ... cache_last exactly as on disk (empty when nothing is cached).
  std::uint32_t cache_count = 0;
  std::uint32_t cache_first = 0;
  std::uint32_t cache_last = 0;
  std::vector<std::uint8_t> cache_copy;
  // Field descriptors, key descriptors with their components, pictures and arrays.
  std::vector<std::uint8_t> descriptor_template;

  // VariableRef of the file's declaration.
  std::int16_t declaration = -1;
  // The record buffer in the data block (record_length - 5 bytes).
  std::span<std::uint8_t> record_buffer;
  // The file's keys and indexes in declaration order.
  std::vector<KeyControlBlock*> key_blocks;
};

// True when the file is opened read-only.
inline bool is_read_only(const FileControlBlock& file) { return (file.open_state & 0x80) != 0; }

// True when the file is opened shared with other programs.
inline bool is_shared(const FileControlBlock& file) { return (file.open_state & 0x7F) == 4; }

}  // namespace qvx::files

// The declaration record of a memory table and the control record it keeps in its data block.
//
//   DK_TABLE (43), 11 bytes in the declaration block
//     [0]     kind, 43
//     [1-3]   data offset of the entry buffer (24-bit data offset)
//     [4-5]   length of one entry in bytes
//     [6-7]   number of field declarations that follow this record
//     [8-10]  data offset of the table's TableControl
//   The entry's field declarations follow the table record directly, in layout order, their data
//   inside the entry buffer; the TableControl lies in the data block right after the entry buffer.
//
//   TableControl, 23 bytes in the data block (initial image in brackets)
//     [0-3]   handle of the table's store, none until the first table statement [0xFFFFFFFF]
//     [4-11]  reserved [0xFF bytes]
//     [12-13] VariableRef of the entry's last field declaration
//     [14-17] handle of the current entry, or none [0xFFFFFFFF]
//     [18-19] number of the current entry (what POINTER answers), 0 = none [0xFFFF]
//     [20]    state of the table [0xFF]
//     [21-22] reserved; every table statement sets it to 0xFFFF [0xFFFF]
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/memory_manager.h"
#include "core/values/variable_ref.h"

namespace qvx::screen {

inline constexpr std::size_t kTableRecordLength = 11;
inline constexpr std::size_t kTableControlSize = 23;

// What the last table statement left (TableControl byte 20).
enum TableState : std::uint8_t {
  TS_NONE = 0,
  TS_GOT = 1,
  TS_ADDED = 2,
  TS_PUT = 3,
  TS_DELETED = 4,
  TS_SORTED = 5,
  TS_GET_FAILED = 51,
  TS_ADD_FAILED = 52,
  TS_PUT_FAILED = 53,
};

class TableDeclaration {
 public:
  // REQUIRES: `record` points at a DK_TABLE record.
  explicit TableDeclaration(const std::uint8_t* record) : record_(record) {}
  std::uint32_t entry_buffer_offset() const;
  std::uint16_t entry_length() const;
  std::uint16_t field_count() const;
  std::uint32_t control_offset() const;

 private:
  const std::uint8_t* record_;
};

class TableControl {
 public:
  // REQUIRES: `bytes` holds kTableControlSize bytes.
  explicit TableControl(std::uint8_t* bytes) : bytes_(bytes) {}

  // Writes the initial image (no store, no current entry, the given last field).
  void initialise(VariableRef last_field);

  VmHandle store() const;
  void set_store(VmHandle store);
  VariableRef last_field() const;
  VmHandle current() const;
  std::uint16_t number() const;
  // Makes `node` (kNoVmHandle: none) with its number the current entry.
  void set_current(VmHandle node, std::uint16_t number);
  TableState state() const;
  void set_state(TableState state);
  // The mark every table statement leaves in the reserved word at bytes 21-22.
  void mark_statement();

 private:
  std::uint8_t* bytes_;
};

}  // namespace qvx::screen

/*
 * Reads and writes the fields of a table's declaration and control record in place, at fixed byte
 * offsets. Nothing is cached, so two TableControl objects over the same bytes see each other's
 * changes. A control record starts out through initialise, and the statements then update it
 * through the setters.
 */
#include "table/memory_table_control.h"

#include <cstring>

#include "core/calls/declaration_block.h"
#include "core/values/little_endian.h"

namespace qvx::screen {
namespace {

// The control fields follow each other without gaps, so changing the size of one moves all those
// after it. The mark starts at the odd offset 21, and the record takes 23 bytes.
constexpr std::size_t kStoreField = 0;
constexpr std::size_t kReservedField = 4;
constexpr std::size_t kReservedLength = 8;
constexpr std::size_t kLastFieldField = 12;
constexpr std::size_t kCurrentField = 14;
constexpr std::size_t kNumberField = 18;
constexpr std::size_t kStateField = 20;
constexpr std::size_t kMarkField = 21;

}  // namespace

std::uint32_t TableDeclaration::entry_buffer_offset() const { return read_data_offset(record_ + 1); }
std::uint16_t TableDeclaration::entry_length() const { return read_u16(record_ + 4); }
std::uint16_t TableDeclaration::field_count() const { return read_u16(record_ + 6); }
std::uint32_t TableDeclaration::control_offset() const { return read_data_offset(record_ + 8); }

void TableControl::initialise(VariableRef last_field) {
  write_u32(bytes_ + kStoreField, kNoVmHandle);
  std::memset(bytes_ + kReservedField, 0xFF, kReservedLength);
  write_u16(bytes_ + kLastFieldField, static_cast<std::uint16_t>(last_field));
  write_u32(bytes_ + kCurrentField, kNoVmHandle);
  // These fillers last until ensure_table_store creates a store and sets number 0 and TS_NONE.
  write_u16(bytes_ + kNumberField, 0xFFFF);
  bytes_[kStateField] = 0xFF;
  mark_statement();
}

VmHandle TableControl::store() const { return read_u32(bytes_ + kStoreField); }
void TableControl::set_store(VmHandle store) { write_u32(bytes_ + kStoreField, store); }
// Read as signed so that a stored 0xFFFF comes back as -1, which is kNoVariable.
VariableRef TableControl::last_field() const { return read_i16(bytes_ + kLastFieldField); }
VmHandle TableControl::current() const { return read_u32(bytes_ + kCurrentField); }
std::uint16_t TableControl::number() const { return read_u16(bytes_ + kNumberField); }

// Node and number are written together because walks start from this pair and count from its
// number.
void TableControl::set_current(VmHandle node, std::uint16_t number) {
  write_u32(bytes_ + kCurrentField, node);
  write_u16(bytes_ + kNumberField, number);
}

TableState TableControl::state() const { return static_cast<TableState>(bytes_[kStateField]); }
void TableControl::set_state(TableState state) { bytes_[kStateField] = state; }
void TableControl::mark_statement() { write_u16(bytes_ + kMarkField, 0xFFFF); }

}  // namespace qvx::screen

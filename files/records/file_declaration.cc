/*
 * Reads and writes the fields of file, key and memo declaration records in place, and appends new
 * records of these kinds. The views hold just a pointer to the record's bytes, so a setter changes
 * the record itself. A file is declared before its keys and memo, since both store its
 * VariableRef; the memo is then linked back into the file record. The builders fill a body that
 * starts behind the kind byte, so body offset n is record offset n + 1.
 */
#include "files/records/file_declaration.h"

#include "core/calls/decl_kind.h"
#include "core/calls/declaration_block.h"
#include "core/values/little_endian.h"

namespace qvx::files {

namespace {
VariableRef ref_at(const std::uint8_t* p) { return static_cast<VariableRef>(read_u16(p)); }
void put_ref(std::uint8_t* p, VariableRef ref) { write_u16(p, static_cast<std::uint16_t>(ref)); }
}  // namespace

VariableRef FileDeclaration::record_buffer() const { return ref_at(record_ + 1); }
VariableRef FileDeclaration::file_name() const { return ref_at(record_ + 3); }
VariableRef FileDeclaration::owner_text() const { return ref_at(record_ + 5); }
VariableRef FileDeclaration::memo() const { return ref_at(record_ + 7); }
std::uint32_t FileDeclaration::control_block_offset() const { return read_data_offset(record_ + 9); }
void FileDeclaration::set_memo(VariableRef memo) { put_ref(record_ + 7, memo); }

// Keys and indexes share one record layout; the kind byte alone tells them apart.
bool KeyDeclaration::is_index() const { return record_[0] == DK_INDEX; }
std::uint32_t KeyDeclaration::control_block_offset() const { return read_data_offset(record_ + 1); }
std::uint16_t KeyDeclaration::key_length() const { return read_u16(record_ + 5); }
VariableRef KeyDeclaration::file() const { return ref_at(record_ + 7); }
VariableRef KeyDeclaration::component(std::size_t i) const { return ref_at(record_ + 10 + 2 * i); }

std::uint32_t MemoDeclaration::buffer_offset() const { return read_data_offset(record_ + 1); }
std::uint16_t MemoDeclaration::memo_length() const { return read_u16(record_ + 4); }
VariableRef MemoDeclaration::file() const { return ref_at(record_ + 6); }
std::uint16_t MemoDeclaration::handle() const { return read_u16(record_ + 8); }
std::uint16_t MemoDeclaration::crc() const { return read_u16(record_ + 10); }
std::array<std::uint8_t, 6> MemoDeclaration::header_copy() const {
  std::array<std::uint8_t, 6> header{};
  std::copy(record_ + 12, record_ + 18, header.begin());
  return header;
}
void MemoDeclaration::set_handle(std::uint16_t handle) { write_u16(record_ + 8, handle); }
void MemoDeclaration::set_crc(std::uint16_t crc) { write_u16(record_ + 10, crc); }
void MemoDeclaration::set_header_copy(const std::array<std::uint8_t, 6>& header) {
  std::copy(header.begin(), header.end(), record_ + 12);
}

VariableRef declare_file(DeclarationBuilder& builder, VariableRef record_buffer, VariableRef file_name,
                         VariableRef owner_text, std::size_t control_block_size) {
  std::vector<std::uint8_t> body(11, 0);
  put_ref(body.data() + 0, record_buffer);
  put_ref(body.data() + 2, file_name);
  put_ref(body.data() + 4, owner_text);
  put_ref(body.data() + 6, kNoVariable);
  // The 9 must match the record offset at which control_block_offset() reads the data offset; key
  // and memo records have theirs at 1.
  return builder.append_record_with_data(DK_FILE, body, control_block_size, 0, 9);
}

VariableRef declare_key(DeclarationBuilder& builder, VariableRef file, bool is_index, std::uint16_t key_length,
                        std::span<const VariableRef> components, std::size_t control_block_size) {
  // Two components give a 13-byte body: the count lies at body 8, the references at body 9 and 11,
  // which component(0) and component(1) read at record 10 and 12.
  std::vector<std::uint8_t> body(9 + 2 * components.size(), 0);
  body[3] = 1;
  write_u16(body.data() + 4, key_length);
  put_ref(body.data() + 6, file);
  body[8] = static_cast<std::uint8_t>(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) put_ref(body.data() + 9 + 2 * i, components[i]);
  return builder.append_record_with_data(is_index ? DK_INDEX : DK_KEY, body, control_block_size, 0, 1);
}

VariableRef declare_memo(DeclarationBuilder& builder, VariableRef file, std::uint16_t memo_length) {
  std::vector<std::uint8_t> body(17, 0);
  write_u16(body.data() + 3, memo_length);
  put_ref(body.data() + 5, file);
  VariableRef memo = builder.append_record_with_data(DK_MEMO, body, memo_length, ' ', 1);
  // The link needs the memo's reference, so the memo is appended first; the file record is looked
  // up only afterwards, with no pointer held across the append.
  FileDeclaration(builder.record(file)).set_memo(memo);
  return memo;
}

}  // namespace qvx::files

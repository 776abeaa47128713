// Typed views over the declaration records that name files, keys and memos in a declaration block,
// and builders that append them.
//
//   DK_FILE (37), 12 bytes: [1-2] record buffer (DK_RECORD); [3-4] file name; [5-6] owner text,
//     0xFFFF = none; [7-8] memo (DK_MEMO), 0xFFFF = none; [9-11] data offset of the control block
//   DK_KEY (39) / DK_INDEX (40), 10 + 2c bytes: [1-3] data offset of the control block; [4] 1;
//     [5-6] key length; [7-8] owning DK_FILE; [9] components c; [10 ...] c field VariableRefs
//   DK_MEMO (41), 18 bytes: [1-3] data offset of the memo buffer; [4-5] memo length; [6-7] owning
//     DK_FILE; [8-9] handle of the open memo file; [10-11] CRC of the buffer; [12-17] header copy
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "core/values/variable_ref.h"

namespace qvx::files {

class FileDeclaration {
 public:
  // REQUIRES: `record` points at a DK_FILE record.
  explicit FileDeclaration(std::uint8_t* record) : record_(record) {}
  VariableRef record_buffer() const;
  VariableRef file_name() const;
  VariableRef owner_text() const;
  VariableRef memo() const;
  std::uint32_t control_block_offset() const;
  void set_memo(VariableRef memo);

 private:
  std::uint8_t* record_;
};

class KeyDeclaration {
 public:
  // REQUIRES: `record` points at a DK_KEY or DK_INDEX record.
  explicit KeyDeclaration(const std::uint8_t* record) : record_(record) {}
  bool is_index() const;
  std::uint32_t control_block_offset() const;
  std::uint16_t key_length() const;
  VariableRef file() const;
  std::size_t components() const { return record_[9]; }
  // REQUIRES: i < components().
  VariableRef component(std::size_t i) const;

 private:
  const std::uint8_t* record_;
};

class MemoDeclaration {
 public:
  // REQUIRES: `record` points at a DK_MEMO record.
  explicit MemoDeclaration(std::uint8_t* record) : record_(record) {}
  std::uint32_t buffer_offset() const;
  std::uint16_t memo_length() const;
  VariableRef file() const;
  std::uint16_t handle() const;
  std::uint16_t crc() const;
  std::array<std::uint8_t, 6> header_copy() const;
  void set_handle(std::uint16_t handle);
  void set_crc(std::uint16_t crc);
  void set_header_copy(const std::array<std::uint8_t, 6>& header);

 private:
  std::uint8_t* record_;
};

// Appends a DK_FILE record (no memo yet) with `control_block_size` zero data bytes for its control
// block template.
VariableRef declare_file(DeclarationBuilder& builder, VariableRef record_buffer, VariableRef file_name,
                         VariableRef owner_text, std::size_t control_block_size);

// Appends a DK_KEY (or DK_INDEX) record of `file` over the field variables `components`, with
// `control_block_size` zero data bytes for its control block.
VariableRef declare_key(DeclarationBuilder& builder, VariableRef file, bool is_index, std::uint16_t key_length,
                        std::span<const VariableRef> components, std::size_t control_block_size);

// Appends the DK_MEMO record of `file` with a blank memo buffer of `memo_length` bytes and enters it
// as the file's memo.
VariableRef declare_memo(DeclarationBuilder& builder, VariableRef file, std::uint16_t memo_length);

}  // namespace qvx::files

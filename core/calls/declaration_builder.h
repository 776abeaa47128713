// Builds a module's declaration and data blocks: appends declaration records and their data and hands
// back the VariableRefs that name them. The application's units describe their files, screens,
// pictures, tables and reports with it; tests describe the structures they need.
//
// Builder misuse (a record longer than the length rule allows, a block beyond what variable numbers
// or 24-bit data offsets reach) is a programming error and throws std::logic_error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "core/calls/decl_kind.h"
#include "core/calls/declaration_block.h"
#include "core/values/variable_ref.h"

namespace qvx {

// A screen text stored in the data block: its offset and its stored (encoded) length.
struct StoredText {
  std::uint32_t offset;
  std::uint16_t length;
};

// Where a variable's data goes: a fresh area at the end of the data block (nullopt), or an offset
// the caller chose (a field inside a record buffer, a table entry, a report section's text).
using DataPlacement = std::optional<std::uint32_t>;

class DeclarationBuilder {
 public:
  // Appends to `declarations` and `data`; `global` makes the returned numbers global (bit 15 set).
  DeclarationBuilder(DeclarationBlock& declarations, DataBlock& data, bool global);

  // --- raw records and data ---

  // Appends a record: the kind byte, then `body` (the record's bytes from byte 1 on). The record must
  // be as long as the length rule says for it (kinds of length 0 are taken as they are).
  VariableRef append_record(std::uint8_t kind, std::span<const std::uint8_t> body);
  // The same, reserving `data_size` data bytes filled with `fill` and storing their 24-bit data
  // offset at record bytes [offset_at .. offset_at + 2]. REQUIRES: 1 <= offset_at, offset_at + 2 <= body.size().
  VariableRef append_record_with_data(std::uint8_t kind, std::span<const std::uint8_t> body, std::size_t data_size,
                                      std::uint8_t fill = 0, std::size_t offset_at = 1);
  // Appends `size` data bytes filled with `fill`; returns their offset.
  std::uint32_t reserve_data(std::size_t size, std::uint8_t fill = 0);
  // Appends `bytes` to the data block; returns their offset.
  std::uint32_t append_data(std::span<const std::uint8_t> bytes);
  // Appends text to the data block; returns its offset.
  std::uint32_t append_text(std::string_view text);
  // Appends a screen item's constant text in its stored form: a run of four or more equal
  // characters, and every 0xFF character, becomes the escape 0xFF, the character, the count.
  // REQUIRES: the stored form is at most 65,535 bytes.
  StoredText append_screen_text(std::string_view text);
  // Appends a dimension table for `bounds` (dimension 1 first) over elements of `element_length`
  // bytes laid out with dimension 1 varying fastest; returns its offset. REQUIRES: 1 <= bounds.size() <= 255.
  std::uint32_t append_dimension_table(std::span<const std::uint16_t> bounds, std::size_t element_length);

  // The record a number returned by this builder names.
  std::uint8_t* record(VariableRef ref);
  // The data byte at `offset`.
  std::uint8_t* data(std::uint32_t offset) { return data_.at(offset); }
  // The data offset stored at bytes [1-3] (or [at .. at+2]) of a record of this builder.
  std::uint32_t data_offset_of(VariableRef ref, std::size_t at = 1);
  // The number the next appended record will get.
  VariableRef next_ref() const;

  // --- constants (value inside the record) ---
  VariableRef byte_constant(std::uint8_t value);
  VariableRef short_constant(std::int16_t value);
  VariableRef long_constant(std::int32_t value);
  VariableRef real_constant(double value);
  // A decimal constant, held as a real.
  VariableRef decimal_constant(double value);
  // REQUIRES: text.size() <= 255.
  VariableRef string_constant(std::string_view text);
  // A compiled picture: `compiled` is the record from byte 1 on (24 bytes for a string picture,
  // 24 + 2 x width for the others).
  VariableRef picture(std::span<const std::uint8_t> compiled);

  // --- simple variables (zero data, strings blank) ---
  VariableRef byte_variable(DataPlacement at = {});
  VariableRef short_variable(DataPlacement at = {});
  VariableRef long_variable(DataPlacement at = {});
  VariableRef real_variable(DataPlacement at = {});
  VariableRef decimal_variable(std::uint8_t digits, std::uint8_t places, DataPlacement at = {});
  // REQUIRES: 1 <= length <= 255.
  VariableRef string_variable(std::uint8_t length, DataPlacement at = {});
  // A string with an initial text, blank-padded to `length`.
  VariableRef string_variable(std::uint8_t length, std::string_view initial, DataPlacement at = {});
  // A string shown through `picture`, as many bytes as the picture is wide.
  VariableRef picture_string_variable(VariableRef picture, DataPlacement at = {});
  // A group (also a data file's record buffer) of `length` bytes, blank-filled.
  VariableRef group(std::uint16_t length, DataPlacement at = {});
  // A by-reference parameter whose slot says "not passed"; `required_kind` 0 = any argument kind.
  VariableRef parameter(std::uint8_t required_kind = 0);

  // --- dimensioned variables: elements laid out with dimension 1 varying fastest ---
  // `kind` one of DK_DIM_BYTE ... DK_DIM_REAL.
  VariableRef dimensioned_number(std::uint8_t kind, std::span<const std::uint16_t> bounds);
  VariableRef dimensioned_decimal(std::uint8_t digits, std::uint8_t places, std::span<const std::uint16_t> bounds);
  VariableRef dimensioned_string(std::uint8_t length, std::span<const std::uint16_t> bounds);
  VariableRef dimensioned_picture_string(VariableRef picture, std::span<const std::uint16_t> bounds);
  VariableRef dimensioned_group(std::uint16_t element_length, std::span<const std::uint16_t> bounds);

 private:
  // A record with its data offset at [1-3] and `size` data bytes, placed or reserved.
  VariableRef variable_record(std::uint8_t kind, std::span<std::uint8_t> body, std::size_t size, std::uint8_t fill,
                              DataPlacement at);
  VariableRef dimensioned_record(std::uint8_t kind, std::span<std::uint8_t> body, std::size_t element_length,
                                 std::uint8_t fill, std::span<const std::uint16_t> bounds);
  std::uint8_t picture_width_of(VariableRef picture);

  DeclarationBlock& declarations_;
  DataBlock& data_;
  bool global_;
};

}  // namespace qvx

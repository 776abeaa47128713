/*
 * Writes declaration records and their storage into a pair of growing byte blocks. The typed
 * methods lay out a record's body, place or reserve its data, store the 24-bit data offset in the
 * body and end in append_record, which checks the length rule and appends the bytes. The number
 * handed back is the block's size before the append, so a picture has to be appended before a
 * string variable that names it. Both blocks can move in memory as they grow, so addresses from
 * record() and data() hold just until the next append.
 */
#include "core/calls/declaration_builder.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/calls/parameter_slot.h"
#include "core/values/little_endian.h"

namespace qvx {
namespace {

void require(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

// Half a byte per digit plus one more half, rounded up to whole bytes: 7 digits and 2 places give
// (7 + 2 + 2) / 2 = 5 bytes, and so do 6 and 2.
std::size_t decimal_bytes(std::uint8_t digits, std::uint8_t places) { return (digits + places + 2) / 2; }

}  // namespace

DeclarationBuilder::DeclarationBuilder(DeclarationBlock& declarations, DataBlock& data, bool global)
    : declarations_(declarations), data_(data), global_(global) {}

VariableRef DeclarationBuilder::next_ref() const {
  std::size_t offset = declarations_.bytes.size();
  // A global number is the offset with bit 15 set, and offset 0x7FFF would become 0xFFFF, which is
  // -1, the "no variable" number. Stopping below 0x7FFA keeps the top six global numbers out of
  // use.
  require(offset <= kMaxRecordOffset && (!global_ || offset < 0x7FFA), "declaration block full");
  return make_variable_ref(static_cast<std::uint16_t>(offset), global_);
}

VariableRef DeclarationBuilder::append_record(std::uint8_t kind, std::span<const std::uint8_t> body) {
  // The number is taken before the insert below, while the block's size is still the offset at
  // which this record will start.
  VariableRef ref = next_ref();
  std::vector<std::uint8_t> record;
  record.reserve(body.size() + 1 + kRecordLengthProbe);
  record.push_back(kind);
  record.insert(record.end(), body.begin(), body.end());
  std::size_t length = record.size();
  // The length rule may read bytes beyond a short record, so it gets a zero-padded copy. A body of
  // 1 byte makes length 2, and the probe still has kRecordLengthProbe readable bytes after it.
  record.resize(length + kRecordLengthProbe, 0);
  std::size_t rule = declaration_record_length(record.data());
  require(rule == 0 || rule == length, "record length differs from its kind's length rule");
  // The padding stays behind: just the first `length` bytes reach the block, so the next record
  // starts directly after this one.
  declarations_.bytes.insert(declarations_.bytes.end(), record.begin(), record.begin() + static_cast<long>(length));
  return ref;
}

VariableRef DeclarationBuilder::append_record_with_data(std::uint8_t kind, std::span<const std::uint8_t> body,
                                                        std::size_t data_size, std::uint8_t fill,
                                                        std::size_t offset_at) {
  require(offset_at >= 1 && offset_at + 2 <= body.size(), "data offset outside the record");
  std::vector<std::uint8_t> copy(body.begin(), body.end());
  // offset_at counts from the kind byte, but the body starts at record byte 1, hence the - 1:
  // offset_at 1 writes copy[0] to copy[2]. The copy is needed because the caller's body is
  // read-only.
  write_data_offset(copy.data() + offset_at - 1, reserve_data(data_size, fill));
  return append_record(kind, copy);
}

std::uint32_t DeclarationBuilder::reserve_data(std::size_t size, std::uint8_t fill) {
  std::size_t offset = data_.bytes.size();
  // The last usable byte has offset 0xFFFFFF, so the block may grow to 0x1000000 bytes and no
  // further.
  require(offset + size <= kMaxDataOffset + 1, "data block beyond 24-bit offsets");
  data_.bytes.resize(offset + size, fill);
  return static_cast<std::uint32_t>(offset);
}

std::uint32_t DeclarationBuilder::append_data(std::span<const std::uint8_t> bytes) {
  // `bytes` must not point into the data block itself, because growing the block can move its
  // storage before the copy is made.
  std::uint32_t offset = reserve_data(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.at(offset), bytes.data(), bytes.size());
  return offset;
}

std::uint32_t DeclarationBuilder::append_text(std::string_view text) {
  return append_data({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Splits the text into runs of equal characters and stores each run either as it is or as a
// three-byte escape. "AAAAAB" becomes 0xFF 'A' 5 'B', four bytes in place of six, while "AAAB" has
// a run of just three and is stored unchanged.
StoredText DeclarationBuilder::append_screen_text(std::string_view text) {
  constexpr std::uint8_t kEscape = 0xFF;
  std::vector<std::uint8_t> stored;
  for (std::size_t at = 0; at < text.size();) {
    auto c = static_cast<std::uint8_t>(text[at]);
    // A run stops at 255 because its count is stored in one byte; 300 equal characters become two
    // escapes, with counts 255 and 45.
    std::size_t run = 1;
    while (at + run < text.size() && run < 255 && static_cast<std::uint8_t>(text[at + run]) == c) ++run;
    // Below four characters an escape would save nothing. The character 0xFF is escaped even when
    // it stands alone, as 0xFF 0xFF 1, since a bare one would read as the start of an escape.
    if (run >= 4 || c == kEscape) {
      stored.insert(stored.end(), {kEscape, c, static_cast<std::uint8_t>(run)});
    } else {
      stored.insert(stored.end(), run, c);
    }
    at += run;
  }
  require(stored.size() <= 0xFFFF, "screen text too long");
  return {append_data(stored), static_cast<std::uint16_t>(stored.size())};
}

// Each entry's distance is the element length times the bounds of the dimensions before it. Bounds
// {3, 4} over 2-byte elements give the entries (3, 2) and (4, 6): one step in dimension 2 skips a
// whole row of three elements.
std::uint32_t DeclarationBuilder::append_dimension_table(std::span<const std::uint16_t> bounds,
                                                         std::size_t element_length) {
  require(!bounds.empty() && bounds.size() <= 255, "dimension count");
  std::vector<std::uint8_t> table(1 + 4 * bounds.size());
  table[0] = static_cast<std::uint8_t>(bounds.size());
  std::size_t distance = element_length;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    // Checked before each entry is written, so the limit applies to the distances stored in the
    // table. The product after the last dimension, which is the size of all elements, may exceed
    // 16 bits.
    require(distance <= 0xFFFF, "element distance beyond 16 bits");
    write_u16(table.data() + 1 + 4 * i, bounds[i]);
    write_u16(table.data() + 3 + 4 * i, static_cast<std::uint16_t>(distance));
    distance *= bounds[i];
  }
  return append_data(table);
}

std::uint8_t* DeclarationBuilder::record(VariableRef ref) {
  std::uint16_t offset = record_offset(ref);
  // Refuses pseudo-variables, numbers of the other scope and offsets past the end. An offset in
  // the middle of a record is not detected.
  require(!is_pseudo_variable(ref) && is_global_ref(ref) == global_ && offset < declarations_.bytes.size(),
          "not a record of this builder");
  return declarations_.record(offset);
}

std::uint32_t DeclarationBuilder::data_offset_of(VariableRef ref, std::size_t at) {
  return read_data_offset(record(ref) + at);
}

VariableRef DeclarationBuilder::byte_constant(std::uint8_t value) {
  std::array<std::uint8_t, 1> body{value};
  return append_record(DK_BYTE_CONSTANT, body);
}

VariableRef DeclarationBuilder::short_constant(std::int16_t value) {
  std::array<std::uint8_t, 2> body;
  write_u16(body.data(), static_cast<std::uint16_t>(value));
  return append_record(DK_SHORT_CONSTANT, body);
}

VariableRef DeclarationBuilder::long_constant(std::int32_t value) {
  std::array<std::uint8_t, 4> body;
  write_u32(body.data(), static_cast<std::uint32_t>(value));
  return append_record(DK_LONG_CONSTANT, body);
}

VariableRef DeclarationBuilder::real_constant(double value) {
  std::array<std::uint8_t, 8> body;
  write_double(body.data(), value);
  return append_record(DK_REAL_CONSTANT, body);
}

VariableRef DeclarationBuilder::decimal_constant(double value) {
  // The record body is the same eight-byte double as in real_constant; just the kind byte tells
  // the two apart.
  std::array<std::uint8_t, 8> body;
  write_double(body.data(), value);
  return append_record(DK_DECIMAL_CONSTANT, body);
}

VariableRef DeclarationBuilder::string_constant(std::string_view text) {
  require(text.size() <= 255, "string constant longer than 255");
  std::vector<std::uint8_t> body(1 + text.size());
  // The text follows a one-byte length, which is why 255 characters is the limit.
  body[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(body.data() + 1, text.data(), text.size());
  return append_record(DK_STRING_CONSTANT, body);
}

VariableRef DeclarationBuilder::picture(std::span<const std::uint8_t> compiled) {
  require(compiled.size() >= 24, "compiled picture shorter than its header");
  return append_record(DK_PICTURE, compiled);
}

VariableRef DeclarationBuilder::variable_record(std::uint8_t kind, std::span<std::uint8_t> body, std::size_t size,
                                                std::uint8_t fill, DataPlacement at) {
  // This tests whether an offset was given, not its value, so a placement at offset 0 is honoured.
  // A placed variable keeps the bytes already there; `fill` applies just to freshly reserved ones.
  std::uint32_t offset = at ? *at : reserve_data(size, fill);
  // A chosen offset must leave room for the whole variable in data that already exists, so the
  // record buffer or table behind it has to be reserved first.
  require(offset + size <= data_.bytes.size(), "variable outside the data block");
  write_data_offset(body.data(), offset);
  return append_record(kind, body);
}

VariableRef DeclarationBuilder::byte_variable(DataPlacement at) {
  std::array<std::uint8_t, 3> body{};
  return variable_record(DK_BYTE, body, 1, 0, at);
}

VariableRef DeclarationBuilder::short_variable(DataPlacement at) {
  std::array<std::uint8_t, 3> body{};
  return variable_record(DK_SHORT, body, 2, 0, at);
}

VariableRef DeclarationBuilder::long_variable(DataPlacement at) {
  std::array<std::uint8_t, 3> body{};
  return variable_record(DK_LONG, body, 4, 0, at);
}

VariableRef DeclarationBuilder::real_variable(DataPlacement at) {
  std::array<std::uint8_t, 3> body{};
  return variable_record(DK_REAL, body, 8, 0, at);
}

VariableRef DeclarationBuilder::decimal_variable(std::uint8_t digits, std::uint8_t places, DataPlacement at) {
  std::array<std::uint8_t, 5> body{0, 0, 0, digits, places};
  return variable_record(DK_DECIMAL, body, decimal_bytes(digits, places), 0, at);
}

VariableRef DeclarationBuilder::string_variable(std::uint8_t length, DataPlacement at) {
  require(length >= 1, "string length 0");
  std::array<std::uint8_t, 4> body{0, 0, 0, length};
  return variable_record(DK_STRING, body, length, ' ', at);
}

VariableRef DeclarationBuilder::string_variable(std::uint8_t length, std::string_view initial, DataPlacement at) {
  // The other overload writes the record, and the storage is then set here in both cases, placed
  // or reserved. With length 5, "AB" is stored as "AB" and three blanks; a longer text is cut to
  // `length`.
  VariableRef ref = string_variable(length, at);
  std::uint8_t* storage = data_.at(data_offset_of(ref));
  std::memset(storage, ' ', length);
  std::memcpy(storage, initial.data(), std::min<std::size_t>(initial.size(), length));
  return ref;
}

std::uint8_t DeclarationBuilder::picture_width_of(VariableRef picture) {
  std::uint8_t* r = record(picture);
  require(r[0] == DK_PICTURE, "not a picture");
  // Byte 1 of a picture record is its width, the first byte of the compiled form given to
  // picture().
  return r[1];
}

VariableRef DeclarationBuilder::picture_string_variable(VariableRef picture, DataPlacement at) {
  std::array<std::uint8_t, 5> body{};
  // Body index 3 is record byte 4, right after the data offset; the picture is kept there as its
  // 16-bit variable number.
  write_u16(body.data() + 3, static_cast<std::uint16_t>(picture));
  return variable_record(DK_PICTURE_STRING, body, picture_width_of(picture), ' ', at);
}

VariableRef DeclarationBuilder::group(std::uint16_t length, DataPlacement at) {
  std::array<std::uint8_t, 7> body{};
  write_u16(body.data() + 3, length);
  return variable_record(DK_RECORD, body, length, ' ', at);
}

VariableRef DeclarationBuilder::parameter(std::uint8_t required_kind) {
  std::array<std::uint8_t, kParameterSlotSize> slot;
  write_parameter_slot(slot.data(), ParameterSlot{});
  std::array<std::uint8_t, 4> body{required_kind, 0, 0, 0};
  // Byte 1 holds the required kind, so this record's data offset sits at bytes 2-4 rather than
  // 1-3. The data it leads to is the parameter slot, not the argument's value.
  write_data_offset(body.data() + 1, append_data(slot));
  return append_record(DK_PARAMETER, body);
}

// Reserves the elements first and the dimension table after them, then stores both offsets: the
// elements at record bytes 1-3, the table at bytes 4-6. Bounds {3, 4} with 2-byte elements reserve
// 3 * 4 * 2 = 24 bytes. Kind-specific bytes, such as a string length, are already in the body from
// record byte 7 on.
VariableRef DeclarationBuilder::dimensioned_record(std::uint8_t kind, std::span<std::uint8_t> body,
                                                   std::size_t element_length, std::uint8_t fill,
                                                   std::span<const std::uint16_t> bounds) {
  std::size_t count = 1;
  for (std::uint16_t bound : bounds) count *= bound;
  write_data_offset(body.data(), reserve_data(count * element_length, fill));
  write_data_offset(body.data() + 3, append_dimension_table(bounds, element_length));
  return append_record(kind, body);
}

VariableRef DeclarationBuilder::dimensioned_number(std::uint8_t kind, std::span<const std::uint16_t> bounds) {
  require(kind >= DK_DIM_BYTE && kind <= DK_DIM_REAL, "not a dimensioned number kind");
  // Indexed by the distance from DK_DIM_BYTE, so the four kinds must keep consecutive values in
  // this order: byte, short, long, real.
  static constexpr std::size_t kSizes[] = {1, 2, 4, 8};
  std::array<std::uint8_t, 6> body{};
  return dimensioned_record(kind, body, kSizes[kind - DK_DIM_BYTE], 0, bounds);
}

VariableRef DeclarationBuilder::dimensioned_decimal(std::uint8_t digits, std::uint8_t places,
                                                    std::span<const std::uint16_t> bounds) {
  std::array<std::uint8_t, 8> body{};
  body[6] = digits;
  body[7] = places;
  return dimensioned_record(DK_DIM_DECIMAL, body, decimal_bytes(digits, places), 0, bounds);
}

VariableRef DeclarationBuilder::dimensioned_string(std::uint8_t length, std::span<const std::uint16_t> bounds) {
  require(length >= 1, "string length 0");
  std::array<std::uint8_t, 7> body{};
  body[6] = length;
  return dimensioned_record(DK_DIM_STRING, body, length, ' ', bounds);
}

VariableRef DeclarationBuilder::dimensioned_picture_string(VariableRef picture, std::span<const std::uint16_t> bounds) {
  std::array<std::uint8_t, 8> body{};
  write_u16(body.data() + 6, static_cast<std::uint16_t>(picture));
  return dimensioned_record(DK_DIM_PICTURE_STRING, body, picture_width_of(picture), ' ', bounds);
}

VariableRef DeclarationBuilder::dimensioned_group(std::uint16_t element_length, std::span<const std::uint16_t> bounds) {
  std::array<std::uint8_t, 10> body{};
  write_u16(body.data() + 6, element_length);
  return dimensioned_record(DK_DIM_GROUP, body, element_length, ' ', bounds);
}

}  // namespace qvx

/*
 * Writes the records of a screen: a header first, then items, each assembled in a zeroed byte
 * buffer and appended through builder_. begin_screen has to come first, because append_item throws
 * without a header and counts every item in the latest one. The buffers leave out the record's
 * kind byte, so index i in a body is byte i + 1 of the record. Texts go to the data area, and
 * their items carry a 16-bit length and offset.
 */
#include "screen/screen_builder.h"

#include <stdexcept>
#include <vector>

namespace qvx::screen {

namespace {

using Bytes = std::vector<std::uint8_t>;

// `at` is an offset in the whole record and so must be at least 1: 9 writes body[8] and body[9].
// The reference is stored in 16 bits.
void put_ref(Bytes& body, std::size_t at, VariableRef ref) {
  write_u16(body.data() + at - 1, static_cast<std::uint16_t>(ref));
}

// Bytes 1-8 of an item's prefix (the record's bytes from byte 1 on); `length` the record's length.
Bytes prefix(const ItemSpec& item, std::size_t length) {
  // `length` includes the kind byte and must be at least 9, so that the repeat reference in bytes
  // 7 and 8 fits. Bytes not set here or by the caller stay zero.
  Bytes body(length - 1, 0);
  body[0] = item.flags;
  body[1] = item.entry_flags;
  body[2] = item.colour;
  body[4] = item.row;
  body[5] = item.column;
  put_ref(body, 7, item.repeat);
  return body;
}

}  // namespace

VariableRef ScreenBuilder::begin_screen(const ScreenSpec& spec) {
  // The zero fill also starts the item count in bytes 14 and 15 at 0; append_item raises it.
  Bytes body(kScreenHeaderLength - 1, 0);
  body[0] = spec.flags;
  body[1] = spec.capture ? kScreenCapture : 0;
  body[2] = spec.colour;
  body[4] = spec.height;
  body[5] = spec.width;
  put_ref(body, 7, spec.row_variable);
  put_ref(body, 9, spec.column_variable);
  put_ref(body, 11, spec.help_topic);
  body[12] = spec.border;
  header_ = builder_.append_record(DK_SCREEN, body);
  return header_;
}

VariableRef ScreenBuilder::append_item(std::uint8_t kind, std::span<const std::uint8_t> body) {
  if (header_ == kNoVariable) throw std::logic_error("screen item without a screen header");
  const VariableRef ref = builder_.append_record(kind, body);
  // The header is looked up after the append, so that no pointer is held while the builder adds a
  // record. It points at the whole record, so 14 is a record offset here, not a body index.
  std::uint8_t* header = builder_.record(header_);
  write_u16(header + 14, static_cast<std::uint16_t>(read_u16(header + 14) + 1));
  return ref;
}

VariableRef ScreenBuilder::text(const ItemSpec& item, std::string_view text) {
  const StoredText stored = builder_.append_screen_text(text);
  Bytes body = prefix(item, 13);
  body[0] |= kItemHasText | kItemRunLength;
  write_u16(body.data() + 8, stored.length);
  write_u16(body.data() + 10, static_cast<std::uint16_t>(stored.offset));
  // The offset was already cut to 16 bits above, but the throw comes before the item is appended,
  // so no record carries a shortened offset.
  if (stored.offset > 0xFFFF) throw std::logic_error("screen text beyond a 16-bit data offset");
  return append_item(DK_SCREEN_TEXT, body);
}

VariableRef ScreenBuilder::stored_text(const ItemSpec& item, std::span<const std::uint8_t> stored, bool run_length) {
  const std::uint32_t offset = builder_.append_data(stored);
  if (offset > 0xFFFF) throw std::logic_error("screen text beyond a 16-bit data offset");
  Bytes body = prefix(item, 13);
  body[0] |= kItemHasText;
  // The bytes are stored as given, and the flag is only ever added: one already set in item.flags
  // stays even when `run_length` is false.
  if (run_length) body[0] |= kItemRunLength;
  write_u16(body.data() + 8, static_cast<std::uint16_t>(stored.size()));
  write_u16(body.data() + 10, static_cast<std::uint16_t>(offset));
  return append_item(DK_SCREEN_TEXT, body);
}

VariableRef ScreenBuilder::screen_variable(const ItemSpec& item, std::uint8_t width) {
  Bytes body = prefix(item, 10);
  // This item shares its kind with the text items, which set the flag; clearing it marks the
  // record as one without stored text.
  body[0] &= static_cast<std::uint8_t>(~kItemHasText);
  body[8] = width;
  return append_item(DK_SCREEN_TEXT, body);
}

VariableRef ScreenBuilder::picture_variable(const ItemSpec& item, VariableRef picture) {
  Bytes body = prefix(item, 11);
  put_ref(body, 9, picture);
  return append_item(DK_SCREEN_PICTURE, body);
}

VariableRef ScreenBuilder::area(const ItemSpec& item, std::uint8_t height, std::uint8_t width) {
  Bytes body = prefix(item, 11);
  body[8] = height;
  body[9] = width;
  return append_item(DK_AREA, body);
}

// For a box at row 5, column 10, 3 high and 20 wide, the strips cover row 8 from column 10 to 31,
// and rows 5 to 7 in columns 30 and 31. The last two areas cover cells of these strips again, row
// 8 at columns 10 and 11 and row 5 at columns 30 and 31, with kItemColourUnder added, so they have
// to come after them.
void ScreenBuilder::shadow(std::uint8_t row, std::uint8_t column, std::uint8_t height, std::uint8_t width) {
  constexpr std::uint8_t kDarkGrey = 0x08;
  const auto below = static_cast<std::uint8_t>(row + height);
  const auto right = static_cast<std::uint8_t>(column + width);
  area({below, column, kDarkGrey, kItemCaptured}, 1, static_cast<std::uint8_t>(width + 2));
  area({row, right, kDarkGrey, kItemCaptured}, height, 2);
  area({below, column, kDarkGrey, kItemCaptured | kItemColourUnder}, 1, 2);
  area({row, right, kDarkGrey, kItemCaptured | kItemColourUnder}, 1, 2);
}

VariableRef ScreenBuilder::repeat(const ItemSpec& item, const RepeatSpec& spec) {
  Bytes body = prefix(item, 19);
  // Rows and columns occupy the two bytes where prefix put the repeat reference, so item.repeat
  // does not survive in this record.
  body[6] = spec.rows;
  body[7] = spec.columns;
  body[8] = spec.row_step;
  body[9] = spec.column_step;
  put_ref(body, 11, spec.index_variable);
  write_u16(body.data() + 12, spec.first_field);
  write_u16(body.data() + 14, spec.last_field);
  write_u16(body.data() + 16, spec.item_count);
  return append_item(DK_REPEAT, body);
}

VariableRef ScreenBuilder::field_item(std::uint8_t kind, const ItemSpec& item, const FieldSpec& field,
                                      int extra_bytes, std::uint16_t extra) {
  // The common part is 19 bytes long; kinds with one more word pass 2 and get it in bytes 19 and
  // 20.
  Bytes body = prefix(item, 19 + static_cast<std::size_t>(extra_bytes));
  body[8] = field.select_colour;
  put_ref(body, 11, field.help_topic);
  put_ref(body, 13, field.picture);
  put_ref(body, 15, field.back_variable);
  put_ref(body, 17, field.variable);
  if (extra_bytes == 2) write_u16(body.data() + 18, extra);
  return append_item(kind, body);
}

VariableRef ScreenBuilder::entry_field(const ItemSpec& item, const FieldSpec& field) {
  return field_item(DK_ENTRY_FIELD, item, field, 0, 0);
}

VariableRef ScreenBuilder::pause_field(const ItemSpec& item, const FieldSpec& field) {
  return field_item(DK_PAUSE_FIELD, item, field, 0, 0);
}

VariableRef ScreenBuilder::menu_field(const ItemSpec& item, const FieldSpec& field, std::uint16_t choice_count) {
  return field_item(DK_MENU_FIELD, item, field, 2, choice_count);
}

VariableRef ScreenBuilder::point_field(const ItemSpec& item, const FieldSpec& field, std::uint8_t height,
                                       std::uint8_t width) {
  // Height goes in the low byte and width in the high one: 5 by 40 gives 0x2805. text_field packs
  // its size the same way.
  return field_item(DK_POINT_FIELD, item, field, 2, static_cast<std::uint16_t>(height | (width << 8)));
}

VariableRef ScreenBuilder::text_field(const ItemSpec& item, const FieldSpec& field, std::uint8_t height,
                                      std::uint8_t width) {
  return field_item(DK_TEXT_FIELD, item, field, 2, static_cast<std::uint16_t>(height | (width << 8)));
}

VariableRef ScreenBuilder::choice(const ItemSpec& item, const FieldSpec& field, std::string_view text) {
  const StoredText stored = builder_.append_screen_text(text);
  if (stored.offset > 0xFFFF) throw std::logic_error("choice text beyond a 16-bit data offset");
  // Repeats the 19-byte layout of field_item and adds four bytes for text length and offset, so a
  // change to the field layout has to be made in both places.
  Bytes body = prefix(item, 23);
  body[0] |= kItemHasText | kItemRunLength;
  body[8] = field.select_colour;
  put_ref(body, 11, field.help_topic);
  put_ref(body, 13, field.picture);
  put_ref(body, 15, field.back_variable);
  put_ref(body, 17, field.variable);
  write_u16(body.data() + 18, stored.length);
  write_u16(body.data() + 20, static_cast<std::uint16_t>(stored.offset));
  return append_item(DK_CHOICE, body);
}

VariableRef ScreenBuilder::bare_choice(const ItemSpec& item, const FieldSpec& field) {
  return field_item(DK_BARE_CHOICE, item, field, 0, 0);
}

}  // namespace qvx::screen

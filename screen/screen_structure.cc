/*
 * Finds the records that an item of an open screen names and turns what they hold into numbers,
 * text or pictures. Records are looked up straight in the screen's declaration block or the global
 * one. Values of variables are read through in_structure, which makes the screen's blocks current
 * for the length of the read. An item's constant text comes from the screen's data block without a
 * context switch.
 */
#include "screen/screen_structure.h"

#include <algorithm>
#include <span>

#include "screen/paint_cells.h"
#include "screen/screen_engine.h"
#include "screen/screen_layout.h"

namespace qvx::screen {

std::uint8_t* structure_record(Runtime& runtime, const ScreenContext& screen, VariableRef ref) {
  if (is_pseudo_variable(ref)) return nullptr;
  DeclarationBlock* block = is_global_ref(ref) ? runtime.contexts.global.declarations : screen.structure_declarations;
  if (block == nullptr) return nullptr;
  const std::size_t offset = record_offset(ref);
  const std::size_t size = block->bytes.size();
  // This test must come before the record is addressed, and it also keeps size - offset below from
  // wrapping around.
  if (offset >= size) return nullptr;
  std::uint8_t* record = block->record(offset);
  // A record whose length rule can be read must lie wholly in the block.
  if (size - offset >= kRecordLengthProbe && offset + declaration_record_length(record) > size) return nullptr;
  return record;
}

std::int32_t structure_long(Runtime& runtime, const ScreenContext& screen, VariableRef ref) {
  if (ref == kNoVariable) return 0;
  return in_structure(runtime, screen, [&] { return value_as_long(runtime, ref); });
}

std::string structure_text(Runtime& runtime, const ScreenContext& screen, VariableRef ref) {
  if (ref == kNoVariable) return {};
  return in_structure(runtime, screen, [&] {
    char text[kValueTextBuffer];
    const std::size_t length = value_as_text(runtime, ref, text);
    // The buffer is a local of the lambda, so the characters are copied into a string before it
    // goes out of scope.
    return std::string(text, length);
  });
}

std::string help_topic_or_default(Runtime& runtime, const ScreenContext& screen, VariableRef topic) {
  return topic != kNoVariable ? structure_text(runtime, screen, topic) : screen_engine(runtime).default_help_topic;
}

const std::uint8_t* item_picture(Runtime& runtime, const ScreenContext& screen, const std::uint8_t* item) {
  // For an item kind without a picture the reference stays kNoVariable, and structure_record
  // answers null for that.
  VariableRef ref = kNoVariable;
  if (item_kind(item) == DK_SCREEN_PICTURE) ref = screen_picture_ref(item);
  else if (has_field_layout(item_kind(item))) ref = field_picture(item);
  const std::uint8_t* picture = structure_record(runtime, screen, ref);
  return picture != nullptr && picture[0] == DK_PICTURE ? picture : nullptr;
}

std::string item_text(const ScreenContext& screen, const std::uint8_t* item) {
  const std::uint8_t kind = item_kind(item);
  if ((kind != DK_SCREEN_TEXT && kind != DK_CHOICE) || !item_has_text(item) || screen.structure_data == nullptr) {
    return {};
  }
  const std::vector<std::uint8_t>& data = screen.structure_data->bytes;
  // The offset is cut first so that the subtraction for the length cannot wrap. With 100 data
  // bytes, offset 90 and length 20 give 10 bytes, and offset 120 becomes 100 with length 0.
  const std::size_t offset = std::min<std::size_t>(text_offset(item), data.size());
  const std::size_t length = std::min<std::size_t>(text_length(item), data.size() - offset);
  const std::span<const std::uint8_t> stored(data.data() + offset, length);
  if ((item_flags(item) & kItemRunLength) != 0) return expand_screen_text(stored);
  return std::string(stored.begin(), stored.end());
}

}  // namespace qvx::screen

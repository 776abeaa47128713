/*
 * Connects the conversion rules to the picture codec, passing the record's compiled body and the
 * national table's month names, and copies the resulting text into the caller's buffer.
 */
#include "picture/picture_hooks.h"

#include <algorithm>
#include <cstring>

#include "core/values/date_value.h"
#include "picture/picture.h"

namespace qvx {

std::size_t PictureHooks::picture_format(const std::uint8_t* picture, std::string_view value, char* out) {
  const std::string text = picture_format_text(compiled_picture(picture), value, month_names(table_));
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

std::size_t PictureHooks::picture_parse(const std::uint8_t* picture, std::string_view text, char* out) {
  const std::string value = qvx::picture_parse(compiled_picture(picture), text, month_names(table_));
  // Cut to kMaxPictureText bytes; no terminator is written.
  const std::size_t length = std::min(value.size(), kMaxPictureText);
  std::memcpy(out, value.data(), length);
  return length;
}

}  // namespace qvx

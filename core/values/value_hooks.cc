/*
 * Default answers for running without a screen: fields are empty, reads fail, showing does
 * nothing, and pictures simply copy text.
 */
#include "core/values/value_hooks.h"

#include <algorithm>
#include <cstring>

#include "core/values/value_descriptor.h"

namespace qvx {

void ValueHooks::describe_screen_field(Runtime&, ValueDescriptor& field) { field.length = 0; }

bool ValueHooks::read_screen_field(Runtime&, const ValueDescriptor&, char*) { return false; }

void ValueHooks::show_screen_field(Runtime&, const ValueDescriptor&, std::string_view) {}

std::size_t ValueHooks::picture_format(const std::uint8_t* picture, std::string_view value, char* out) {
  std::size_t width = picture_width(picture);
  std::size_t copied = std::min(width, value.size());
  if (copied > 0) std::memcpy(out, value.data(), copied);
  std::memset(out + copied, ' ', width - copied);
  return width;
}

// Padding added by picture_format is kept: "AB" formatted to width 5 reads back as 5 characters.
// No terminator is written, so the caller must use the returned length.
std::size_t ValueHooks::picture_parse(const std::uint8_t*, std::string_view text, char* out) {
  std::size_t copied = std::min(text.size(), kMaxPictureText);
  if (copied > 0) std::memcpy(out, text.data(), copied);
  return copied;
}

}  // namespace qvx

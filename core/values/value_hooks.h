// What the conversion rules need from the layers above the core: screen fields (read back, shown)
// and the picture codec. The screen engine installs its implementation into the runtime at start-up
// (Runtime::value_hooks); until then the base class answers as a runtime without a screen: no field
// is on the current screen, and pictures format and read back as string pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvx {

class Runtime;
struct ValueDescriptor;

// The longest text a picture reads back or a screen field holds.
inline constexpr std::size_t kMaxPictureText = 300;

class ValueHooks {
 public:
  virtual ~ValueHooks() = default;

  // Completes the descriptor of a screen value (declaration kinds 10, 11, 12, 56): sets length,
  // column and row (the current screen's origin + the item's position - 1) and colour. The kind and
  // the picture are already set. The base sets length 0 and leaves the rest.
  virtual void describe_screen_field(Runtime& runtime, ValueDescriptor& field);

  // Copies the field's `field.length` characters from the screen into `text` and returns true; false
  // (nothing copied) when the field does not belong to the current screen. REQUIRES: text holds
  // field.length characters.
  virtual bool read_screen_field(Runtime& runtime, const ValueDescriptor& field, char* text);

  // Shows `text` in the field at its column and row in its colour, cut to the field width or padded
  // with blanks; nothing happens when the field does not belong to the current screen.
  virtual void show_screen_field(Runtime& runtime, const ValueDescriptor& field, std::string_view text);

  // Formats `value` (a number as decimal text, or a string) through the DK_PICTURE record `picture`
  // (its kind byte first) into `out`, exactly the picture's width of characters, and returns that
  // width. REQUIRES: out holds picture_width(picture) characters.
  virtual std::size_t picture_format(const std::uint8_t* picture, std::string_view value, char* out);

  // Reads `text` back through the picture into its value in text form (a number as decimal text, a
  // date or time as its count), stored in `out`; returns the length. REQUIRES: out holds
  // kMaxPictureText characters.
  virtual std::size_t picture_parse(const std::uint8_t* picture, std::string_view text, char* out);
};

}  // namespace qvx

// The screen fields of the conversion rules over the open screens: a screen variable (a text, a
// picture variable, a choice) of the current screen is read from and written to the cells at its
// position, at the row and column of its repeat group's index in force; a field's screen value is
// kept in its FieldEntry and shown at its position.
#pragma once

#include "picture/picture_hooks.h"

namespace qvx::screen {

class ScreenHooks : public PictureHooks {
 public:
  explicit ScreenHooks(const NationalTable& table) : PictureHooks(table) {}

  void describe_screen_field(Runtime& runtime, ValueDescriptor& field) override;
  bool read_screen_field(Runtime& runtime, const ValueDescriptor& field, char* text) override;
  void show_screen_field(Runtime& runtime, const ValueDescriptor& field, std::string_view text) override;
};

}  // namespace qvx::screen

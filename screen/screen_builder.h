// Describes screen structures as bytes in a module's blocks, in the record layouts of
// screen_layout.h: a header, then its items (texts stored run-length encoded in the data block,
// screen variables, areas and shadows, repeat groups, fields and choices). The header's item count
// grows with every item.
//
// REQUIRES (for every item call): the items of one screen follow its header directly: nothing else
// is appended to the declaration block between begin_screen and the screen's last item. Pictures,
// variables and help topics the items name are appended before begin_screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/calls/declaration_builder.h"
#include "screen/screen_layout.h"

namespace qvx::screen {

struct ScreenSpec {
  std::uint8_t flags = 0;  // kScreen*
  bool capture = false;    // byte 2 bit 0x80
  std::uint8_t colour = 0x07;
  std::uint8_t height = 0;  // 0: full screen
  std::uint8_t width = 0;   // 0: 80
  VariableRef row_variable = kNoVariable;
  VariableRef column_variable = kNoVariable;
  VariableRef help_topic = kNoVariable;
  std::uint8_t border = kBorderUnchanged;
};

// The common prefix of an item.
struct ItemSpec {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
  std::uint8_t colour = 0x07;
  std::uint8_t flags = 0;  // kItem* (the builder adds kItemHasText and kItemRunLength for texts)
  std::uint8_t entry_flags = 0;
  VariableRef repeat = kNoVariable;
};

// Bytes 9-18 of field items and choices.
struct FieldSpec {
  std::uint8_t select_colour = 0x70;
  VariableRef help_topic = kNoVariable;
  VariableRef picture = kNoVariable;
  VariableRef back_variable = kNoVariable;
  VariableRef variable = kNoVariable;  // choices: the key-character variable
};

struct RepeatSpec {
  std::uint8_t rows = 1;
  std::uint8_t columns = 1;
  std::uint8_t row_step = 1;
  std::uint8_t column_step = 0;
  VariableRef index_variable = kNoVariable;
  std::uint16_t first_field = 0;
  std::uint16_t last_field = 0;
  std::uint16_t item_count = 0;
};

class ScreenBuilder {
 public:
  // REQUIRES: `builder` outlives this one.
  explicit ScreenBuilder(DeclarationBuilder& builder) : builder_(builder) {}

  // Appends a screen header with no items; the items appended next belong to it.
  VariableRef begin_screen(const ScreenSpec& spec);

  // A constant text, stored run-length encoded (0x00 characters paint nothing).
  VariableRef text(const ItemSpec& item, std::string_view text);
  // A constant text stored exactly as `stored`, flagged run-length encoded when `run_length`.
  VariableRef stored_text(const ItemSpec& item, std::span<const std::uint8_t> stored, bool run_length);
  // A screen string variable `width` characters wide.
  VariableRef screen_variable(const ItemSpec& item, std::uint8_t width);
  // A screen variable shown through `picture`.
  VariableRef picture_variable(const ItemSpec& item, VariableRef picture);
  // A coloured rectangle; kItemCaptured shows what was underneath, kItemColourUnder keeps colours.
  VariableRef area(const ItemSpec& item, std::uint8_t height, std::uint8_t width);
  // The shadow of a box at (row, column), `height` x `width`, inside the screen's rectangle: dark
  // grey areas of what was underneath along the bottom row and the two columns at the right, and
  // the two corner cells given back as they were. REQUIRES: the screen captures.
  void shadow(std::uint8_t row, std::uint8_t column, std::uint8_t height, std::uint8_t width);
  // A repeat group at (row, column) of `item`.
  VariableRef repeat(const ItemSpec& item, const RepeatSpec& spec);

  // Field items.
  VariableRef entry_field(const ItemSpec& item, const FieldSpec& field);
  VariableRef pause_field(const ItemSpec& item, const FieldSpec& field);
  VariableRef menu_field(const ItemSpec& item, const FieldSpec& field, std::uint16_t choice_count);
  VariableRef point_field(const ItemSpec& item, const FieldSpec& field, std::uint8_t height, std::uint8_t width);
  VariableRef text_field(const ItemSpec& item, const FieldSpec& field, std::uint8_t height, std::uint8_t width);
  // A menu choice with its text (run-length encoded), and one without.
  VariableRef choice(const ItemSpec& item, const FieldSpec& field, std::string_view text);
  VariableRef bare_choice(const ItemSpec& item, const FieldSpec& field);

 private:
  VariableRef append_item(std::uint8_t kind, std::span<const std::uint8_t> body);
  VariableRef field_item(std::uint8_t kind, const ItemSpec& item, const FieldSpec& field, int extra_bytes,
                         std::uint16_t extra);

  DeclarationBuilder& builder_;
  VariableRef header_ = kNoVariable;
};

}  // namespace qvx::screen

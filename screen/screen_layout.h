// The records of a screen structure as they lie in a declaration block, and the reads of their fields.
//
// Screen header (DK_SCREEN, 16 bytes):
//   [0] kind 49   [1] display flags (kScreen*)   [2] 0x80: capture the whole screen before opening
//   [3] screen colour   [4] 0   [5] height (0 = full screen)   [6] width (0 = 80)
//   [7-8] reference of the top-row variable   [9-10] reference of the left-column variable
//   [11-12] reference of the help topic   [13] border colour (255 = unchanged)   [14-15] item count
//
// Common prefix of every item (bytes 0-8):
//   [0] kind   [1] display flags (kItem*)   [2] entry flags   [3] colour as designed
//   [4] colour in effect (filled in at open)   [5] row   [6] column   [7-8] repeat group reference
//
// DK_REPEAT after [0-6]: [7] rows   [8] columns   [9] row step   [10] column step
//   [11-12] index variable   [13-14] first field   [15-16] last field   [17-18] items in the group
// DK_SCREEN_TEXT: with kItemHasText [9-10] text length, [11-12] text offset; else [9] width.
// DK_CHOICE: [9-18] as a field item; with kItemHasText [19-20] text length, [21-22] text offset.
// DK_SCREEN_PICTURE: [9-10] picture reference.
// DK_AREA: [9] height   [10] width.
// Field items (50-53, 55): [9] select colour as designed   [10] select colour in effect
//   [11-12] help topic   [13-14] picture   [15-16] back-field variable   [17-18] variable
//   [19-20] DK_MENU_FIELD: choice count; DK_TEXT_FIELD and DK_POINT_FIELD: [19] height, [20] width.
// DK_BARE_CHOICE: the field layout of [0-18].
//
// Rows and columns of items are relative to the screen's top-left corner, from 1,1.
#pragma once

#include <cstdint>

#include "core/calls/decl_kind.h"
#include "core/values/little_endian.h"
#include "core/values/variable_ref.h"

namespace qvx::screen {

// Display flags of the screen header.
inline constexpr std::uint8_t kScreenCurrentColour = 0x01;
inline constexpr std::uint8_t kScreenBlink = 0x02;
inline constexpr std::uint8_t kScreenReverse = 0x04;
inline constexpr std::uint8_t kScreenBright = 0x08;
inline constexpr std::uint8_t kScreenTransparent = 0x10;
// Byte 2 of the header.
inline constexpr std::uint8_t kScreenCapture = 0x80;
inline constexpr std::uint8_t kBorderUnchanged = 255;

// Display flags of items.
inline constexpr std::uint8_t kItemColourUnder = 0x01;
inline constexpr std::uint8_t kItemBlink = 0x02;
inline constexpr std::uint8_t kItemReverse = 0x04;
inline constexpr std::uint8_t kItemBright = 0x08;
inline constexpr std::uint8_t kItemCaptured = 0x10;  // areas: characters from the captured screen
inline constexpr std::uint8_t kItemHasText = 0x20;
inline constexpr std::uint8_t kItemSelectReverse = 0x40;
inline constexpr std::uint8_t kItemRunLength = 0x80;

// Entry flag of a menu field: the choices wrap around.
inline constexpr std::uint8_t kMenuWrap = 0x01;

inline constexpr std::size_t kScreenHeaderLength = 16;

// --- the screen header ---
inline std::uint8_t header_flags(const std::uint8_t* h) { return h[1]; }
inline bool header_captures(const std::uint8_t* h) { return (h[2] & kScreenCapture) != 0; }
inline std::uint8_t header_colour(const std::uint8_t* h) { return h[3]; }
inline int header_height(const std::uint8_t* h) { return h[5]; }
inline int header_width(const std::uint8_t* h) { return h[6]; }
inline VariableRef header_row_variable(const std::uint8_t* h) { return read_i16(h + 7); }
inline VariableRef header_column_variable(const std::uint8_t* h) { return read_i16(h + 9); }
inline VariableRef header_help_topic(const std::uint8_t* h) { return read_i16(h + 11); }
inline std::uint8_t header_border(const std::uint8_t* h) { return h[13]; }
inline std::uint16_t header_item_count(const std::uint8_t* h) { return read_u16(h + 14); }
inline bool header_is_full_screen(const std::uint8_t* h) { return h[5] == 0; }

// --- the common prefix ---
inline std::uint8_t item_kind(const std::uint8_t* i) { return i[0]; }
inline std::uint8_t item_flags(const std::uint8_t* i) { return i[1]; }
inline std::uint8_t item_entry_flags(const std::uint8_t* i) { return i[2]; }
inline std::uint8_t item_designed_colour(const std::uint8_t* i) { return i[3]; }
inline std::uint8_t item_colour(const std::uint8_t* i) { return i[4]; }
inline void set_item_colour(std::uint8_t* i, std::uint8_t colour) { i[4] = colour; }
inline int item_row(const std::uint8_t* i) { return i[5]; }
inline int item_column(const std::uint8_t* i) { return i[6]; }
// The repeat group of an item (-1 none); a DK_REPEAT record has none of its own.
inline VariableRef item_repeat(const std::uint8_t* i) {
  return i[0] == DK_REPEAT ? kNoVariable : read_i16(i + 7);
}

// --- DK_REPEAT ---
inline int repeat_rows(const std::uint8_t* r) { return r[7]; }
inline int repeat_columns(const std::uint8_t* r) { return r[8]; }
inline int repeat_row_step(const std::uint8_t* r) { return r[9]; }
inline int repeat_column_step(const std::uint8_t* r) { return r[10]; }
inline VariableRef repeat_index_variable(const std::uint8_t* r) { return read_i16(r + 11); }
inline int repeat_first_field(const std::uint8_t* r) { return read_u16(r + 13); }
inline int repeat_last_field(const std::uint8_t* r) { return read_u16(r + 15); }
inline int repeat_item_count(const std::uint8_t* r) { return read_u16(r + 17); }
// The number of indexes of a group: rows x columns, at least 1.
inline int repeat_index_count(const std::uint8_t* r) {
  const int count = repeat_rows(r) * repeat_columns(r);
  return count < 1 ? 1 : count;
}

// --- field items ---
inline bool is_field_kind(std::uint8_t kind) {
  return kind == DK_ENTRY_FIELD || kind == DK_MENU_FIELD || kind == DK_PAUSE_FIELD || kind == DK_POINT_FIELD ||
         kind == DK_TEXT_FIELD;
}
// Kinds with the field layout of bytes 9-18 (fields, choices and bare choices).
inline bool has_field_layout(std::uint8_t kind) {
  return is_field_kind(kind) || kind == DK_CHOICE || kind == DK_BARE_CHOICE;
}
inline std::uint8_t field_designed_select(const std::uint8_t* f) { return f[9]; }
inline std::uint8_t field_select_colour(const std::uint8_t* f) { return f[10]; }
inline void set_field_select_colour(std::uint8_t* f, std::uint8_t colour) { f[10] = colour; }
inline VariableRef field_help_topic(const std::uint8_t* f) { return read_i16(f + 11); }
inline VariableRef field_picture(const std::uint8_t* f) { return read_i16(f + 13); }
inline VariableRef field_back_variable(const std::uint8_t* f) { return read_i16(f + 15); }
inline VariableRef field_variable(const std::uint8_t* f) { return read_i16(f + 17); }
inline std::uint16_t menu_choice_count(const std::uint8_t* f) { return read_u16(f + 19); }
// Designed height and width of a text field or list point field.
inline int field_height(const std::uint8_t* f) { return f[19]; }
inline int field_width(const std::uint8_t* f) { return f[20]; }

// --- texts, areas, pictures ---
inline bool item_has_text(const std::uint8_t* i) { return (i[1] & kItemHasText) != 0; }
// Length and data offset of the stored text of a DK_SCREEN_TEXT or DK_CHOICE with text.
inline std::uint16_t text_length(const std::uint8_t* i) { return read_u16(i + (i[0] == DK_CHOICE ? 19 : 9)); }
inline std::uint16_t text_offset(const std::uint8_t* i) { return read_u16(i + (i[0] == DK_CHOICE ? 21 : 11)); }
// Width of a DK_SCREEN_TEXT without text (a screen string variable).
inline int screen_text_width(const std::uint8_t* i) { return i[9]; }
inline VariableRef screen_picture_ref(const std::uint8_t* i) { return read_i16(i + 9); }
inline int area_height(const std::uint8_t* a) { return a[9]; }
inline int area_width(const std::uint8_t* a) { return a[10]; }
// The key-character variable of a choice (-1: the first non-blank character of its text).
inline VariableRef choice_key_variable(const std::uint8_t* c) { return read_i16(c + 17); }

}  // namespace qvx::screen

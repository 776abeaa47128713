// Field values of the data tool: a record buffer's fields as text, and text shaped into a field as
// the record forms shape what is typed (capitals where the form turns letters to capitals, only the
// form's choices in a menu field, dates through the date picture, amounts that fit the form's
// number picture), so that imported and batch-edited records look like records entered by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/kelvano_files.h"

namespace kelvano::db {

// How the form treats a field when it is typed.
struct EntryRule {
  bool upper_case = false;
  bool required = false;
  std::vector<std::string_view> choices;  // a menu field's choices; empty for other fields
  int integer_digits = 0;                 // a number field: the picture's integer digits and places
  int places = 0;
};

// The entry rule of a field of the radio or repair form.
EntryRule entry_rule(const FieldLayout& field);

// The field's value as text: a string or date without its padding blanks, a decimal with all its
// places ("1250.00", "12").
std::string field_text(const FieldLayout& field, std::span<const std::uint8_t> record);

// True when the field is exported as a number.
inline bool is_number(const FieldLayout& field) { return field.kind == FieldKind::kDecimal; }

// Why the field's bytes in a record are not a value of its kind as the files hold it: a decimal
// with a nibble the format never writes, a date field holding neither blanks nor a date in the
// date picture's text form. Nothing when they are one; a text field holds any bytes.
std::optional<std::string> stored_value_fault(const FieldLayout& field, std::span<const std::uint8_t> record);

// Shapes `value` as the form would and stores it in the record buffer; returns why it cannot be
// stored instead (the buffer is then unchanged). A blank value is stored blank (zero for an amount)
// unless the field is required; a menu field takes only its choices, in any case.
std::optional<std::string> shape_field(const FieldLayout& field, std::string_view value,
                                       std::span<std::uint8_t> record);

// A date as the date picture shows it (" 2/15/04") from month/day/year text; nothing when the text
// is not a date that exists.
std::optional<std::string> date_text(std::string_view value);

// The memo text laid out as the repair form's word-wrapping text field lays it (lines of `width`
// characters, words never split unless longer than a line); a line end ("\n") in the text starts a
// new line. Nothing when it does not fit.
std::optional<std::string> wrap_memo(std::string_view text, std::size_t length, std::size_t width);

// The memo as one line of text: its lines without their padding, joined by single blanks.
std::string memo_text(std::span<const std::uint8_t> memo, std::size_t width);

// Text as the files hold it (the PC code page) from UTF-8 input; nothing when the input is not UTF-8
// (an overlong form, a surrogate or a number beyond U+10FFFF is not) or holds a character the code
// page lacks (`bad` then names it).
std::optional<std::string> code_page_text(std::string_view utf8, std::string& bad);

// The same for a text of several lines: its line ends (LF, CR LF or CR) become "\n".
std::optional<std::string> code_page_lines(std::string_view utf8, std::string& bad);

// The files' text as UTF-8 for output.
std::string utf8_text(std::string_view code_page);

// A value quoted in a message: whole up to kMostQuoted bytes; a longer one by its first
// kQuotedStart bytes (no character cut), "..." and its length, so that a huge value gives a short
// message.
inline constexpr std::size_t kMostQuoted = 40;
inline constexpr std::size_t kQuotedStart = 32;
std::string quoted_value(std::string_view utf8);

// The width of the repair form's problem field.
inline constexpr std::size_t kMemoLineWidth = 25;

}  // namespace kelvano::db

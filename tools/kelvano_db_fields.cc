/*
 * Converts between the bytes of a record or memo and the text people read and type. Inward,
 * shape_field checks a value against its entry_rule and writes it into the record, and wrap_memo
 * lays out a memo; both count one byte as one character, so UTF-8 input must first pass through
 * code_page_text or code_page_lines. Outward, field_text and memo_text take the text out without
 * padding, and utf8_text converts it for output. stored_value_fault judges bytes already in a
 * record. A refusal comes back as a value: a reason that reads on after the field's name, or
 * nothing plus `bad`.
 */
#include "tools/kelvano_db_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/values/packed_decimal.h"
#include "picture/picture.h"
#include "picture/picture_builder.h"
#include "platform/cp437.h"

namespace kelvano::db {

namespace {

// Removes blanks only; tabs and other white space stay. Text of nothing but blanks gives an empty
// string.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::string upper(std::string text) {
  // The cast is needed because code page bytes from 0x80 up may be negative as char, which toupper
  // does not accept.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool same_text(std::string_view a, std::string_view b) { return upper(std::string(a)) == upper(std::string(b)); }

// The picture is built on the first call and kept, so spans over it stay valid.
const std::vector<std::uint8_t>& date_picture_bytes() {
  static const std::vector<std::uint8_t> picture = qvx::date_picture(1);
  return picture;
}

// Fills the field with blanks first, so no rest of an older, longer value remains. Text beyond the
// field's length is cut silently, which is why shape_field checks the length of typed text before
// it comes here. The record must reach to the end of the field.
void store_text(const FieldLayout& field, std::string_view text, std::span<std::uint8_t> record) {
  std::uint8_t* at = record.data() + field.offset;
  std::memset(at, ' ', field.length);
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), field.length));
}

// Bytes in hexadecimal, "00 A0 15 24".
std::string hex_text(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

// Text bytes as a message shows them: in quotes when they are printable ASCII, else in hexadecimal.
std::string shown_text(std::span<const std::uint8_t> bytes) {
  bool printable = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
  return printable ? "\"" + std::string(bytes.begin(), bytes.end()) + "\"" : hex_text(bytes);
}

std::string choice_list(const std::vector<std::string_view>& choices) {
  std::string list;
  for (std::string_view choice : choices) list += (list.empty() ? "" : ", ") + std::string(choice);
  return list;
}

// A number as the form's picture takes it: digits with at most one point, no sign (the pictures have
// no sign position), at most `digits` integer digits and `places` places.
std::optional<std::string> read_amount(std::string_view text, const EntryRule& rule, double& value) {
  // Splits at the first point, so a second point ends up in the fraction and fails the digit test,
  // as a sign does. "5." and ".5" pass, a lone "." does not.
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits_only = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if ((whole.empty() && fraction.empty()) || !digits_only(whole) || !digits_only(fraction)) {
    return "is not an amount";
  }
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Zeros that do not change the value were dropped above, so they do not count against the
  // picture: "0012.50" is measured as 2 integer digits and 1 place.
  if (static_cast<int>(whole.size()) > rule.integer_digits) {
    return "does not fit: at most " + std::to_string(rule.integer_digits) + " digits before the point";
  }
  if (static_cast<int>(fraction.size()) > rule.places) {
    return rule.places == 0 ? std::string("does not fit: no decimal places")
                            : "does not fit: at most " + std::to_string(rule.places) + " decimal places";
  }
  // By now the text is digits with at most one point, so strtod cannot meet an exponent, a sign or
  // a word such as "inf".
  value = std::strtod(std::string(text).c_str(), nullptr);
  return std::nullopt;
}

}  // namespace

// Rules are found by field name, and a field not named here gets the defaults. For a decimal field
// that means integer_digits 0, with which read_amount refuses even "0", so a new number field
// needs an entry here.
EntryRule entry_rule(const FieldLayout& field) {
  EntryRule rule;
  std::string_view name = field.name;
  if (name == "RAD:SER_NUM" || name == "RAD:DEPT_NUM" || name == "REP:CHECK_NUM" || name == "REP:DEPT_NUM" ||
      name == "REP:SER_NUM") {
    rule.upper_case = true;
  }
  if (name == "RAD:MAKE" || name == "REP:DATE") rule.required = true;
  if (name == "RAD:STATUS") rule.choices = {"In", "Out", "Down"};
  if (name == "REP:WARANTY") rule.choices = {"No", "Yes"};
  if (name == "RAD:PRICE" || name == "REP:COST") {
    rule.integer_digits = 4;
    rule.places = 2;
  }
  // With places left at 0, "12.0" is accepted because its trailing zero is dropped, while "12.5"
  // is refused.
  if (name == "RAD:CHAN") rule.integer_digits = 3;
  return rule;
}

std::string field_text(const FieldLayout& field, std::span<const std::uint8_t> record) {
  const std::uint8_t* at = record.data() + field.offset;
  if (field.kind == FieldKind::kDecimal) {
    double value = qvx::unpack_decimal(at, field.digits, field.places);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(field.places), value);
    return text;
  }
  return trimmed(std::string_view(reinterpret_cast<const char*>(at), field.length));
}

std::optional<std::string> date_text(std::string_view value) {
  std::span<const std::uint8_t> picture(date_picture_bytes());
  // Text that the picture parses to no positive day number counts as no date. Formatting the day
  // again brings different spellings of a date to one form.
  const double day = std::strtod(qvx::picture_parse(picture, value).c_str(), nullptr);
  if (day <= 0) return std::nullopt;
  return qvx::picture_format(picture, day);
}

std::optional<std::string> stored_value_fault(const FieldLayout& field, std::span<const std::uint8_t> record) {
  std::span<const std::uint8_t> value = record.subspan(field.offset, field.length);
  if (field.kind == FieldKind::kDecimal) {
    std::optional<std::size_t> bad = qvx::first_malformed_nibble(value.data(), field.digits, field.places);
    if (!bad) return std::nullopt;
    // Nibbles are counted from 0, the high half of each byte first. In "00 A0 15 24" nibble 2 is
    // the high half of the second byte, so the message says "nibble 2 is 10"; nibble 0 is the
    // sign.
    std::uint8_t byte = value[*bad / 2];
    int nibble = *bad % 2 == 0 ? byte >> 4 : byte & 0x0F;
    return "holds " + hex_text(value) + ", not a packed decimal (" +
           (*bad == 0 ? std::string("sign nibble") : "nibble " + std::to_string(*bad)) + " is " +
           std::to_string(nibble) + ")";
  }
  if (field.kind == FieldKind::kDate) {
    std::string text(value.begin(), value.end());
    auto as_stored = [&](std::string date) {
      date.resize(field.length, ' ');
      return date;
    };
    // No date: blanks (the tool's) or the picture's literals alone (a form's, "  /  /  ").
    std::string no_date = as_stored(qvx::picture_format(date_picture_bytes(), 0));
    if (trimmed(text).empty() || text == no_date) return std::nullopt;
    // Being a date is not enough: the bytes must equal the date parsed and formatted again.
    // "02/15/04" is therefore a fault where the picture writes " 2/15/04".
    if (std::optional<std::string> date = date_text(trimmed(text)); date && text == as_stored(*date)) return std::nullopt;
    return "holds " + shown_text(value) + ", not a date in the date picture's form";
  }
  return std::nullopt;
}

// Each refusal returns before anything is written, which keeps the record unchanged on failure.
// Blanks around the value are dropped first, so a value of blanks counts as empty.
std::optional<std::string> shape_field(const FieldLayout& field, std::string_view value,
                                       std::span<std::uint8_t> record) {
  EntryRule rule = entry_rule(field);
  std::string text = trimmed(value);
  if (text.empty() && rule.required) return "is required";
  if (field.kind == FieldKind::kDecimal) {
    double amount = 0;
    // An empty amount skips read_amount, which would refuse it, and is packed as zero.
    if (!text.empty()) {
      if (auto why = read_amount(text, rule, amount)) return why;
    }
    qvx::pack_decimal(amount, field.digits, field.places, record.data() + field.offset);
    return std::nullopt;
  }
  if (field.kind == FieldKind::kDate) {
    if (text.empty()) {
      store_text(field, "", record);
      return std::nullopt;
    }
    const std::optional<std::string> date = date_text(text);
    if (!date) return "is not a date (month/day/year)";
    store_text(field, *date, record);
    return std::nullopt;
  }
  if (!rule.choices.empty() && !text.empty()) {
    auto choice =
        std::find_if(rule.choices.begin(), rule.choices.end(), [&](std::string_view c) { return same_text(c, text); });
    if (choice == rule.choices.end()) return "must be one of " + choice_list(rule.choices);
    // The form's own spelling is stored, not the typed one: "OUT" becomes "Out".
    text = std::string(*choice);
  }
  if (text.size() > field.length) return "is longer than " + std::to_string(field.length) + " characters";
  if (rule.upper_case) text = upper(text);
  store_text(field, text, record);
  return std::nullopt;
}

namespace {

// One paragraph of a memo (text without line ends) wrapped into lines of `width`, appended to
// `lines`; an empty paragraph is an empty line.
void wrap_paragraph(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
  // Starting a new line here keeps a paragraph from running on in the last line of the one before,
  // and makes an empty paragraph an empty line.
  lines.emplace_back();
  std::size_t first = lines.size() - 1;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty()) {
      std::string& line = lines.back();
      // A line that already has text needs one place for the joining blank: with width 25 and 20
      // characters used, a word of 4 fits and a word of 5 does not. The min keeps the unsigned
      // subtraction from wrapping when the line is full, giving room 0.
      std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + std::string(word);
        word = {};
      } else if (line.empty()) {
        // Only a word longer than a whole line is split, and only from the start of a line: 60
        // characters at width 25 become 25, 25 and 10. The width must be at least 1, or the word
        // would never get shorter.
        line = std::string(word.substr(0, width));
        word.remove_prefix(width);
        lines.emplace_back();
      } else {
        // The word stays as it is, and the next pass tries it again on the new line.
        lines.emplace_back();
      }
    }
  }
  if (lines.size() - first > 1 && lines.back().empty()) lines.pop_back();
}

}  // namespace

std::optional<std::string> wrap_memo(std::string_view text, std::size_t length, std::size_t width) {
  std::vector<std::string> lines;
  // `<=` lets empty text, and the empty piece behind a final line end, count as a paragraph too.
  // Empty lines at the end are dropped below, before the size is judged.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    wrap_paragraph(text.substr(at, end - at), width, lines);
    at = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // Room is counted in whole lines, however short their text: a memo of 100 characters at width 25
  // takes 4 lines, and a fifth makes it fail.
  if (lines.size() * width > length) return std::nullopt;
  std::string laid(length, ' ');
  // Line i starts at i * width, where memo_text expects it. No line is longer than the width, so
  // the replacement keeps the total length.
  for (std::size_t i = 0; i < lines.size(); ++i) laid.replace(i * width, lines[i].size(), lines[i]);
  return laid;
}

// Must be given the width the memo was laid out with. Empty lines are skipped, so the breaks
// between paragraphs do not survive. The last piece may be shorter than the width.
std::string memo_text(std::span<const std::uint8_t> memo, std::size_t width) {
  std::string joined;
  for (std::size_t at = 0; at < memo.size(); at += width) {
    std::size_t n = std::min(width, memo.size() - at);
    std::string line = trimmed(std::string_view(reinterpret_cast<const char*>(memo.data() + at), n));
    if (line.empty()) continue;
    joined += (joined.empty() ? "" : " ") + line;
  }
  return joined;
}

namespace {

// The smallest character each sequence length may carry: a longer sequence for a smaller one is an
// overlong form (C0 AF for "/"), which is not UTF-8.
constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

// `length` is used as an index and must be 1 to 4; the caller has turned away 0 before.
bool is_utf8_character(char32_t character, std::size_t length) {
  bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  return character >= kSmallestOfLength[length] && character <= 0x10FFFF && !surrogate;
}

// The length of the UTF-8 sequence a lead byte begins, 0 for a byte that begins none.
std::size_t sequence_length(unsigned char lead) {
  // Continuation bytes (80 to BF) and F8 to FF begin no sequence and give 0.
  return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}

}  // namespace

std::optional<std::string> code_page_text(std::string_view utf8, std::string& bad) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = sequence_length(lead);
    // Set in advance for the encoding failures below, which then just return; the character
    // failures overwrite it, and success clears it.
    bad = "bytes that are not UTF-8";
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 the lead gives 3, and adding the six bits 0x29 makes 0xE9.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      character = (character << 6) | (next & 0x3F);
    }
    if (!is_utf8_character(character, length)) return std::nullopt;
    std::uint8_t byte = 0;
    // Control characters are refused before the code page is asked. Line feeds are among them, so
    // text of several lines has to go through code_page_lines, which takes the line ends out
    // first.
    if (character < 0x20 || !qvx::platform::unicode_to_cp437(character, byte)) {
      bad = "the character \"" + std::string(utf8.substr(i, length)) + "\", which the files cannot hold";
      if (character < 0x20) bad = "a control character";
      return std::nullopt;
    }
    out += static_cast<char>(byte);
    i += length;
  }
  bad.clear();
  return out;
}

std::string quoted_value(std::string_view utf8) {
  if (utf8.size() <= kMostQuoted) return "\"" + std::string(utf8) + "\"";
  // Longer than kMostQuoted, the value surely has a byte at the cut. If that byte continues a
  // character, the cut moves back to its lead byte: a two-byte character at offsets 31 and 32 is
  // left out and 31 bytes are shown.
  std::size_t cut = kQuotedStart;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(utf8.substr(0, cut)) + "...\" (" + std::to_string(utf8.size()) + " bytes)";
}

std::optional<std::string> code_page_lines(std::string_view utf8, std::string& bad) {
  std::string out;
  for (std::size_t at = 0; at <= utf8.size();) {
    std::size_t end = std::min(utf8.find_first_of("\r\n", at), utf8.size());
    std::optional<std::string> line = code_page_text(utf8.substr(at, end - at), bad);
    if (!line) return std::nullopt;
    out += *line;
    if (end == utf8.size()) break;
    out += '\n';
    // CR LF is skipped as one line end, a lone CR or LF as one each. A line end at the very end of
    // the text is kept as a final "\n".
    at = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

// Bytes below 0x80 are the same in both encodings and pass through; the others become UTF-8
// sequences, so the result can be longer than the input.
std::string utf8_text(std::string_view code_page) {
  std::string out;
  for (char c : code_page) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += qvx::platform::cp437_utf8(byte);
    }
  }
  return out;
}

}  // namespace kelvano::db

/*
 * Writes text as CSV fields or JSON strings and splits CSV input into rows. The writers keep no
 * state, while the reader carries its stream and a line count from call to call. Quotes doubled on
 * output are halved again on reading.
 */
#include "tools/kelvano_db_csv.h"

#include <cstdio>

namespace kelvano::db {

std::string csv_field(std::string_view text) {
  bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (char c : text) quote = quote || c == ',' || c == '"' || c == '\n' || c == '\r';
  if (!quote) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // The text 5" whip is written as "5"" whip".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, so bytes from 0x80 up are not negative and do not pass for control characters.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::optional<std::vector<std::string>> CsvReader::next(std::size_t& line, std::string& error) {
  std::string text;
  if (!std::getline(in_, text)) return std::nullopt;
  line = ++line_;
  std::vector<std::string> fields(1);
  bool quoted = false;
  std::size_t i = 0;
  while (true) {
    // Inside quotes the row continues on the next input line; the caller's line number stays at
    // the row's first.
    if (i == text.size()) {
      if (!quoted) break;
      std::string more;
      if (!std::getline(in_, more)) {
        error = "a quoted field is not closed";
        return fields;
      }
      ++line_;
      text += "\n" + more;
      continue;
    }
    char c = text[i++];
    if (quoted) {
      if (c == '"' && i < text.size() && text[i] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r' || i != text.size()) {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace kelvano::db

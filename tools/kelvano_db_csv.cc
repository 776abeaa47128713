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

// A field is quoted when it begins with a quote; a quote anywhere else in an unquoted field, or
// anything but a comma or the line's end behind a quoted field's closing quote, makes the row
// malformed. The row then ends with its physical line, so that the rows behind it are read as
// they stand.
std::optional<std::vector<std::string>> CsvReader::next(std::size_t& line, std::string& error) {
  std::string text;
  if (!std::getline(in_, text)) return std::nullopt;
  line = ++line_;
  error.clear();
  std::vector<std::string> fields(1);
  enum class State { kFieldStart, kUnquoted, kQuoted, kClosed } state = State::kFieldStart;
  auto malformed = [&](const std::string& what) {
    error = what + " (field " + std::to_string(fields.size()) + ")";
    return fields;
  };
  std::size_t i = 0;
  while (true) {
    if (i == text.size()) {
      if (state != State::kQuoted) break;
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
    bool line_end = c == '\r' && i == text.size();
    switch (state) {
      case State::kQuoted:
        if (c == '"' && i < text.size() && text[i] == '"') {
          fields.back() += '"';
          ++i;
        } else if (c == '"') {
          state = State::kClosed;
        } else {
          fields.back() += c;
        }
        break;
      case State::kFieldStart:
      case State::kUnquoted:
      case State::kClosed:
        if (c == ',') {
          fields.emplace_back();
          state = State::kFieldStart;
        } else if (line_end) {
        } else if (state == State::kClosed) {
          return malformed("a character after a quoted field's closing quote");
        } else if (c == '"' && state == State::kFieldStart) {
          state = State::kQuoted;
        } else if (c == '"') {
          return malformed("a quote inside a field that does not begin with one");
        } else {
          fields.back() += c;
          state = State::kUnquoted;
        }
        break;
    }
  }
  return fields;
}

}  // namespace kelvano::db

// CSV as the data tool reads and writes it: comma-separated fields, a field quoted with double
// quotes when it holds a comma, a quote, a line break or blanks at either end, a quote inside a
// quoted field doubled.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvano::db {

// One field for a CSV line, quoted where needed.
std::string csv_field(std::string_view text);

// A text as a JSON string literal.
std::string json_string(std::string_view text);

class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}
  // The next row (nothing at the end of the input); `line` is the line the row starts on. A quoted
  // field may run over several lines. A malformed row (a quote inside an unquoted field, text
  // behind a closing quote) sets `error` and ends with its line; an unterminated quote sets it at
  // the end of the input. `error` is empty after a sound row.
  std::optional<std::vector<std::string>> next(std::size_t& line, std::string& error);

 private:
  std::istream& in_;
  std::size_t line_ = 0;
};

}  // namespace kelvano::db

// batch: statements from standard input, one a line:
//   add FILE FIELD=VALUE ...
//   change FILE #N|SER_NUM=VALUE FIELD=VALUE ...
//   delete FILE #N|SER_NUM=VALUE
// A value holding blanks is written in double quotes ("General Radio"; "" for a quote inside). A
// record is named by its record number or its serial number (a repair only when no other repair has
// that serial number). The values are shaped exactly as import shapes a row: an added record must
// give its required fields, and a field may be named only once. Each line's
// result is written and flushed as soon as its statement has returned:
//   LINE ok RECORD            the statement was applied to that record
//   LINE error CODE TEXT      the statement returned an error, nothing was written
//   LINE rejected REASON      the line was not applied (wrong form, a value that cannot be stored)
// Blank lines and lines starting with "#" are skipped.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "files/records/record_statements.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_fields.h"
#include "tools/kelvano_db_records.h"

namespace kelvano::db {

namespace {

constexpr int kEndOfFile = 33;
constexpr int kRecordNotFound = 35;

struct Statement {
  std::string verb;
  std::optional<DataFile> file;
  std::vector<std::pair<std::string, std::string>> values;
  std::optional<std::uint32_t> record;  // "#N"
};

// Splits a line into words; a double-quoted part keeps its blanks.
std::optional<std::vector<std::string>> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quoted) return std::nullopt;
  if (in_word) words.push_back(word);
  return words;
}

std::optional<std::string> parse(const std::string& line, Statement& statement) {
  std::optional<std::vector<std::string>> words = words_of(line);
  if (!words) return "a quoted value is not closed";
  if (words->size() < 2) return "expected: add|change|delete FILE ...";
  statement.verb = (*words)[0];
  if (statement.verb != "add" && statement.verb != "change" && statement.verb != "delete") {
    return "unknown statement " + quoted_value(statement.verb) + " (add, change or delete)";
  }
  statement.file = data_file_named((*words)[1]);
  if (!statement.file) return "unknown file " + quoted_value((*words)[1]) + " (radio or repairs)";
  for (std::size_t w = 2; w < words->size(); ++w) {
    const std::string& word = (*words)[w];
    if (w == 2 && statement.verb != "add" && word.size() > 1 && word[0] == '#') {
      char* end = nullptr;
      unsigned long n = std::strtoul(word.c_str() + 1, &end, 10);
      if (*end != '\0' || n == 0 || n > 0xFFFFFFFFul) return "bad record number " + quoted_value(word);
      statement.record = static_cast<std::uint32_t>(n);
      continue;
    }
    std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return "expected FIELD=VALUE, not " + quoted_value(word);
    statement.values.emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  if (statement.verb != "add" && !statement.record) {
    const FileLayout& layout = layout_of(*statement.file);
    bool by_serial =
        !statement.values.empty() && layout.find_field(statement.values.front().first) == layout.find_field("SER_NUM");
    if (!by_serial) return "name the record by #RECORD or SER_NUM=VALUE first";
  }
  if (statement.verb == "delete" && statement.values.size() > (statement.record ? 0u : 1u)) {
    return "delete takes no field values";
  }
  return std::nullopt;
}

class Batch {
 public:
  Batch(DataSession& session, std::ostream& out) : session_(session), out_(out) {}
  // Applies one line; false when the line was not applied.
  bool apply(std::size_t number, const std::string& line);

 private:
  bool reply_error(int code);
  bool read_named_record(Statement& statement);
  bool read_only_repair(const Statement& statement);
  bool shape_line(const Statement& statement, std::size_t from);

  DataSession& session_;
  std::ostream& out_;
  std::size_t number_ = 0;
};

bool Batch::reply_error(int code) {
  out_ << number_ << " error " << code << " " << error_text(code) << std::endl;
  return false;
}

bool Batch::read_named_record(Statement& statement) {
  qvx::Runtime& runtime = session_.runtime();
  DataFile file = *statement.file;
  if (statement.record) {
    qvx::files::op_get(runtime, session_.refs(file).file, session_.record_number(*statement.record));
  } else {
    clear_record(session_, file);
    if (auto why = apply_value(session_, file, statement.values.front().first, statement.values.front().second)) {
      out_ << number_ << " rejected " << *why << std::endl;
      return false;
    }
    if (file == DataFile::kRadio) {
      qvx::files::op_get(runtime, session_.refs(file).file, session_.refs(file).keys[1]);
    } else if (!read_only_repair(statement)) {
      return false;
    }
  }
  if (runtime.error_code != 0) return reply_error(runtime.error_code);
  return true;
}

// Several repairs may share a serial number: the one repair that has it is read, or the line is
// refused when there are more.
bool Batch::read_only_repair(const Statement& statement) {
  qvx::Runtime& runtime = session_.runtime();
  const FileRefs& refs = session_.refs(DataFile::kRepairs);
  qvx::VariableRef by_serial = refs.keys[2];
  std::string wanted = column_text(session_, DataFile::kRepairs, "SER_NUM");
  auto same_serial = [&] {
    std::string found = column_text(session_, DataFile::kRepairs, "SER_NUM");
    return found.size() == wanted.size() && std::equal(found.begin(), found.end(), wanted.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
  };
  qvx::files::op_set(runtime, by_serial, by_serial);
  qvx::files::op_next(runtime, refs.file);
  if (runtime.error_code == kEndOfFile || (runtime.error_code == 0 && !same_serial())) return reply_error(kRecordNotFound);
  if (runtime.error_code != 0) return reply_error(runtime.error_code);
  std::uint32_t first = session_.declared(DataFile::kRepairs).file.current_record;
  qvx::files::op_next(runtime, refs.file);
  if (runtime.error_code == 0 && same_serial()) {
    out_ << number_ << " rejected more than one repair has SER_NUM " << quoted_value(statement.values.front().second)
         << ": name it by #RECORD" << std::endl;
    return false;
  }
  qvx::files::op_get(runtime, refs.file, session_.record_number(first));
  return true;
}

// Shapes the line's values from `from` on as import shapes a row: a new record (add) must name its
// required fields, and no field may be named twice.
bool Batch::shape_line(const Statement& statement, std::size_t from) {
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (std::size_t v = from; v < statement.values.size(); ++v) {
    names.push_back(statement.values[v].first);
    values.push_back(statement.values[v].second);
  }
  std::optional<std::string> why = shape_values(session_, *statement.file, names, values, statement.verb == "add");
  if (!why) return true;
  out_ << number_ << " rejected " << *why << std::endl;
  return false;
}

bool Batch::apply(std::size_t number, const std::string& line) {
  number_ = number;
  Statement statement;
  if (auto why = parse(line, statement)) {
    out_ << number_ << " rejected " << *why << std::endl;
    return false;
  }
  qvx::Runtime& runtime = session_.runtime();
  DataFile file = *statement.file;
  qvx::VariableRef ref = session_.refs(file).file;
  if (statement.verb == "add") {
    if (!shape_line(statement, 0)) return false;
    qvx::files::op_add(runtime, ref);
  } else {
    if (!read_named_record(statement)) return false;
    if (statement.verb == "change") {
      if (!shape_line(statement, statement.record ? 0 : 1)) return false;
      qvx::files::op_put(runtime, ref);
    } else {
      qvx::files::op_delete(runtime, ref);
    }
  }
  if (runtime.error_code != 0) return reply_error(runtime.error_code);
  out_ << number_ << " ok " << session_.declared(file).file.current_record << std::endl;
  return true;
}

}  // namespace

int command_batch(DataSession& session, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!open_for_writing(session, err)) return kExitFailure;
  Batch batch(session, out);
  std::string line;
  std::size_t number = 0;
  bool all_applied = true;
  while (std::getline(in, line)) {
    ++number;
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    all_applied = batch.apply(number, line) && all_applied;
  }
  return all_applied ? kExitOk : kExitFaults;
}

}  // namespace kelvano::db

/*
 * Moves text between named columns and the session's record and memo buffers, and walks a file's
 * records through those same buffers. shape_values checks the names, clears the buffers for a new
 * record and hands each value to apply_value; column_text goes the other way. Shaping changes only
 * the buffers, so storing the record is a separate step for the caller, to be taken only when no
 * reason came back.
 */
#include "tools/kelvano_db_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "files/records/record_statements.h"
#include "tools/kelvano_db_fields.h"

namespace kelvano::db {

namespace {

constexpr int kEndOfFile = 33;

// The sizes are compared first so that std::equal cannot run past the end of b; the casts are
// needed because toupper is undefined for negative char values.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool is_memo_column(DataFile file, std::string_view name) {
  return layout_of(file).memo_length != 0 && same_text(name, kMemoColumn);
}

}  // namespace

std::string column_name(const FieldLayout& field) {
  std::size_t colon = field.name.find(':');
  // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole name is kept;
  // "RAD:SER_NUM" gives "SER_NUM".
  return std::string(field.name.substr(colon + 1));
}

void clear_record(DataSession& session, DataFile file) {
  std::span<std::uint8_t> buffer = session.record_buffer(file);
  // The blank fill covers the whole buffer, so it must come before the decimal fields are zeroed.
  std::fill(buffer.begin(), buffer.end(), ' ');
  for (const FieldLayout& field : layout_of(file).fields) {
    if (field.kind == FieldKind::kDecimal) std::memset(buffer.data() + field.offset, 0, field.length);
  }
  if (layout_of(file).memo_length != 0) {
    std::span<std::uint8_t> memo = session.memo_buffer();
    std::fill(memo.begin(), memo.end(), ' ');
  }
}

bool is_column(DataFile file, std::string_view name) {
  return is_memo_column(file, name) || layout_of(file).find_field(name) != nullptr;
}

std::optional<std::string> apply_value(DataSession& session, DataFile file, std::string_view name,
                                       std::string_view utf8) {
  std::string bad;
  // A problem text may come over several lines (a quoted CSV field): each line end starts a new line
  // of the memo.
  std::optional<std::string> converted =
      is_memo_column(file, name) ? code_page_lines(utf8, bad) : code_page_text(utf8, bad);
  if (!converted) return std::string(name) + " holds " + bad;
  std::string_view value = *converted;
  if (is_memo_column(file, name)) {
    std::span<std::uint8_t> memo = session.memo_buffer();
    std::optional<std::string> laid = wrap_memo(value, memo.size(), kMemoLineWidth);
    if (!laid) {
      return std::string(kMemoColumn) + " does not fit in " + std::to_string(memo.size() / kMemoLineWidth) +
             " lines of " + std::to_string(kMemoLineWidth);
    }
    std::copy(laid->begin(), laid->end(), memo.begin());
    return std::nullopt;
  }
  const FieldLayout* field = layout_of(file).find_field(name);
  // Reached when a caller has not run names_fault first, as with direct calls to this function.
  if (field == nullptr) return "unknown field " + quoted_value(name);
  std::optional<std::string> why = shape_field(*field, value, session.record_buffer(file));
  // Quotes the text as the caller gave it, not its code page form.
  if (why) return column_name(*field) + " " + quoted_value(utf8) + " " + *why;
  return std::nullopt;
}

std::optional<std::string> names_fault(DataFile file, const std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (!is_column(file, name)) return "unknown field " + quoted_value(name);
    // Prefix and case are removed before comparing, so "ser_num" and "RAD:SER_NUM" both become
    // "SER_NUM" and the second is refused.
    std::string key = name.substr(name.find(':') == std::string::npos ? 0 : name.find(':') + 1);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!seen.insert(key).second) return "field " + quoted_value(name) + " is named twice";
  }
  return std::nullopt;
}

std::optional<std::string> shape_values(DataSession& session, DataFile file, const std::vector<std::string>& names,
                                        const std::vector<std::string>& values, bool new_record) {
  // Checked before anything is cleared, so a bad list of names leaves the buffers as they were.
  if (auto fault = names_fault(file, names)) return fault;
  if (new_record) clear_record(session, file);
  std::string why;
  auto note = [&](const std::optional<std::string>& fault) {
    if (fault) why += (why.empty() ? "" : "; ") + *fault;
  };
  // Goes on after a failure to collect every reason; the values that did fit are then already in
  // the buffer.
  for (std::size_t i = 0; i < names.size(); ++i) note(apply_value(session, file, names[i], values[i]));
  // A field left out of a new record still has to satisfy its field (a required field must be given).
  for (const FieldLayout& field : layout_of(file).fields) {
    // An existing record keeps the contents of the fields that were not named.
    if (!new_record) break;
    // Compares field addresses rather than names, so a column given with or without its prefix
    // counts as the same field.
    bool given = std::any_of(names.begin(), names.end(),
                             [&](const std::string& name) { return layout_of(file).find_field(name) == &field; });
    if (!given) note(apply_value(session, file, field.name, ""));
  }
  if (why.empty()) return std::nullopt;
  return why;
}

std::string column_text(DataSession& session, DataFile file, std::string_view name) {
  if (is_memo_column(file, name)) return utf8_text(memo_text(session.memo_buffer(), kMemoLineWidth));
  // The lookup result is dereferenced unchecked, which is why the name must be a column.
  return utf8_text(field_text(*layout_of(file).find_field(name), session.record_buffer(file)));
}

int for_each_record(DataSession& session, DataFile file, const std::function<void(std::uint32_t)>& visit) {
  qvx::Runtime& runtime = session.runtime();
  qvx::VariableRef ref = session.refs(file).file;
  // SET must come before the first NEXT, as it fixes where the reading starts.
  qvx::files::op_set(runtime, ref);
  while (true) {
    qvx::files::op_next(runtime, ref);
    // Running out of records is the normal end and is reported as 0; other nonzero codes go back
    // to the caller.
    if (runtime.error_code == kEndOfFile) return 0;
    if (runtime.error_code != 0) return runtime.error_code;
    visit(session.declared(file).file.current_record);
  }
}

}  // namespace kelvano::db

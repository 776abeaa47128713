// export: the live records in record order as CSV (a header row of column names) or as a JSON
// array of objects; amounts are numbers, dates their text, the repair's problem its text.
#include <ostream>

#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_csv.h"
#include "tools/kelvano_db_fields.h"
#include "tools/kelvano_db_records.h"

namespace kelvano::db {

namespace {

// The memo is not among the layout's fields, so its column is added by hand, and comes last.
std::vector<std::string> columns_of(DataFile file) {
  std::vector<std::string> columns;
  for (const FieldLayout& field : layout_of(file).fields) columns.push_back(column_name(field));
  if (layout_of(file).memo_length != 0) columns.emplace_back(kMemoColumn);
  return columns;
}

}  // namespace

int command_export(DataSession& session, DataFile file, ExportFormat format, std::ostream& out, std::ostream& err) {
  if (!open_for_reading(session, file, err)) return kExitFailure;
  // Header and rows both walk this one list, which keeps names and values aligned.
  std::vector<std::string> columns = columns_of(file);
  if (format == ExportFormat::kCsv) {
    for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << columns[c];
    out << "\n";
  } else {
    out << "[";
  }
  std::size_t rows = 0;
  int code = for_each_record(session, file, [&](std::uint32_t) {
    if (format == ExportFormat::kCsv) {
      for (std::size_t c = 0; c < columns.size(); ++c)
        out << (c ? "," : "") << csv_field(column_text(session, file, columns[c]));
      out << "\n";
    } else {
      // The separator goes before a record, so nothing needs to know which record is last: two
      // records give "{...},", a new line, then "{...}".
      out << (rows ? ",\n " : "\n ") << "{";
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // The memo is served by column_text rather than by a field, so the pointer is tested
        // before use and text without a field is quoted.
        const FieldLayout* field = layout_of(file).find_field(columns[c]);
        std::string text = column_text(session, file, columns[c]);
        out << (c ? ", " : "") << json_string(columns[c]) << ": "
            << (field && is_number(*field) ? text : json_string(text));
      }
      out << "}";
    }
    ++rows;
  });
  // The closing bracket is written even after a read error, so the array holds the records read
  // until then; with no rows the result is "[]".
  if (format == ExportFormat::kJson) out << (rows ? "\n]\n" : "]\n");
  if (code != 0) {
    err << "kelvano-db: " << layout_of(file).file_name << ": reading stopped after " << rows
        << " records: " << error_text(code) << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace kelvano::db

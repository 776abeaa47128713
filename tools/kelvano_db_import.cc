// import: CSV rows added through ADD, each shaped as the form shapes what is typed; a row that cannot
// be stored is reported with its line and reason and nothing of it is written.
#include <ostream>

#include "core/errors/fatal_error.h"
#include "files/records/record_statements.h"
#include "files/records/record_statements_support.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_csv.h"
#include "tools/kelvano_db_fields.h"
#include "tools/kelvano_db_progress.h"
#include "tools/kelvano_db_records.h"

namespace kelvano::db {

namespace {

// The size of the input when it is a file that can be measured (0 for a pipe or a terminal).
std::uint64_t input_size(std::istream& in) {
  std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) return 0;
  in.seekg(0, std::ios::end);
  std::istream::pos_type end = in.tellg();
  in.seekg(here);
  return end == std::istream::pos_type(-1) ? 0 : static_cast<std::uint64_t>(end);
}

}  // namespace

int command_import(DataSession& session, DataFile file, std::istream& csv, std::ostream& out, std::ostream& err) {
  const std::uint64_t size = input_size(csv);
  CsvReader reader(csv);
  std::size_t line = 0;
  std::string error;
  std::optional<std::vector<std::string>> header = reader.next(line, error);
  if (!header) {
    err << "kelvano-db: import: the input is empty (a header row of field names comes first)\n";
    return kExitUsage;
  }
  // A spreadsheet's UTF-8 export may begin with a byte order mark.
  if (!header->empty() && header->front().rfind("\xEF\xBB\xBF", 0) == 0) header->front().erase(0, 3);
  if (!error.empty()) {
    err << "kelvano-db: import: line " << line << ": " << error << "\n";
    return kExitUsage;
  }
  if (auto fault = names_fault(file, *header)) {
    err << "kelvano-db: import: line " << line << ": " << *fault << "\n";
    return kExitUsage;
  }
  if (!open_for_writing(session, err)) return kExitFailure;
  qvx::Runtime& runtime = session.runtime();
  std::size_t added = 0;
  std::size_t rejected = 0;
  ProgressLine progress(err, session.shows_progress());
  const std::string what = std::string("import ") + (file == DataFile::kRadio ? "radio" : "repairs") + ": ";
  auto reject = [&](const std::string& why) {
    progress.clear();
    err << "line " << line << ": rejected: " << why << "\n";
    ++rejected;
  };
  while (auto row = reader.next(line, error)) {
    std::streamoff read = size == 0 ? 0 : std::streamoff(csv.tellg());
    progress.show(what + std::to_string(line) + " lines", static_cast<std::uint64_t>(std::max<std::streamoff>(0, read)),
                  size);
    if (!error.empty()) {
      reject(error);
      continue;
    }
    if (row->size() == 1 && (*row)[0].empty()) continue;
    if (row->size() != header->size()) {
      reject(std::to_string(row->size()) + " fields, the header names " + std::to_string(header->size()));
      continue;
    }
    if (auto why = shape_values(session, file, *header, *row, true)) {
      reject(*why);
      continue;
    }
    qvx::files::op_add(runtime, session.refs(file).file);
    if (runtime.error_code == qvx::files::kCreatesDuplicateKey) {
      reject("SER_NUM " + quoted_value(column_text(session, file, "SER_NUM")) + " is already on file");
      continue;
    }
    if (runtime.error_code != 0) {
      reject(error_text(runtime.error_code));
      err << "kelvano-db: import stopped at line " << line << "\n";
      break;
    }
    ++added;
  }
  progress.clear();
  out << "import " << (file == DataFile::kRadio ? "radio" : "repairs") << ": " << added << " added, " << rejected
      << " rejected\n";
  return rejected == 0 ? kExitOk : kExitFaults;
}

}  // namespace kelvano::db

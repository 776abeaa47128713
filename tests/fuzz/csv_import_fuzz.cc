// Fuzz target: the CSV reader and the shaping of its rows into records as import does it: the
// header row's names checked, every row's values shaped into the fields (text in the files' code
// page, dates, amounts, choices, the memo's lines). The input's first byte chooses RADIO or
// REPAIRS. Nothing is written to the files.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_workspace.h"
#include "tools/kelvano_db.h"
#include "tools/kelvano_db_csv.h"
#include "tools/kelvano_db_records.h"
#include "tools/kelvano_db_session.h"

using namespace kelvano::db;

namespace {

// The most rows of one input shaped (a longer input only repeats what they cover).
constexpr std::size_t kMostRows = 2000;

// A session over newly created files, both open. The session works in their directory; once the
// files are open the process goes back to where it was, so that libFuzzer finds its corpus.
DataSession& session_over_created_files(qvx::files::fuzzing::FuzzWorkspace& workspace) {
  std::filesystem::path started = std::filesystem::current_path();
  std::string directory = workspace.path("files");
  std::filesystem::create_directories(directory);
  std::istringstream in;
  std::ostringstream out, err;
  run_kelvano_db({"-d", directory, "create"}, in, out, err);
  static DataSession session(directory);
  std::string message;
  session.open(DataFile::kRadio, false, message);
  session.open(DataFile::kRepairs, false, message);
  std::filesystem::current_path(started);
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qvx::files::fuzzing::FuzzWorkspace workspace;
  static DataSession& session = session_over_created_files(workspace);
  if (size < 1) return 0;
  DataFile file = (data[0] & 1) != 0 ? DataFile::kRepairs : DataFile::kRadio;
  std::istringstream csv(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  CsvReader reader(csv);
  std::size_t line = 0;
  std::string error;
  std::optional<std::vector<std::string>> header = reader.next(line, error);
  if (!header) return 0;
  for (std::size_t rows = 0; rows < kMostRows; ++rows) {
    std::optional<std::vector<std::string>> row = reader.next(line, error);
    if (!row) break;
    if (!error.empty() || row->size() != header->size()) continue;
    if (shape_values(session, file, *header, *row, true)) continue;
    for (const kelvano::FieldLayout& field : layout_of(file).fields) column_text(session, file, column_name(field));
  }
  return 0;
}

// The data tool's commands. Each works in an open session and writes its results to `out` and its
// complaints to `err`; each returns the tool's exit code.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/reports/report_without_screen.h"
#include "tools/kelvano_db_session.h"

namespace kelvano::db {

// Exit codes of the tool.
enum ExitCode : int {
  kExitOk = 0,
  kExitFaults = 1,   // check found faults; rows or statements were rejected
  kExitUsage = 2,    // the command line is wrong
  kExitFailure = 3,  // a file cannot be opened or a statement failed beyond a rejection
};

struct ImportOptions {
  std::string csv_path;  // "-" = standard input
};

// Without counts, sample adds as many as the demonstration directory of `scripts/dev run` holds.
struct SampleOptions {
  std::uint32_t radios = 200;
  std::uint32_t repairs = 500;
  std::uint32_t seed = 1;
};

enum class ExportFormat { kCsv, kJson };

struct ReportCommand {
  ReportOrder order;
  // The file the report's bytes go to (a full path); empty for standard output.
  std::string output;
};

// The report called `name` on the command line ("make", "serial", "department", "assignment",
// "shop", "history", "repairs" or the name of a report procedure, any case); "history" is the
// maintenance report by department number. Nothing for any other name.
std::optional<Proc> report_named(std::string_view name);
// The reports that ask for a date range, and those that print one radio's maintenance.
bool report_takes_dates(Proc report);
bool report_takes_radio(Proc report);

int command_create(DataSession& session, std::ostream& out, std::ostream& err);
int command_check(DataSession& session, std::ostream& out, std::ostream& err);
int command_dump(DataSession& session, DataFile file, std::ostream& out, std::ostream& err);
int command_export(DataSession& session, DataFile file, ExportFormat format, std::ostream& out, std::ostream& err);
int command_import(DataSession& session, DataFile file, std::istream& csv, std::ostream& out, std::ostream& err);
int command_sample(DataSession& session, const SampleOptions& options, std::ostream& out, std::ostream& err);
int command_batch(DataSession& session, std::istream& in, std::ostream& out, std::ostream& err);
int command_rebuild(DataSession& session, std::ostream& out, std::ostream& err);
// Prints the report from the files of the current directory (the tool works in the directory
// without a session of its own: the program's runtime opens the files).
int command_report(const ReportCommand& command, std::ostream& out, std::ostream& err);

// Opens both files for a command that writes (creating missing ones); reports a failure on `err`.
bool open_for_writing(DataSession& session, std::ostream& err);
// Opens one file for a command that only reads, sharing it with other readers; reports a failure
// on `err`.
bool open_for_reading(DataSession& session, DataFile file, std::ostream& err);
// Holds both data files for a command that reads them directly (check, dump), so that no program
// writes them meanwhile; reports a refusal on `err`.
bool claim_for_reading(DataSession& session, std::ostream& err);

}  // namespace kelvano::db

// A report of the program printed without its screen, as the data tool's report command prints it.
// The whole program starts as from the command line in the current directory (its options file
// read as at start), on a platform that has no terminal: a screen in memory, a keyboard that has no
// keys, and a printer that keeps the report's bytes. In place of the main procedure it opens the two
// data files as the program opens them (never creating a file or rebuilding its keys: a reader
// leaves that to the program and to the data tool's writing commands), sets the globals the report
// reads, and calls the report through its directory entry; the date window takes the given dates
// as they are, as though they had been typed into it. So the bytes are those the program prints for
// the same files and answers.
#pragma once

#include <string>

#include "app/program/procedure_names.h"
#include "platform/clock.h"

namespace kelvano {

struct ReportOrder {
  Proc report = Proc::RPT_MAKE;
  // The date reports' range as the date window's fields hold it (" 1/01/89"); an empty stop date
  // is today's, as in the window.
  std::string start_date;
  std::string stop_date;
  // The radio of a maintenance report: its department number (HIST_PRT_DN) or serial number
  // (HIST_PRT_SN), as the history selection keeps it.
  std::string dept_num;
  std::string ser_num;
};

struct PrintedReport {
  // What the printer took.
  std::string bytes;
  // Why the report was not printed whole, in words; empty when it was.
  std::string failure;
  // When a data file could not be opened: OPEN's error code and the path of the file at fault
  // (the data file, or its key or memo file), relative to the directory.
  int open_error = 0;
  std::string open_path;
};

// Prints `order` from the files of the current directory; today is the day of `clock`.
PrintedReport print_report_without_screen(const ReportOrder& order, qvx::platform::Clock& clock);

}  // namespace kelvano

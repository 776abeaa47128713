#include "core/errors/fatal_error.h"

#include <cstdio>

#include "core/calls/module_context.h"
#include "core/errors/dump_file.h"
#include "core/errors/error_table.h"
#include "core/runtime/runtime.h"
#include "core/runtime/version.h"
#include "platform/dos_file.h"

namespace qvx {
namespace {

struct DosErrorShown {
  int number = 0;
  std::string_view text;
};

// The DOS error line's number and text: a sharing violation is recognised from the extended error
// information, a DOS error equal to the raised code is not repeated, and numbers beyond the DOS
// part of the table are unknown.
DosErrorShown dos_error_shown(const Runtime& runtime, int code) {
  const int dos_error = runtime.dos_error_code;
  const bool extended_errors = runtime.faults.dos_major >= 3;
  if (dos_error == platform::kDosAccessDenied && extended_errors &&
      runtime.dos_extended_error == platform::kDosSharingViolation) {
    return {platform::kDosSharingViolation, "SHARING VIOLATION"};
  }
  if (dos_error == code) return {0, ""};
  if (dos_error > 18) return {dos_error, "UNKNOWN DOS ERROR"};
  return {dos_error, error_table_text(dos_error)};
}

std::string twelve_hour_time(int hour, int minute) {
  const char* half = hour >= 12 ? "PM" : "AM";
  const int shown_hour = hour > 12 ? hour - 12 : hour;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%2d:%02d %s", shown_hour, minute, half);
  return buffer;
}

// Makes the outermost saved context current again, as it was before any statement switched.
void unwind_contexts(Runtime& runtime) {
  if (runtime.contexts.saved.empty()) return;
  clear_contexts_to_bottom(runtime);
  pop_context(runtime);
}

}  // namespace

std::string format_fatal_report(Runtime& runtime, const std::string& message_line, int code) {
  const platform::LocalDateTime now = runtime.platform.clock.now();
  char date[40];
  std::snprintf(date, sizeof date, "%2u/%02u/%02u", static_cast<unsigned>(now.month),
                static_cast<unsigned>(now.day), static_cast<unsigned>(now.year % 100));
  const DosErrorShown dos = dos_error_shown(runtime, code);
  const std::string error_text(fatal_error_text(code));
  const std::string dos_text(dos.text);
  const std::string time = twelve_hour_time(now.hour, now.minute);
  const char* pattern = "%s %s %s %s\r\n%s\r\nERROR CODE:%d %s\r\nDOS ERROR :%d %s\r\n";
  const std::string name(kRuntimeName);
  const std::string version(kVersionText);
  const int length = std::snprintf(nullptr, 0, pattern, name.c_str(), version.c_str(), date,
                                   time.c_str(), message_line.c_str(), code, error_text.c_str(),
                                   dos.number, dos_text.c_str());
  std::string report(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(report.data(), report.size(), pattern, name.c_str(), version.c_str(), date,
                time.c_str(), message_line.c_str(), code, error_text.c_str(), dos.number,
                dos_text.c_str());
  report.pop_back();
  return report;
}

void raise_fatal_error(Runtime& runtime, const std::string& message_line, int code) {
  FaultState& faults = runtime.faults;
  // A failure while the report itself is being shown ends the program without a second report.
  if (!faults.reporting_fatal) {
    faults.reporting_fatal = true;
    faults.fatal_in_progress = true;
    unwind_contexts(runtime);
    const std::string report = format_fatal_report(runtime, message_line, code);
    // The dump is written before the window waits for keys, so that an end while the report is
    // on the screen cannot lose it.
    append_to_dump(runtime, report);
    write_diagnostics(runtime);
    faults.report_window.write(runtime, report);
    faults.reporting_fatal = false;
  }
  runtime.error_code = kErrorRunTimeHalt;
  throw FatalError(message_line, code);
}

void end_program(Runtime& runtime, int code, int exit_code) {
  runtime.error_code = code;
  throw ProgramEnd(code, exit_code);
}

}  // namespace qvx

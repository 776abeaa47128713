// core/errors/ is the room of errors: the error table, fatal errors and the error functions, the dump
// file and its diagnostic block, and the core's own windows (the "Program Halt" report window, the
// Program Stop screen, the critical-error window) with their key wait, drawn straight into the screen
// buffer; the state of the error path is in fault_state.h.
//
// Fatal errors: a failure the program cannot go on from. It is carried by one exception type from
// the point of failure to the top, where the exit routines run and the process ends with the
// carried exit code. The same type (as ProgramEnd) carries the ends the user chooses: a quit from
// the Program Stop screen, an abort from the critical-error window.
#pragma once

#include <stdexcept>
#include <string>

namespace qvx {

class Runtime;

class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message_line, int code, int exit_code = 255)
      : std::runtime_error(message_line),
        message_line_(std::move(message_line)),
        code_(code),
        exit_code_(exit_code) {}
  // The extra message line the raiser supplied (for example "ERROR IN NEXT RADIO.DAT"); may be empty.
  const std::string& message_line() const { return message_line_; }
  // The error code (table codes up to 72, internal errors from 1000).
  int code() const { return code_; }
  // The process exit code the program ends with: 255 for a fatal error.
  int exit_code() const { return exit_code_; }

 private:
  std::string message_line_;
  int code_;
  int exit_code_;
};

// An end of the program that is not a fault: error_code already holds the reason (70 after a quit
// from the Program Stop screen, 71 after a critical-error abort).
class ProgramEnd : public FatalError {
 public:
  ProgramEnd(int code, int exit_code) : FatalError(std::string(), code, exit_code) {}
};

// Raises a fatal error with an extra message line and a code; never returns. Shows the report in
// the "Program Halt" window, appends it and the diagnostic block to the dump file, sets error_code
// to 72 and throws FatalError (exit code 255).
[[noreturn]] void raise_fatal_error(Runtime& runtime, const std::string& message_line, int code);

// Ends the program without a report: sets error_code to `code` and throws ProgramEnd.
[[noreturn]] void end_program(Runtime& runtime, int code, int exit_code);

// The report text of a fatal error with `message_line` and `code`, from the runtime's DOS error
// state and the clock's date and time.
std::string format_fatal_report(Runtime& runtime, const std::string& message_line, int code);

}  // namespace qvx

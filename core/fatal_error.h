// Fatal errors: a failure the program cannot go on from. It is carried by one exception type from
// the point of failure to the top, where the report window, the dump and the exit routines run.
#pragma once

#include <stdexcept>
#include <string>

namespace qvx {

class Runtime;

class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message_line, int code)
      : std::runtime_error(message_line), message_line_(std::move(message_line)), code_(code) {}
  // The extra message line the raiser supplied (for example "ERROR IN NEXT RADIO.DAT"); may be empty.
  const std::string& message_line() const { return message_line_; }
  // The error code (table codes up to 72, internal errors from 1000).
  int code() const { return code_; }

 private:
  std::string message_line_;
  int code_;
};

// Raises a fatal error with an extra message line and a code; never returns.
[[noreturn]] void raise_fatal_error(Runtime& runtime, const std::string& message_line, int code);

}  // namespace qvx

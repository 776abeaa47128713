// The standard printer on this platform. Every job is handed over whole:
//   - by default to the print spooler (`lp`, with the job on its standard input);
//   - when the setting QVXPRN names a file, appended to that file;
//   - when QVXPRN is "|command", to that command's standard input (run through /bin/sh -c: the
//     user chose it in their own environment).
// A job of nothing but carriage returns, line feeds and blanks is never given to the spooler or
// a command (it would only eject a blank sheet): ready() answers for it instead. A file gets
// every job as it stands.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace qvx::platform {

// Reads one setting (an environment variable) by name; nothing when it is not set.
using SettingReader = std::function<std::optional<std::string>(const std::string& name)>;

// The settings of the process environment.
SettingReader process_environment();

// The programs that stand for the spooler; tests put stand-ins here.
struct SpoolerCommands {
  std::vector<std::string> submit{"lp"};                 // takes a job on its standard input
  std::vector<std::string> default_query{"lpstat", "-d"};  // names the default destination
  std::vector<std::string> accepting_query{"lpstat", "-a"};  // + a destination: accepting jobs?
};

// The default destination that `lpstat -d` output names, or nothing when it names none.
std::optional<std::string> parse_default_destination(std::string_view output);

// Whether `lpstat -a` output says that `destination` accepts jobs.
bool parse_accepting(std::string_view output, std::string_view destination);

class PrinterSink : public Printer {
 public:
  // Reads QVXPRN from `settings` once. A spooler or command that has not taken its job and ended
  // within `limit` is stopped, and the job fails.
  explicit PrinterSink(const SettingReader& settings, SpoolerCommands spooler = {},
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

  PrinterResult submit(std::string_view job) override;
  // Spooler: the default destination exists and accepts jobs. File: it can be opened for
  // appending (it is created when missing). Command: nothing can be asked without running it,
  // so it is taken as ready.
  PrinterResult ready() override;

 private:
  enum class Kind { kSpooler, kFile, kCommand };

  PrinterResult append_to_file(std::string_view job) const;
  PrinterResult spooler_ready() const;

  Kind kind_ = Kind::kSpooler;
  std::string target_;  // the file name or the command
  SpoolerCommands spooler_;
  std::chrono::milliseconds limit_;
};

}  // namespace qvx::platform

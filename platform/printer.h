// The standard printer: a sink that takes whole print jobs.
#pragma once

#include <string>
#include <string_view>

namespace qvx::platform {

struct PrinterResult {
  bool ok = true;
  std::string reason;  // why the printer could not take the job, for messages and logs
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Hands one job (the bytes as the report wrote them) to the printer.
  virtual PrinterResult submit(std::string_view job) = 0;
  // Asks whether the printer can take jobs now, without printing anything.
  virtual PrinterResult ready() = 0;
};

}  // namespace qvx::platform

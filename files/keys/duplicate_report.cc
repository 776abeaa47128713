/*
 * Appends duplicate-key messages to a text file that is created on the first one. Each write goes
 * to end_, and last_key_path_ tells when a new key file needs a heading.
 */
#include "files/keys/duplicate_report.h"

#include <cstdio>

#include "core/errors/fatal_error.h"
#include "files/opening/file_name.h"

namespace qvx::files {

namespace {
constexpr const char* kBuildText = "ERROR IN BUILD";

std::string record_line(const char* format, std::uint32_t record) {
  char line[64];
  std::snprintf(line, sizeof line, format, static_cast<unsigned long>(record));
  return line;
}
}  // namespace

DuplicateReport::DuplicateReport(Runtime& runtime, std::string data_path)
    : runtime_(runtime), path_(with_extension(data_path, ".BLD")) {}

void DuplicateReport::write(const std::string& text) {
  platform::DosStatus status = file_.write_at(end_, text.data(), text.size());
  if (!status) raise_fatal_error(runtime_, kBuildText, status.error);
  end_ += text.size();
}

void DuplicateReport::duplicate(const std::string& key_path, std::uint32_t previous, std::uint32_t record,
                                bool starts_run) {
  if (!file_.is_open()) {
    platform::DosStatus status = platform::DosFile::create(path_, file_, platform::ShareMode::kDenyWrite);
    if (!status) raise_fatal_error(runtime_, kBuildText, status.error);
    end_ = 0;
  }
  if (key_path != last_key_path_) {
    // found_ still tells here whether an earlier group exists, so it is set only after the
    // heading.
    write(std::string(found_ ? "\r\n" : "") + "The Following record numbers are duplicates for:\r\n");
    write(key_path + "\r\n");
    last_key_path_ = key_path;
    // A new group has to name its first record, whatever the caller passed.
    starts_run = true;
  }
  found_ = true;
  // For equal records 4, 7 and 9 the first call writes 4 and 7, the second only 9.
  if (starts_run) write(record_line("\r\nRECORD NUMBER: %lu\r\n", previous));
  write(record_line("RECORD NUMBER: %lu\r\n", record));
}

void DuplicateReport::close() {
  // A second call, such as the destructor's after an explicit close, does nothing.
  if (!file_.is_open()) return;
  file_.flush();
  file_.close();
}

}  // namespace qvx::files

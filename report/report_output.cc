#include "report/report_output.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/runtime/runtime.h"
#include "files/engine/file_engine.h"
#include "platform/dos_file.h"
#include "report/report_engine.h"
#include "report/report_layout.h"

namespace qvx::report {
namespace {

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The file a report names and how it opens it.
struct OutputName {
  std::string path;
  bool append = false;
};

OutputName parse_output_name(std::string name) {
  OutputName output;
  if (!name.empty() && name.front() == '+') {
    name.front() = ' ';
    output.append = true;
  }
  name = trimmed(name);
  if (!name.empty() && name.front() == '*') name = trimmed(std::string_view(name).substr(1));
  output.path = std::move(name);
  return output;
}

// The full path of a name as the registry keeps it: DOS separators and a drive letter accepted,
// the current directory put in front of a relative name. Empty for an empty name.
std::string full_path(std::string name) {
  if (name.empty()) return name;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) name.erase(0, 2);
  std::filesystem::path path(name);
  if (path.is_relative()) {
    std::error_code failed;
    const std::filesystem::path directory = std::filesystem::current_path(failed);
    if (!failed) path = directory / path;
  }
  return path.lexically_normal().string();
}

void set_dos_failure(Runtime& runtime, platform::DosStatus status) {
  runtime.error_code = status.error;
  runtime.dos_error_code = status.error;
  runtime.dos_extended_error = status.extended;
}

// Opens (appending) or creates the file; the write position is where the report's bytes go.
platform::DosStatus open_file(Runtime& runtime, const OutputName& name, const std::string& path,
                              platform::DosFile& file, std::uint64_t& position) {
  // Other programs may share a report file: deny-none since DOS 3.0, compatibility mode before.
  const platform::ShareMode share =
      runtime.faults.dos_major >= 3 ? platform::ShareMode::kDenyNone : platform::ShareMode::kCompatibility;
  position = 0;
  if (name.append && platform::DosFile::open(path, platform::AccessMode::kWrite, share, file)) {
    if (file.size(position)) return {};
    file.close();
    position = 0;
  }
  return platform::DosFile::create(path, file, share);
}

// The handle of the report's file, or the printer when it cannot be had.
std::int16_t open_named_output(Runtime& runtime, const ReportStructure& report, const std::string& text) {
  const OutputName name = parse_output_name(text);
  const std::string path = full_path(name.path);
  files::OpenFileRegistry& registry = files::file_engine(runtime).registry;
  // Looked up before anything is opened, so that creating the file again cannot empty the open one.
  if (!path.empty() && registry.find_path(path) != nullptr) {
    runtime.error_code = kFileAlreadyOpen;
    return kPrinterHandle;
  }
  platform::DosFile file;
  std::uint64_t position = 0;
  const platform::DosStatus status = open_file(runtime, name, path.empty() ? name.path : path, file, position);
  if (!status) {
    set_dos_failure(runtime, status);
    return kPrinterHandle;
  }
  enter_blocks(runtime, report.blocks);
  const VariableRef declaration = variable_ref_of(runtime, report.record);
  leave_blocks(runtime);
  const int handle = registry.enter(path, file, declaration);
  if (handle == 0) {
    file.close();
    runtime.error_code = kFileAlreadyOpen;
    return kPrinterHandle;
  }
  ReportFile& entry = report_engine(runtime).files[handle];
  entry.position = position;
  entry.device = DeviceMode();
  const platform::DosFile& opened = registry.find(handle)->file;
  if (opened.is_device()) entry.device.switch_to_binary(opened.descriptor());
  return static_cast<std::int16_t>(handle);
}

}  // namespace

void open_report_channel(Runtime& runtime, const ReportStructure& report) {
  set_control_lines(report.control, 0);
  const std::optional<std::string> name = output_name_text(runtime, report);
  const std::int16_t handle = name ? open_named_output(runtime, report, *name) : kPrinterHandle;
  set_control_handle(report.control, handle);
  if (handle == kPrinterHandle) report_engine(runtime).job_of(report.control);
}

bool write_report_output(Runtime& runtime, const ReportStructure& report, std::string_view bytes) {
  const std::int16_t handle = control_handle(report.control);
  ReportEngine& engine = report_engine(runtime);
  if (handle == kPrinterHandle) {
    engine.job_of(report.control).append(bytes);
    return true;
  }
  files::OpenFileEntry* entry = files::file_engine(runtime).registry.find(handle);
  auto file = engine.files.find(handle);
  if (entry == nullptr || file == engine.files.end()) {
    set_dos_failure(runtime, {platform::kDosInvalidHandle, platform::kDosInvalidHandle});
    return false;
  }
  const platform::DosStatus status = entry->file.write_at(file->second.position, bytes.data(), bytes.size());
  if (!status) {
    set_dos_failure(runtime, status);
    return false;
  }
  file->second.position += bytes.size();
  return true;
}

void close_report_channel(Runtime& runtime, const ReportStructure& report) {
  const std::int16_t handle = control_handle(report.control);
  ReportEngine& engine = report_engine(runtime);
  set_control_handle(report.control, kNotOpen);
  if (handle == kPrinterHandle) {
    submit_printer_job(runtime, engine.take_job(report.control));
    return;
  }
  // Only a handle this engine opened is closed: any other belongs to another part of the runtime.
  auto file = engine.files.find(handle);
  if (file == engine.files.end()) return;
  files::OpenFileRegistry& registry = files::file_engine(runtime).registry;
  const files::OpenFileEntry* entry = registry.find(handle);
  file->second.device.restore(entry == nullptr ? -1 : entry->file.descriptor());
  engine.files.erase(file);
  registry.remove_and_close(handle);
}

}  // namespace qvx::report

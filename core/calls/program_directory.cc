#include "core/calls/program_directory.h"

#include <array>
#include <stdexcept>

#include "core/calls/decl_kind.h"
#include "core/calls/module_context.h"
#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/little_endian.h"

namespace qvx {
namespace {

constexpr int kModuleNotFound = 19;
constexpr int kProcedureNotFound = 20;

// A zero-padded name field as text (up to its first zero byte).
std::string padded_name(const std::uint8_t* field, std::size_t size) {
  std::string name;
  for (std::size_t i = 0; i < size && field[i] != 0; ++i) name += static_cast<char>(field[i]);
  return name;
}

template <std::size_t N>
std::array<std::uint8_t, N> zero_padded(std::string_view text) {
  if (text.size() > N) throw std::logic_error("directory name too long");
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}

}  // namespace

ProcedureEntry read_procedure_entry(Runtime& runtime, VariableRef procedure) {
  if (!is_global_ref(procedure)) raise_fatal_error(runtime, "", kProcedureNotFound);
  const LocatedRecord located = locate_record(runtime, procedure);
  const std::uint8_t kind = located.record[0];
  if (kind != DK_PROCEDURE && kind != DK_FUNCTION) raise_fatal_error(runtime, "", kProcedureNotFound);
  const std::uint32_t offset = read_data_offset(located.record + 3);
  if (offset + kProcedureRecordSize > located.data_block->bytes.size()) {
    raise_fatal_error(runtime, "", kProcedureNotFound);
  }
  const std::uint8_t* record = located.data_block->at(offset);
  ProcedureEntry entry;
  entry.function = kind == DK_FUNCTION;
  entry.reserved_word = read_u16(located.record + 1);
  entry.module_record = read_i16(located.record + 6);
  entry.name = padded_name(record, kProcedureNameSize);
  entry.binary_module = record[13] != 0;
  entry.module_number = read_u32(record + 18);
  return entry;
}

const ModuleDescriptor& procedure_module(Runtime& runtime, const ProcedureEntry& entry) {
  const std::vector<const ModuleDescriptor*>& modules = runtime.calls.modules;
  if (entry.module_number >= modules.size() || modules[entry.module_number] == nullptr) {
    raise_fatal_error(runtime, entry.name, kModuleNotFound);
  }
  return *modules[entry.module_number];
}

VariableRef main_procedure_entry(Runtime& runtime) {
  if (runtime.calls.restarted_main != kNoVariable) return runtime.calls.restarted_main;
  const DeclarationBlock* global = runtime.contexts.global.declarations;
  if (global == nullptr || global->bytes.size() < 5 || global->bytes[0] != DK_PROGRAM) {
    raise_fatal_error(runtime, "", kProcedureNotFound);
  }
  return read_i16(global->bytes.data() + 1);
}

ProgramDirectoryBuilder::ProgramDirectoryBuilder(DeclarationBuilder& global, std::uint16_t record_count)
    : global_(global) {
  const VariableRef directory_ref = static_cast<VariableRef>(global.next_ref() + 5);
  std::array<std::uint8_t, 4> program{0xFF, 0xFF, 0, 0};
  write_u16(program.data() + 2, static_cast<std::uint16_t>(directory_ref));
  program_ = global.append_record(DK_PROGRAM, program);
  std::array<std::uint8_t, 2> directory{};
  write_u16(directory.data(), record_count);
  global.append_record(DK_DIRECTORY, directory);
}

VariableRef ProgramDirectoryBuilder::add_module_file(std::string_view file_name, std::uint8_t procedure_count) {
  const std::uint32_t offset = global_.append_data(zero_padded<kModuleFileRecordSize>(file_name));
  std::array<std::uint8_t, 7> body{procedure_count, 0, 0, 0, 0, 0xFF, 0xFF};
  write_data_offset(body.data() + 2, offset);
  module_ = global_.append_record(DK_MODULE, body);
  return module_;
}

VariableRef ProgramDirectoryBuilder::add_procedure(std::string_view name, std::uint32_t module_number,
                                                   bool function) {
  if (module_ == kNoVariable) throw std::logic_error("procedure before its module file");
  std::array<std::uint8_t, kProcedureRecordSize> record{};
  const auto padded = zero_padded<kProcedureNameSize>(name);
  std::copy(padded.begin(), padded.end(), record.begin());
  write_u32(record.data() + 18, module_number);
  const std::uint32_t offset = global_.append_data(record);
  std::array<std::uint8_t, 7> body{0xFF, 0xFF, 0, 0, 0, 0, 0};
  write_data_offset(body.data() + 2, offset);
  write_u16(body.data() + 5, static_cast<std::uint16_t>(module_));
  return global_.append_record(function ? DK_FUNCTION : DK_PROCEDURE, body);
}

void ProgramDirectoryBuilder::set_main_procedure(VariableRef procedure) {
  write_u16(global_.record(program_) + 1, static_cast<std::uint16_t>(procedure));
}

VariableRef append_procedure_header(DeclarationBuilder& own, VariableRef directory_entry,
                                    std::uint8_t parameter_count, bool function) {
  std::vector<std::uint8_t> body(6 + 2 * std::size_t{parameter_count}, 0xFF);
  write_u16(body.data(), static_cast<std::uint16_t>(directory_entry));
  body[2] = parameter_count;
  if (parameter_count > 0) write_data_offset(body.data() + 3, own.reserve_data(parameter_count));
  return own.append_record(function ? DK_FUNC_HEADER : DK_PROC_HEADER, body);
}

void set_header_parameter(DeclarationBuilder& own, int index, VariableRef parameter) {
  write_u16(own.record(0) + 5 + 2 * index, static_cast<std::uint16_t>(parameter));
}

}  // namespace qvx

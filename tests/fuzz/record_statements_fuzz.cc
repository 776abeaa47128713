// Fuzz target: the record statements over the REPAIRS file set (data file, memo file, five key
// files) in which one file is the input and the others are a sound sample: OPEN, SET and
// NEXT/PREVIOUS in record order and by every key, GET by key and by record number, PUT, DELETE and
// ADD, and BUILD (also when OPEN refused the set). The input's first byte chooses the file it
// replaces, the second the record the changes act on.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "files/engine/file_engine.h"
#include "files/keys/key_build.h"
#include "files/records/record_statements.h"
#include "fuzz_workspace.h"
#include "tools/kelvano_db.h"
#include "tools/kelvano_db_session.h"

using namespace qvx;
using namespace qvx::files;
using kelvano::db::DataFile;
using kelvano::db::DataSession;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSetFiles[] = {"REPAIRS.DAT", "REPAIRS.MEM", "REPAIRS.K01", "REPAIRS.K02",
                                     "REPAIRS.K03", "REPAIRS.K04", "REPAIRS.K05"};

// Another program's lock or transaction shown in the header: the fuzzed run gives up at once, as
// the user would with Ctrl-Break, instead of waiting.
struct HeaderBusy {};

// The sound sample's REPAIRS files, made once with the data tool and kept in memory: each input
// writes them out again (copying them from disk through the system's file copy failed once under
// load, a failure of the harness, not of the engine).
std::map<std::string, std::string> sound_set(fuzzing::FuzzWorkspace& workspace) {
  std::string directory = workspace.path("sound");
  fs::create_directories(directory);
  std::istringstream in;
  std::ostringstream out, err;
  kelvano::db::run_kelvano_db({"-d", directory, "sample", "--radios", "8", "--repairs", "120", "--seed", "7"}, in,
                              out, err);
  std::map<std::string, std::string> files;
  for (const char* name : kSetFiles) {
    std::ifstream file(directory + "/" + name, std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(file), {});
  }
  return files;
}

void write_file(const std::string& path, const char* bytes, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, static_cast<std::streamsize>(size));
}

void walk(Runtime& runtime, VariableRef file, int steps) {
  for (int i = 0; i < steps && runtime.error_code == 0; ++i) op_next(runtime, file);
  runtime.error_code = 0;
  for (int i = 0; i < steps && runtime.error_code == 0; ++i) op_previous(runtime, file);
}

void exercise(DataSession& session, std::uint8_t choice) {
  Runtime& runtime = session.runtime();
  const auto& refs = session.refs(DataFile::kRepairs);
  std::string message;
  int code = session.open(DataFile::kRepairs, false, message);
  if (code != 0) {
    op_build(runtime, refs.file);
    return;
  }
  op_set(runtime, refs.file);
  walk(runtime, refs.file, 30);
  for (VariableRef key : refs.keys) {
    op_set(runtime, key);
    walk(runtime, refs.file, 12);
    op_get(runtime, refs.file, key);
  }
  std::uint32_t n = 1 + choice % 128;
  op_get(runtime, refs.file, session.record_number(n));
  if (runtime.error_code == 0) {
    session.record_buffer(DataFile::kRepairs)[3] ^= 0x01;
    session.memo_buffer()[0] = 'X';
    op_put(runtime, refs.file);
    op_get(runtime, refs.file, session.record_number(n));
    if (runtime.error_code == 0 && (choice & 0x80) != 0) op_delete(runtime, refs.file);
  }
  session.record_buffer(DataFile::kRepairs)[0] ^= 0x02;
  op_add(runtime, refs.file);
  op_set(runtime, refs.keys[0]);
  walk(runtime, refs.file, 40);
  op_build(runtime, refs.file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzWorkspace workspace;
  static const std::map<std::string, std::string> sound = sound_set(workspace);
  if (size < 2) return 0;
  const std::string run = workspace.path("run");
  std::error_code ignored;
  fs::remove_all(run, ignored);
  fs::create_directories(run);
  const char* replaced = kSetFiles[data[0] % std::size(kSetFiles)];
  for (const auto& [name, bytes] : sound) {
    if (name == replaced) {
      write_file(run + "/" + name, reinterpret_cast<const char*>(data + 2), size - 2);
    } else {
      write_file(run + "/" + name, bytes.data(), bytes.size());
    }
  }
  try {
    DataSession session(run);
    file_engine(session.runtime()).on_header_wait = [](Runtime&) { throw HeaderBusy{}; };
    try {
      exercise(session, data[1]);
    } catch (const FatalError&) {
    } catch (const HeaderBusy&) {
    }
  } catch (const FatalError&) {
    // Closing what a fatal error left open may meet the damage again.
  }
  return 0;
}

// The engine's side of the benchmark: RADIO declared as the application declares it, driven through
// the record statements exactly as the application's procedures drive them.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "bench/engine_workload.h"
#include "files/record_statements.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_records.h"
#include "tools/kelvano_db_session.h"

namespace kelvano::bench {

namespace {

using db::DataFile;
using db::DataSession;
using Clock = std::chrono::steady_clock;

// The error code that ends a read loop normally; the loops test for it before calling require,
// which would throw on it.
constexpr int kEndOfFile = 33;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Turns the error code a statement leaves in the runtime into an exception. It belongs directly
// behind the statement, before another one can change the code.
void require(qvx::Runtime& runtime, const char* what) {
  if (runtime.error_code != 0) {
    throw std::runtime_error(std::string(what) + ": error " + std::to_string(runtime.error_code) + " " +
                             db::error_text(runtime.error_code));
  }
}

// Every radio as its record buffer, shaped by the same rules the data tool's import uses.
std::vector<std::vector<std::uint8_t>> shaped_records(DataSession& session, const Workload& workload) {
  std::vector<std::vector<std::uint8_t>> records;
  records.reserve(workload.radios.size());
  for (const RadioRow& row : workload.radios) {
    // The session has one record buffer for all rows, so it is cleared to keep values of the
    // previous radio out of this one.
    db::clear_record(session, DataFile::kRadio);
    for (std::size_t f = 0; f < row.fields.size(); ++f) {
      if (auto why = db::apply_value(session, DataFile::kRadio, kRadioFile.fields[f].name, row.fields[f])) {
        throw std::runtime_error("generated radio cannot be stored: " + *why);
      }
    }
    // The bytes are copied out because the next row reuses the buffer.
    std::span<std::uint8_t> buffer = session.record_buffer(DataFile::kRadio);
    records.emplace_back(buffer.begin(), buffer.end());
  }
  return records;
}

// Writes text straight into the record buffer, blank-padded and cut to the field's length, without
// apply_value. That suits text fields only; a packed decimal would receive characters. A
// 3-character make in the 10-byte field is followed by 7 blanks.
void put_field(DataSession& session, std::size_t field, const std::string& text) {
  const FieldLayout& layout = kRadioFile.fields[field];
  std::uint8_t* at = session.record_buffer(DataFile::kRadio).data() + layout.offset;
  std::memset(at, ' ', layout.length);
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), layout.length));
}

// Returns the same session, so that opening can be nested in another call; a failure carries the
// collected complaints in the exception.
DataSession& opened(DataSession& session) {
  std::ostringstream complaints;
  if (!db::open_for_writing(session, complaints)) throw std::runtime_error(complaints.str());
  return session;
}

// The records arrive already shaped, so the measured time holds only a buffer copy, the ADD and
// its check.
double load(DataSession& session, const std::vector<std::vector<std::uint8_t>>& records) {
  qvx::Runtime& runtime = session.runtime();
  qvx::VariableRef radio = session.refs(DataFile::kRadio).file;
  std::span<std::uint8_t> buffer = session.record_buffer(DataFile::kRadio);
  Clock::time_point start = Clock::now();
  for (const std::vector<std::uint8_t>& record : records) {
    std::copy(record.begin(), record.end(), buffer.begin());
    qvx::files::op_add(runtime, radio);
    require(runtime, "ADD");
  }
  return seconds_since(start);
}

}  // namespace

Timings run_engine(const Workload& workload, const Places& places) {
  Timings t{};
  std::vector<std::vector<std::uint8_t>> records;
  {
    // The block ends the fast session before the durable one is created. The shaped records are
    // declared outside it, so both loads add identical bytes and shaping is not timed.
    DataSession fast(places.fast_directory);
    records = shaped_records(opened(fast), workload);
    t[kLoadFast] = load(fast, records);
  }
  DataSession session(places.durable_directory);
  opened(session);
  t[kLoadDurable] = load(session, records);

  qvx::Runtime& runtime = session.runtime();
  const FileRefs& refs = session.refs(DataFile::kRadio);
  Clock::time_point start = Clock::now();
  std::size_t seen = 0;
  // With the key alone, the scan starts at the beginning of the key's order, and each op_next
  // moves one record on.
  qvx::files::op_set(runtime, refs.keys[0]);
  while (true) {
    qvx::files::op_next(runtime, refs.file);
    if (runtime.error_code == kEndOfFile) break;
    require(runtime, "NEXT");
    ++seen;
  }
  t[kScanByKey] = seconds_since(start);
  // Guards the timing: a scan that ended early or returned extra records would give a meaningless
  // figure.
  if (seen != records.size()) throw std::runtime_error("the scan saw " + std::to_string(seen) + " records");

  start = Clock::now();
  for (std::uint32_t r : workload.get_records) {
    // Record numbers in the workload count from 1, the radios vector from 0. keys[1] is
    // RAD:BY_SER_NUM, so the serial number alone must be in the buffer for the GET.
    put_field(session, kSerNum, workload.radios[r - 1].fields[kSerNum]);
    qvx::files::op_get(runtime, refs.file, refs.keys[1]);
    require(runtime, "GET by serial number");
  }
  t[kGetByKey] = seconds_since(start);

  start = Clock::now();
  for (const std::string& make : workload.seek_makes) {
    put_field(session, kMake, make);
    // Passing the key a second time positions by the key field's current value in the buffer,
    // which is why the make is stored first.
    qvx::files::op_set(runtime, refs.keys[0], refs.keys[0]);
    for (std::size_t i = 0; i < kPageRows; ++i) {
      qvx::files::op_next(runtime, refs.file);
      // A page near the end of the file may be short; this leaves only the page loop and goes on
      // with the next make.
      if (runtime.error_code == kEndOfFile) break;
      require(runtime, "NEXT of a page");
    }
  }
  t[kSeekPage] = seconds_since(start);

  start = Clock::now();
  for (std::size_t i = 0; i < workload.put_records.size(); ++i) {
    // The GET makes the record current and refills the buffer, so the PUT writes back the stored
    // values with only the RAD:ASSIGNED field replaced. That field is a key component, so its key
    // has to change as well.
    qvx::files::op_get(runtime, refs.file, session.record_number(workload.put_records[i]));
    require(runtime, "GET by record number");
    put_field(session, kAssigned, workload.put_assigned[i]);
    qvx::files::op_put(runtime, refs.file);
    require(runtime, "PUT");
  }
  t[kPutKeyField] = seconds_since(start);

  start = Clock::now();
  for (std::uint32_t r : workload.delete_records) {
    qvx::files::op_get(runtime, refs.file, session.record_number(r));
    require(runtime, "GET by record number");
    qvx::files::op_delete(runtime, refs.file);
    require(runtime, "DELETE");
  }
  t[kDelete] = seconds_since(start);

  start = Clock::now();
  std::string note;
  // A code other than zero is a failure. The rebuild comes last and therefore works on the records
  // left after the deletions.
  if (int code = session.rebuild(DataFile::kRadio, note)) {
    throw std::runtime_error("BUILD: error " + std::to_string(code) + " " + db::error_text(code));
  }
  t[kBuildKeys] = seconds_since(start);
  return t;
}

}  // namespace kelvano::bench

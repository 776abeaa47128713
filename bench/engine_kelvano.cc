// The engine's side of the benchmark: RADIO declared as the application declares it, driven through
// the record statements exactly as the application's procedures drive them. Each radio is shaped
// into the record buffer just before its ADD (as a form fills it), outside the time measured.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "bench/engine_workload.h"
#include "files/records/record_statements.h"
#include "tools/kelvano_db_commands.h"
#include "tools/kelvano_db_records.h"
#include "tools/kelvano_db_session.h"

namespace kelvano::bench {

namespace {

using db::DataFile;
using db::DataSession;
using Clock = std::chrono::steady_clock;

constexpr int kEndOfFile = 33;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Has to follow the statement it checks, before another one can change the error code. The
// exception ends the block, and the child process sends its text back as the answer.
void require(qvx::Runtime& runtime, const char* what) {
  if (runtime.error_code != 0) {
    throw std::runtime_error(std::string(what) + ": error " + std::to_string(runtime.error_code) + " " +
                             db::error_text(runtime.error_code));
  }
}

// Writes the bytes straight into the record buffer. The whole field is blanked first, so a shorter
// text leaves nothing of the previous value behind; a longer one is cut at the field's length.
void put_field(DataSession& session, std::size_t field, const std::string& text) {
  const FieldLayout& layout = kRadioFile.fields[field];
  std::uint8_t* at = session.record_buffer(DataFile::kRadio).data() + layout.offset;
  std::memset(at, ' ', layout.length);
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), layout.length));
}

// A session with the files open. A session works in its directory while it lives and OPEN names
// the files from the current directory, so each one opens its files as soon as it is made, before
// the next session moves elsewhere.
class OpenedSession : public DataSession {
 public:
  explicit OpenedSession(const std::string& directory) : DataSession(directory) {
    std::ostringstream complaints;
    if (!db::open_for_writing(*this, complaints)) throw std::runtime_error(complaints.str());
  }
};

// Holds two sessions on RADIO: the fast one serves only kLoadFast, and the other operations work
// on the records that kLoadDurable put into the durable one, so that load has to run before them.
class EngineSide : public Side {
 public:
  EngineSide(const Workload& workload, const Places& places)
      : workload_(workload),
        fast_(std::make_unique<OpenedSession>(places.fast_directory)),
        durable_(places.durable_directory) {}

  // Runs the statements begin up to, but not including, end and returns the seconds they took.
  // What the indices count depends on the operation: radios, prepared random picks, or rebuilds.
  double run(Operation operation, std::size_t begin, std::size_t end) override {
    switch (operation) {
      case kLoadFast: {
        // The block that ends at the last radio must be the final one of this load, since fast_ is
        // null after it.
        double seconds = load(*fast_, begin, end);
        // Nothing reads the fast files again: their session goes, so that peak memory is that of one.
        if (end == workload_.radios.size()) fast_.reset();
        return seconds;
      }
      case kLoadDurable:
        return load(durable_, begin, end);
      case kScanByKey:
        return scan(begin, end);
      case kGetByKey:
        return timed([&] {
          for (std::size_t i = begin; i < end; ++i) {
            // Load numbers count from 1 and the radios from 0, so load number 1 is radios[0]. Only
            // the serial number is put in the buffer, as the value the GET looks up by key.
            put_field(durable_, kSerNum, workload_.radios[workload_.get_records[i] - 1].fields[kSerNum]);
            qvx::files::op_get(runtime(), refs().file, refs().keys[1]);
            require("GET by serial number");
          }
        });
      case kSeekPage:
        return timed([&] {
          for (std::size_t i = begin; i < end; ++i) {
            put_field(durable_, kMake, workload_.seek_makes[i]);
            qvx::files::op_set(runtime(), refs().keys[0], refs().keys[0]);
            for (std::size_t row = 0; row < kPageRows; ++row) {
              qvx::files::op_next(runtime(), refs().file);
              // Tested before require(), which would throw: a make near the end of the key may
              // have fewer than kPageRows records after it, and a short page is a valid result.
              if (runtime().error_code == kEndOfFile) break;
              require("NEXT of a page");
            }
          }
        });
      case kPutKeyField:
        return timed([&] {
          for (std::size_t i = begin; i < end; ++i) {
            // The record is read first so that the PUT changes the one field and writes the others
            // back as they were. This GET is part of the time measured, as it is for DELETE.
            get_record(workload_.put_records[i]);
            put_field(durable_, kAssigned, workload_.put_assigned[i]);
            qvx::files::op_put(runtime(), refs().file);
            require("PUT");
          }
        });
      case kDelete:
        return timed([&] {
          for (std::size_t i = begin; i < end; ++i) {
            get_record(workload_.delete_records[i]);
            qvx::files::op_delete(runtime(), refs().file);
            require("DELETE");
          }
        });
      case kBuildKeys:
        return timed([&] {
          std::string note;
          // Here the range counts whole rebuilds, not records; the benchmark asks for one per
          // block.
          for (std::size_t i = begin; i < end; ++i) {
            if (int code = durable_.rebuild(DataFile::kRadio, note)) {
              throw std::runtime_error("BUILD: error " + std::to_string(code) + " " + db::error_text(code));
            }
          }
        });
      case kOperationCount:
        break;
    }
    throw std::runtime_error("no such operation");
  }

 private:
  qvx::Runtime& runtime() { return durable_.runtime(); }
  const FileRefs& refs() { return durable_.refs(DataFile::kRadio); }

  // The bench:: is needed: inside the class the plain name finds this one-argument member, which
  // hides the function of the namespace.
  void require(const char* what) { bench::require(durable_.runtime(), what); }

  template <class Work>
  static double timed(Work work) {
    Clock::time_point start = Clock::now();
    work();
    return seconds_since(start);
  }

  void get_record(std::uint32_t load_number) {
    qvx::files::op_get(runtime(), refs().file, durable_.record_number(load_number));
    require("GET by record number");
  }

  // Adds up the time of the ADDs alone, starting the clock anew for each radio, so clearing the
  // buffer and converting the fields stay out of the result.
  double load(DataSession& session, std::size_t begin, std::size_t end) {
    qvx::Runtime& runtime = session.runtime();
    qvx::VariableRef radio = session.refs(DataFile::kRadio).file;
    double seconds = 0;
    for (std::size_t i = begin; i < end; ++i) {
      // Without this, values of the radio before could remain in the buffer and go into the next
      // record.
      db::clear_record(session, DataFile::kRadio);
      const RadioRow& row = workload_.radios[i];
      for (std::size_t f = 0; f < row.fields.size(); ++f) {
        if (auto why = db::apply_value(session, DataFile::kRadio, kRadioFile.fields[f].name, row.fields[f])) {
          throw std::runtime_error("generated radio cannot be stored: " + *why);
        }
      }
      Clock::time_point start = Clock::now();
      qvx::files::op_add(runtime, radio);
      seconds += seconds_since(start);
      bench::require(runtime, "ADD");
    }
    return seconds;
  }

  double scan(std::size_t begin, std::size_t end) {
    return timed([&] {
      // Only the first block sets the position; each later one goes on from where the last NEXT
      // stopped. Blocks must therefore come in ascending order without gaps, such as 0 to 200 and
      // then 200 to 400, with no other operation on the file in between.
      if (begin == 0) qvx::files::op_set(runtime(), refs().keys[0]);
      for (std::size_t i = begin; i < end; ++i) {
        qvx::files::op_next(runtime(), refs().file);
        // The end of the file is an error here, because the scan expects every loaded radio:
        // reaching it at i = 150 means that 150 records were read.
        if (runtime().error_code == kEndOfFile) throw std::runtime_error("the scan saw " + std::to_string(i) + " records");
        require("NEXT");
      }
    });
  }

  // Held by reference, so the workload must outlive this side.
  const Workload& workload_;
  // Declared before durable_ and so opened before it. The pointer lets this session be ended
  // early, while durable_ lives as long as the side.
  std::unique_ptr<OpenedSession> fast_;
  OpenedSession durable_;
};

}  // namespace

// Called in the child process after the fork, so the sessions, their open files and their working
// directory belong to that process alone.
std::unique_ptr<Side> make_engine_side(const Workload& workload, const Places& places) {
  return std::make_unique<EngineSide>(workload, places);
}

}  // namespace kelvano::bench

// The engine benchmark's workload: the radios both sides load (RADIO's ten fields as the forms would
// store them), the operations timed, and the two sides that run them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvano::bench {

// One radio: MAKE, MODEL, SER_NUM, PURCHASE, DEPT_NUM, PRICE, CHAN, ASSIGNED, STATUS, SER_BY.
struct RadioRow {
  std::array<std::string, 10> fields;
};

enum Field : std::size_t { kMake = 0, kSerNum = 2, kAssigned = 7 };

struct Workload {
  std::vector<RadioRow> radios;
  // Random picks, the same for both sides: serial numbers to GET, makes to seek to, record numbers
  // (1-based, in load order) to change and to delete, and the new assignment of each change.
  std::vector<std::uint32_t> get_records;
  std::vector<std::string> seek_makes;
  std::vector<std::uint32_t> put_records;
  std::vector<std::string> put_assigned;
  std::vector<std::uint32_t> delete_records;
};

// The radios and picks for `records` records and `operations` of each random operation.
Workload make_workload(std::uint32_t records, std::uint32_t operations, std::uint32_t seed);

// The rows of the result table, in order.
enum Operation : std::size_t {
  kLoadDurable,
  kLoadFast,
  kScanByKey,
  kGetByKey,
  kSeekPage,
  kPutKeyField,
  kDelete,
  kBuildKeys,
  kOperationCount,
};

// The directories a side works in: one on the disk measured, one where flushing costs nothing.
struct Places {
  std::string durable_directory;
  std::string fast_directory;
};

// One side of the comparison, with its files open. The statements of each operation are numbered
// from 0 (radios for the loads and the scan, picks for the random operations, rounds for BUILD);
// the runs of one operation come in order and cover its statements once.
class Side {
 public:
  virtual ~Side() = default;
  // Runs statements [begin, end) of `operation` and answers the seconds they took; a failure is
  // thrown as std::runtime_error with its reason.
  virtual double run(Operation operation, std::size_t begin, std::size_t end) = 0;
};

std::unique_ptr<Side> make_engine_side(const Workload& workload, const Places& places);
std::unique_ptr<Side> make_sqlite_side(const Workload& workload, const Places& places);

// Rows seen by a scan or a page read, checked against the workload so that no side skips work.
inline constexpr std::size_t kPageRows = 15;

}  // namespace kelvano::bench

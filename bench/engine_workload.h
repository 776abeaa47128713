// The engine benchmark's workload: the radios both sides load (RADIO's ten fields as the forms would
// store them), the operations timed, and the two sides that run them.
#pragma once

#include <array>
#include <cstdint>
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

// Seconds each operation took on one side (negative when it could not run).
using Timings = std::array<double, kOperationCount>;

// The directories a side works in: one on the disk measured, one where flushing costs nothing.
struct Places {
  std::string durable_directory;
  std::string fast_directory;
};

// Each side runs the whole workload and answers its timings; a failure is thrown as
// std::runtime_error with its reason.
Timings run_engine(const Workload& workload, const Places& places);
Timings run_sqlite(const Workload& workload, const Places& places);

// Rows seen by a scan or a page read, checked against the workload so that no side skips work.
inline constexpr std::size_t kPageRows = 15;

}  // namespace kelvano::bench

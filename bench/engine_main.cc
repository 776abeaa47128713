// engine_bench: the same RADIO workload on the file engine and on SQLite, each side in a child
// process of its own (so that each one's peak memory is its own), the two taking turns in blocks
// of statements on the same disk, so that a change of the disk's speed during the run falls on
// both. Each block goes to one of the rounds in turn; a row's ratio is the median of its rounds'
// ratios, shown with their range. During the durable load, one overwrite data sync and one append
// data sync of the disk are measured after every pair of blocks, and the durable rows are shown
// against them.
//
// Usage: engine_bench [--records N] [--operations K] [--seed S] [--rounds R] [--block B]
//                     [--dir DIRECTORY] [--fast-dir DIRECTORY]
//   N records (default 100,000) are loaded one durable statement at a time into fresh files under
//   DIRECTORY (default: the current directory; it must be on the disk to measure), and once more
//   without durability under the fast directory (default /dev/shm, where a flush costs nothing:
//   the engine forces every change to disk and has no switch to skip it). K (default 2,000) is the
//   number of each random operation; R rounds (default 20); blocks of at most B statements
//   (default 200), fewer when an operation has too few for R rounds. BUILD runs once a round.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/engine_workload.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvano::bench;

// A side running in a child process, answering one block of statements at a time.
class Child {
 public:
  Child(std::unique_ptr<Side> (*make)(const Workload&, const Places&), const Workload& workload, const Places& places) {
    int commands[2];
    int answers[2];
    if (pipe(commands) != 0 || pipe(answers) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      close(commands[1]);
      close(answers[0]);
      serve(make, workload, places, commands[0], answers[1]);
    }
    close(commands[0]);
    close(answers[1]);
    to_ = commands[1];
    from_ = answers[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Seconds the block took in the child.
  double run(Operation operation, std::size_t begin, std::size_t end) {
    std::uint64_t command[3] = {operation, begin, end};
    if (write(to_, command, sizeof command) != sizeof command) throw std::runtime_error("the side is gone");
    Answer answer{};
    if (!read_all(from_, &answer, sizeof answer)) throw std::runtime_error("the side ended without an answer");
    if (answer.seconds < 0) throw std::runtime_error(answer.message);
    return answer.seconds;
  }

  // Ends the child and answers its peak resident memory in KiB.
  long finish() {
    close(to_);
    close(from_);
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    return usage.ru_maxrss;
  }

 private:
  struct Answer {
    double seconds;
    char message[256];
  };

  static bool read_all(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = read(fd, bytes + done, size - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  [[noreturn]] static void serve(std::unique_ptr<Side> (*make)(const Workload&, const Places&), const Workload& workload,
                                 const Places& places, int commands, int answers) {
    Answer answer{};
    try {
      std::unique_ptr<Side> side = make(workload, places);
      std::uint64_t command[3];
      while (read_all(commands, command, sizeof command)) {
        answer.seconds = side->run(static_cast<Operation>(command[0]), command[1], command[2]);
        if (write(answers, &answer, sizeof answer) != sizeof answer) _exit(1);
      }
      side.reset();
      _exit(0);
    } catch (const std::exception& error) {
      answer.seconds = -1;
      std::snprintf(answer.message, sizeof answer.message, "%s", error.what());
      ssize_t ignored = write(answers, &answer, sizeof answer);
      (void)ignored;
      _exit(1);
    }
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
};

// One data sync of the disk, as a durable statement needs it: 4 KiB written over the start of a
// file that holds them already, or appended at its end, then forced to disk.
class SyncProbe {
 public:
  explicit SyncProbe(const std::string& directory) : path_(directory + "/sync-probe") {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot make " + path_);
    block_.assign(4096, 'x');
    if (pwrite(fd_, block_.data(), block_.size(), 0) != static_cast<ssize_t>(block_.size()) || fsync(fd_) != 0) {
      throw std::runtime_error("cannot write " + path_);
    }
    end_ = block_.size();
  }
  ~SyncProbe() {
    close(fd_);
    unlink(path_.c_str());
  }
  SyncProbe(const SyncProbe&) = delete;
  SyncProbe& operator=(const SyncProbe&) = delete;

  double overwrite() { return timed(0); }
  double append() {
    double seconds = timed(end_);
    end_ += block_.size();
    return seconds;
  }

 private:
  double timed(std::uint64_t offset) {
    auto start = std::chrono::steady_clock::now();
    if (pwrite(fd_, block_.data(), block_.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(block_.size()) ||
        fdatasync(fd_) != 0) {
      throw std::runtime_error("cannot write " + path_);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::string path_;
  int fd_ = -1;
  std::vector<char> block_;
  std::uint64_t end_ = 0;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// An empty directory `name` under `parent`, by its absolute path (each side moves between its
// directories).
std::string fresh_directory(const std::string& parent, const char* name) {
  fs::path path = fs::absolute(parent) / name;
  fs::remove_all(path);
  fs::create_directories(path);
  return path.string();
}

// What one row measured, round by round.
struct RowResult {
  std::vector<double> engine;   // seconds per round
  std::vector<double> sqlite;
  std::vector<std::size_t> statements;  // per round
};

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t records = 100000;
  std::uint32_t operations = 2000;
  std::uint32_t seed = 1;
  std::size_t rounds = 20;
  std::size_t block = 200;
  std::string directory = ".";
  std::string fast = "/dev/shm";
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 == argc) {
      std::fprintf(stderr, "engine_bench: %s needs a value\n", option.c_str());
      return 2;
    }
    std::string value = argv[++i];
    auto number = [&] { return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10)); };
    if (option == "--records") {
      records = number();
    } else if (option == "--operations") {
      operations = number();
    } else if (option == "--seed") {
      seed = number();
    } else if (option == "--rounds") {
      rounds = number();
    } else if (option == "--block") {
      block = number();
    } else if (option == "--dir") {
      directory = value;
    } else if (option == "--fast-dir") {
      fast = value;
    } else {
      std::fprintf(stderr, "engine_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (records == 0 || operations == 0 || rounds == 0 || block == 0) {
    std::fprintf(stderr, "engine_bench: --records, --operations, --rounds and --block must be at least 1\n");
    return 2;
  }
  // A side that stops is reported from its answer, not ended by a write into its closed pipe.
  std::signal(SIGPIPE, SIG_IGN);
  Workload workload = make_workload(records, operations, seed);
  std::string root = fresh_directory(directory, "engine-bench");
  std::string fast_root = fresh_directory(fast, "engine-bench-fast");
  Places engine_places{fresh_directory(root, "engine"), fresh_directory(fast_root, "engine")};
  Places sqlite_places{fresh_directory(root, "sqlite"), fresh_directory(fast_root, "sqlite")};
  std::printf("RADIO, %u records, %u of each random operation, seed %u, %zu rounds, blocks of up to %zu; durable files in %s\n",
              records, operations, seed, rounds, block, root.c_str());
  std::fflush(stdout);

  struct Row {
    Operation operation;
    const char* name;
    std::size_t count;
  };
  const Row rows[kOperationCount] = {
      {kLoadDurable, "load, one durable ADD/INSERT each", records},
      {kLoadFast, "load without durability", records},
      {kScanByKey, "scan in key order (make)", records},
      {kGetByKey, "GET by serial number", workload.get_records.size()},
      {kSeekPage, "seek to a make, read 15", workload.seek_makes.size()},
      {kPutKeyField, "PUT changing one key field", workload.put_records.size()},
      {kDelete, "DELETE", workload.delete_records.size()},
      {kBuildKeys, "BUILD of 5 keys / CREATE INDEX x 5", rounds},
  };
  // The loads run first, the fast one before the durable one, as each side's files need them.
  const Operation order[kOperationCount] = {kLoadFast, kLoadDurable, kScanByKey, kGetByKey,
                                            kSeekPage, kPutKeyField, kDelete,    kBuildKeys};
  std::vector<RowResult> results(kOperationCount);
  std::vector<std::vector<double>> overwrite_syncs(rounds);
  std::vector<std::vector<double>> append_syncs(rounds);
  long engine_peak = 0;
  long sqlite_peak = 0;
  try {
    Child engine(make_engine_side, workload, engine_places);
    Child sqlite(make_sqlite_side, workload, sqlite_places);
    SyncProbe probe(root);
    for (Operation operation : order) {
      const Row& row = *std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.operation == operation; });
      RowResult& result = results[operation];
      result.engine.assign(rounds, 0);
      result.sqlite.assign(rounds, 0);
      result.statements.assign(rounds, 0);
      std::size_t size = operation == kBuildKeys ? 1 : std::max<std::size_t>(1, std::min(block, row.count / rounds));
      for (std::size_t begin = 0, b = 0; begin < row.count; begin += size, ++b) {
        std::size_t end = std::min(row.count, begin + size);
        std::size_t round = b % rounds;
        // The side that goes first changes from block to block.
        if (b % 2 == 0) {
          result.engine[round] += engine.run(operation, begin, end);
          result.sqlite[round] += sqlite.run(operation, begin, end);
        } else {
          result.sqlite[round] += sqlite.run(operation, begin, end);
          result.engine[round] += engine.run(operation, begin, end);
        }
        result.statements[round] += end - begin;
        if (operation == kLoadDurable) {
          overwrite_syncs[round].push_back(probe.overwrite());
          append_syncs[round].push_back(probe.append());
        }
      }
    }
    // The SQLite side was forked holding the engine side's pipes too: it ends first, so that the
    // engine side sees the end of its commands.
    sqlite_peak = sqlite.finish();
    engine_peak = engine.finish();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "engine_bench: %s\n", error.what());
    return 1;
  }
  fs::remove_all(root);
  fs::remove_all(fast_root);

  std::printf("| %-36s | %8s | %12s | %12s | %6s | %-13s |\n", "operation", "count", "engine, each", "SQLite, each",
              "ratio", "range");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(10, '-').c_str(),
              std::string(14, '-').c_str(), std::string(14, '-').c_str(), std::string(8, '-').c_str(),
              std::string(15, '-').c_str());
  double durable_add = 0;
  for (const Row& row : rows) {
    const RowResult& result = results[row.operation];
    std::vector<double> ratios;
    std::vector<double> engine_each;
    std::vector<double> sqlite_each;
    for (std::size_t r = 0; r < rounds; ++r) {
      if (result.statements[r] == 0 || result.sqlite[r] <= 0) continue;
      ratios.push_back(result.engine[r] / result.sqlite[r]);
      engine_each.push_back(result.engine[r] * 1e6 / static_cast<double>(result.statements[r]));
      sqlite_each.push_back(result.sqlite[r] * 1e6 / static_cast<double>(result.statements[r]));
    }
    if (row.operation == kLoadDurable) durable_add = median(engine_each);
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    char range[32];
    std::snprintf(range, sizeof range, "%.2f-%.2f", *low, *high);
    std::printf("| %-36s | %8zu | %9.1f us | %9.1f us | %6.2f | %-13s |\n", row.name, row.count, median(engine_each),
                median(sqlite_each), median(ratios), range);
  }
  std::printf("| %-36s | %8s | %8ld KiB | %8ld KiB | %6.2f | %-13s |\n", "peak memory", "", engine_peak, sqlite_peak,
              static_cast<double>(engine_peak) / static_cast<double>(sqlite_peak), "");
  std::vector<double> overwrite;
  std::vector<double> append;
  for (std::size_t r = 0; r < rounds; ++r) {
    overwrite.push_back(median(overwrite_syncs[r]));
    append.push_back(median(append_syncs[r]));
  }
  double one_sync = median(overwrite) * 1e6;
  std::printf("(each: the median of the rounds' times per statement; ratio: engine / SQLite, the median of the rounds)\n");
  std::printf("one data sync of this disk in the same rounds: overwrite %.1f us, append %.1f us\n", one_sync,
              median(append) * 1e6);
  std::printf("durable ADD: %.1f us = %.2f overwrite syncs\n", durable_add, durable_add / one_sync);
  return 0;
}

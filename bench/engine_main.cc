// engine_bench: the same RADIO workload on the file engine and on SQLite in one run, each side in a
// child process of its own (so that each one's peak memory is its own), and a table of the times.
//
// Usage: engine_bench [--records N] [--operations K] [--seed S] [--dir DIRECTORY] [--fast-dir DIRECTORY]
//   N records (default 100,000) are loaded one durable statement at a time into fresh files under
//   DIRECTORY (default: the current directory; it must be on the disk to measure), and once more
//   without durability under the fast directory (default /dev/shm, where a flush costs nothing:
//   the engine forces every change to disk and has no switch to skip it). K (default 2,000) is the
//   number of each random operation.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/engine_workload.h"

namespace {

namespace fs = std::filesystem;
using kelvano::bench::Timings;

struct SideResult {
  Timings timings{};
  std::string error;
  long peak_kib = 0;
};

// Runs `side` in a child process and collects its timings and peak resident memory.
SideResult run_side(Timings (*side)(const kelvano::bench::Workload&, const kelvano::bench::Places&),
                    const kelvano::bench::Workload& workload, const kelvano::bench::Places& places) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    std::string message;
    Timings timings{};
    try {
      timings = side(workload, places);
    } catch (const std::exception& error) {
      message = error.what();
    }
    ssize_t ignored = write(pipe_ends[1], timings.data(), sizeof timings);
    ignored = write(pipe_ends[1], message.data(), message.size());
    (void)ignored;
    _exit(message.empty() ? 0 : 1);
  }
  close(pipe_ends[1]);
  SideResult result;
  std::string received;
  char chunk[4096];
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
    received.append(chunk, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  result.peak_kib = usage.ru_maxrss;
  if (received.size() < sizeof result.timings) {
    result.error = "the side ended without results";
    return result;
  }
  std::memcpy(result.timings.data(), received.data(), sizeof result.timings);
  result.error = received.substr(sizeof result.timings);
  return result;
}

std::string fresh_directory(const std::string& parent, const char* name) {
  fs::path path = fs::path(parent) / name;
  fs::remove_all(path);
  fs::create_directories(path);
  return path.string();
}

void print_row(const char* name, std::size_t count, double engine, double sqlite) {
  double per_engine = engine * 1e6 / static_cast<double>(count);
  double per_sqlite = sqlite * 1e6 / static_cast<double>(count);
  std::printf("| %-36s | %8zu | %9.3f s %9.1f us | %9.3f s %9.1f us | %6.2f |\n", name, count, engine, per_engine,
              sqlite, per_sqlite, engine / sqlite);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t records = 100000;
  std::uint32_t operations = 2000;
  std::uint32_t seed = 1;
  std::string directory = ".";
  std::string fast = "/dev/shm";
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 == argc) {
      std::fprintf(stderr, "engine_bench: %s needs a value\n", option.c_str());
      return 2;
    }
    std::string value = argv[++i];
    if (option == "--records") {
      records = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (option == "--operations") {
      operations = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (option == "--seed") {
      seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (option == "--dir") {
      directory = value;
    } else if (option == "--fast-dir") {
      fast = value;
    } else {
      std::fprintf(stderr, "engine_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (records == 0 || operations == 0) {
    std::fprintf(stderr, "engine_bench: --records and --operations must be at least 1\n");
    return 2;
  }
  kelvano::bench::Workload workload = kelvano::bench::make_workload(records, operations, seed);
  std::string root = fresh_directory(directory, "engine-bench");
  std::string fast_root = fresh_directory(fast, "engine-bench-fast");
  kelvano::bench::Places engine_places{fresh_directory(root, "engine"), fresh_directory(fast_root, "engine")};
  kelvano::bench::Places sqlite_places{fresh_directory(root, "sqlite"), fresh_directory(fast_root, "sqlite")};
  std::printf("RADIO, %u records, %u of each random operation, seed %u; durable files in %s\n", records, operations,
              seed, fs::absolute(root).c_str());
  std::fflush(stdout);
  SideResult engine = run_side(kelvano::bench::run_engine, workload, engine_places);
  SideResult sqlite = run_side(kelvano::bench::run_sqlite, workload, sqlite_places);
  fs::remove_all(root);
  fs::remove_all(fast_root);
  for (const auto& [side, result] : {std::pair{"engine", &engine}, std::pair{"SQLite", &sqlite}}) {
    if (!result->error.empty()) {
      std::fprintf(stderr, "engine_bench: %s: %s\n", side, result->error.c_str());
      return 1;
    }
  }
  using namespace kelvano::bench;
  struct Row {
    const char* name;
    std::size_t count;
  };
  const Row rows[kOperationCount] = {
      {"load, one durable ADD/INSERT each", records},
      {"load without durability", records},
      {"scan in key order (make)", records},
      {"GET by serial number", workload.get_records.size()},
      {"seek to a make, read 15", workload.seek_makes.size()},
      {"PUT changing one key field", workload.put_records.size()},
      {"DELETE", workload.delete_records.size()},
      {"BUILD of 5 keys / CREATE INDEX x 5", 1},
  };
  std::printf("| %-36s | %8s | %-23s | %-23s | %6s |\n", "operation", "count", "engine: total, each",
              "SQLite: total, each", "ratio");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(10, '-').c_str(),
              std::string(25, '-').c_str(), std::string(25, '-').c_str(), std::string(8, '-').c_str());
  for (std::size_t r = 0; r < kOperationCount; ++r)
    print_row(rows[r].name, rows[r].count, engine.timings[r], sqlite.timings[r]);
  std::printf("| %-36s | %8s | %17ld KiB     | %17ld KiB     | %6.2f |\n", "peak memory", "", engine.peak_kib,
              sqlite.peak_kib, static_cast<double>(engine.peak_kib) / static_cast<double>(sqlite.peak_kib));
  std::printf("(ratio: engine / SQLite; below 1 the engine is faster)\n");
  return 0;
}

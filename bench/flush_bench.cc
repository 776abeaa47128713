// How long it takes to force one durable change to disk: a data file and five key files, each
// with a fresh 512-byte block written, then flushed by one of three ways:
//   sequential  fdatasync of each file in turn
//   pool        fdatasync of the files side by side on the flush pool's threads
//   syncfs      one syncfs() of the whole file system
//
// Usage: flush_bench [directory [rounds [files [grow|rewrite]]]]
//   defaults: the current directory, 200 rounds, 6 files, grow (every change appends a block, as
//   ADD does; rewrite overwrites blocks inside the file, as PUT does). The directory must be on
//   the disk to measure (not a tmpfs).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/flush_pool.h"

namespace {

using qvx::platform::DosFile;
using qvx::platform::DosStatus;
using Clock = std::chrono::steady_clock;

struct Method {
  const char* name;
  std::function<DosStatus(std::vector<DosFile*>&)> flush;
};

void report(const char* name, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (double value : micros) total += value;
  auto at = [&](double fraction) { return micros[static_cast<std::size_t>(fraction * (micros.size() - 1))]; };
  std::printf("%-11s mean %8.0f us   median %8.0f us   p90 %8.0f us   max %8.0f us\n", name,
              total / micros.size(), at(0.5), at(0.9), micros.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = argc > 1 ? argv[1] : ".";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  int file_count = argc > 3 ? std::atoi(argv[3]) : 6;
  bool rewrite = argc > 4 && std::string(argv[4]) == "rewrite";
  if (rounds <= 0 || file_count <= 0) {
    std::fprintf(stderr, "usage: flush_bench [directory [rounds [files [grow|rewrite]]]]\n");
    return 2;
  }
  std::string pattern = base + "/flush-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::vector<DosFile> files(static_cast<std::size_t>(file_count));
  std::vector<DosFile*> pointers;
  for (int i = 0; i < file_count; ++i) {
    std::string name = pattern + "/FILE" + std::to_string(i) + ".DAT";
    if (!DosFile::create(name, files[static_cast<std::size_t>(i)])) {
      std::fprintf(stderr, "cannot create %s\n", name.c_str());
      return 1;
    }
    pointers.push_back(&files[static_cast<std::size_t>(i)]);
  }

  qvx::platform::FlushPool pool(file_count - 1);
  const Method methods[] = {
      {"sequential",
       [](std::vector<DosFile*>& all) {
         DosStatus result;
         for (DosFile* file : all) {
           DosStatus status = file->flush();
           if (result && !status) result = status;
         }
         return result;
       }},
      {"pool", [&](std::vector<DosFile*>& all) { return pool.flush_all(all); }},
      {"syncfs",
       [](std::vector<DosFile*>& all) {
         return syncfs(all.front()->descriptor()) == 0 ? DosStatus{} : qvx::platform::dos_status_from_errno(errno);
       }},
  };

  std::printf("%d rounds, %d files of one change each (%s), in %s\n", rounds, file_count,
              rewrite ? "rewrite" : "grow", pattern.c_str());
  char block[512];
  std::uint64_t offset = 0;
  if (rewrite) {
    std::vector<char> filler(64 * sizeof block, ' ');
    for (DosFile* file : pointers) file->write_at(0, filler.data(), filler.size());
    qvx::platform::FlushPool(0).flush_all(pointers);
  }
  // The methods take turns round by round so that a slow stretch of the disk hits them alike.
  std::vector<std::vector<double>> micros(std::size(methods));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t m = 0; m < std::size(methods); ++m) {
      std::fill(std::begin(block), std::end(block), static_cast<char>(round + m));
      for (DosFile* file : pointers) file->write_at(offset, block, sizeof block);
      offset = rewrite ? (offset + 7 * sizeof block) % (64 * sizeof block) : offset + sizeof block;
      Clock::time_point start = Clock::now();
      DosStatus status = methods[m].flush(pointers);
      micros[m].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      if (!status) {
        std::fprintf(stderr, "%s failed: DOS error %d\n", methods[m].name, status.error);
        return 1;
      }
    }
  }
  for (std::size_t m = 0; m < std::size(methods); ++m) report(methods[m].name, micros[m]);
  files.clear();
  std::filesystem::remove_all(pattern);
  return 0;
}

// Forcing several files to disk together. A durable change touches a data file and up to five key
// files; their flushes are independent, and the disk finishes them sooner side by side than one
// after the other, so a small set of threads that live as long as the pool runs them at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/dos_file.h"

namespace qvx::platform {

class FlushPool {
 public:
  // A pool whose flushes run on the calling thread and up to `helpers` more; the helper threads
  // start at the first flush that needs them and wait (using no CPU) between flushes.
  explicit FlushPool(int helpers = 5);
  FlushPool(const FlushPool&) = delete;
  FlushPool& operator=(const FlushPool&) = delete;
  ~FlushPool();

  // Forces every file's data to disk and returns when all are done; the result is the failure of
  // the first file (in the order given) that failed, else success.
  // REQUIRES: one caller at a time; every file stays open until the call returns.
  DosStatus flush_all(std::span<DosFile* const> files);

 private:
  // Flushes the files of the current batch that nobody has taken yet; returns with `lock` held.
  void take_work(std::unique_lock<std::mutex>& lock);
  void helper_main();

  const int helpers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_done_;
  std::span<DosFile* const> batch_;
  std::vector<DosStatus> results_;
  std::size_t next_ = 0;      // the next file of the batch to take
  std::size_t finished_ = 0;  // files of the batch done
  std::uint64_t batch_number_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qvx::platform

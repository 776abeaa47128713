/*
 * Spreads a batch of flushes over the calling thread and the helpers, which take indexes from a
 * shared counter. The mutex guards the batch, its counters and its results, and is released around
 * each file's flush so that the flushes overlap. A batch is over when the finished count reaches
 * its size, not when the last index is taken.
 */
#include "platform/flush_pool.h"

namespace qvx::platform {

FlushPool::FlushPool(int helpers) : helpers_(helpers < 0 ? 0 : helpers) {}

FlushPool::~FlushPool() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

DosStatus FlushPool::flush_all(std::span<DosFile* const> files) {
  if (files.size() <= 1 || helpers_ == 0) {
    DosStatus first_failure;
    for (DosFile* file : files) {
      DosStatus status = file->flush();
      if (first_failure && !status) first_failure = status;
    }
    return first_failure;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  while (threads_.size() < static_cast<std::size_t>(helpers_)) threads_.emplace_back(&FlushPool::helper_main, this);
  batch_ = files;
  results_.assign(files.size(), DosStatus{});
  next_ = 0;
  finished_ = 0;
  // Helpers wait for this number to differ from the last they saw, so one still starting when the
  // notification goes out finds the batch anyway.
  ++batch_number_;
  work_ready_.notify_all();
  take_work(lock);
  batch_done_.wait(lock, [&] { return finished_ == batch_.size(); });
  batch_ = {};
  for (const DosStatus& status : results_) {
    if (!status) return status;
  }
  return {};
}

void FlushPool::take_work(std::unique_lock<std::mutex>& lock) {
  while (next_ < batch_.size()) {
    // Taken under the lock, so no two threads flush the same file.
    std::size_t index = next_++;
    DosFile* file = batch_[index];
    lock.unlock();
    DosStatus status = file->flush();
    lock.lock();
    results_[index] = status;
    if (++finished_ == batch_.size()) batch_done_.notify_all();
  }
}

void FlushPool::helper_main() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t seen = 0;
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || batch_number_ != seen; });
    if (stopping_) return;
    seen = batch_number_;
    take_work(lock);
  }
}

}  // namespace qvx::platform

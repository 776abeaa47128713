// engine_flush_bench: the ways of forcing one durable statement's files to disk, measured on the
// files a durable ADD touches (a data file and five key files, each with a 512-byte block appended):
//   sequential  fdatasync of each file in turn
//   threads     fdatasync of the files side by side on the flush pool (the engine's way)
//   io_uring    one submission of an IORING_OP_FSYNC (data sync) per file, waiting for all
//   syncfs      one syncfs() of the file system
//
// Usage: engine_flush_bench [directory [rounds]]   (defaults: the current directory, 300 rounds)
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/flush_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFiles = 6;

// A minimal io_uring over the raw system calls: submit one data-sync per file, wait for all.
class FsyncRing {
 public:
  // Asks for 8 entries, enough for one request per file in a single batch. The kernel reports the
  // offsets of the ring fields in params, and the mapping sizes are computed from them: the start
  // of the last array plus its entries.
  FsyncRing() {
    io_uring_params params{};
    fd_ = static_cast<int>(syscall(__NR_io_uring_setup, 8, &params));
    if (fd_ < 0) throw std::runtime_error("io_uring_setup failed");
    sq_size_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    cq_size_ = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    sq_ = static_cast<char*>(
        mmap(nullptr, sq_size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQ_RING));
    cq_ = static_cast<char*>(
        mmap(nullptr, cq_size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_CQ_RING));
    sqes_ = static_cast<io_uring_sqe*>(mmap(nullptr, params.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE,
                                            MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQES));
    if (sq_ == MAP_FAILED || cq_ == MAP_FAILED || sqes_ == MAP_FAILED) throw std::runtime_error("io_uring mmap failed");
    params_ = params;
  }
  ~FsyncRing() { close(fd_); }

  // Everything passed in goes out as one batch, so there may be no more descriptors than
  // submission entries. The call returns once every request has completed, which leaves the ring
  // empty for the next round.
  void sync_all(const std::vector<int>& fds) {
    auto* tail = reinterpret_cast<std::atomic<unsigned>*>(sq_ + params_.sq_off.tail);
    auto* array = reinterpret_cast<unsigned*>(sq_ + params_.sq_off.array);
    unsigned mask = *reinterpret_cast<unsigned*>(sq_ + params_.sq_off.ring_mask);
    unsigned t = tail->load(std::memory_order_relaxed);
    for (int fd : fds) {
      // The tail counts up without being reset and the mask turns it into a slot: with 8 entries
      // the mask is 7, so tail 13 uses slot 5.
      unsigned index = t & mask;
      io_uring_sqe& sqe = sqes_[index];
      std::memset(&sqe, 0, sizeof sqe);
      sqe.opcode = IORING_OP_FSYNC;
      sqe.fd = fd;
      sqe.fsync_flags = IORING_FSYNC_DATASYNC;
      // The kernel finds requests through this index array, not by reading the entries in order,
      // so each slot is entered here as well.
      array[index] = index;
      ++t;
    }
    // The release store publishes the new tail only after the entries and indexes are written;
    // otherwise the kernel could read a slot that is half filled.
    tail->store(t, std::memory_order_release);
    auto count = static_cast<unsigned>(fds.size());
    // Submits the batch and waits for the same number of completions in a single system call.
    if (syscall(__NR_io_uring_enter, fd_, count, count, IORING_ENTER_GETEVENTS, nullptr, 0) < 0) {
      throw std::runtime_error("io_uring_enter failed");
    }
    auto* head = reinterpret_cast<std::atomic<unsigned>*>(cq_ + params_.cq_off.head);
    auto* cq_tail = reinterpret_cast<std::atomic<unsigned>*>(cq_ + params_.cq_off.tail);
    unsigned cq_mask = *reinterpret_cast<unsigned*>(cq_ + params_.cq_off.ring_mask);
    auto* cqes = reinterpret_cast<io_uring_cqe*>(cq_ + params_.cq_off.cqes);
    unsigned h = head->load(std::memory_order_relaxed);
    unsigned done = 0;
    while (done < count) {
      // Acquire makes the completion entries written before this tail visible to the loop below.
      unsigned available = cq_tail->load(std::memory_order_acquire);
      for (; h != available; ++h, ++done) {
        if (cqes[h & cq_mask].res < 0) throw std::runtime_error("fsync through io_uring failed");
      }
      // Moving the head returns the consumed completion slots to the kernel.
      head->store(h, std::memory_order_release);
      // Waits again only if completions are still due: after 4 of 6 it submits nothing and asks
      // for 2 more.
      if (done < count && syscall(__NR_io_uring_enter, fd_, 0, count - done, IORING_ENTER_GETEVENTS, nullptr, 0) < 0) {
        throw std::runtime_error("io_uring_enter failed");
      }
    }
  }

 private:
  int fd_ = -1;
  io_uring_params params_{};
  char* sq_ = nullptr;
  char* cq_ = nullptr;
  io_uring_sqe* sqes_ = nullptr;
  std::size_t sq_size_ = 0;
  std::size_t cq_size_ = 0;
};

// Sorts the samples in place and picks percentiles by position, rounding the index down. With 300
// samples the median is at index 149, the 90% value at 269 and the 99% value at 296.
void report(const char* name, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (double value : micros) total += value;
  auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  std::printf("| %-10s | %8.0f | %8.0f | %8.0f | %8.0f |\n", name, total / static_cast<double>(micros.size()), at(0.5),
              at(0.9), at(0.99));
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : ".";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 300;
  std::filesystem::path root = std::filesystem::path(directory) / "engine-flush-bench";
  // Files left from an earlier run would already have their blocks, so the directory is emptied to
  // make the writes extend new files.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::vector<qvx::platform::DosFile> files(kFiles);
  std::vector<int> fds;
  for (int f = 0; f < kFiles; ++f) {
    std::string path = (root / ("F" + std::to_string(f))).string();
    if (!qvx::platform::DosFile::create(path, files[static_cast<std::size_t>(f)])) return 1;
    // Each file is open twice: the pool works on the DosFile objects, the other methods on these
    // plain descriptors. Syncing covers the file's data whichever descriptor wrote it.
    fds.push_back(open(path.c_str(), O_RDWR));
  }
  // The addresses stay valid because the vector got its full size at construction and is not
  // resized later.
  std::vector<qvx::platform::DosFile*> pointers;
  for (auto& file : files) pointers.push_back(&file);
  qvx::platform::FlushPool pool;
  FsyncRing ring;
  struct Method {
    const char* name;
    std::function<void()> flush;
  };
  std::vector<Method> methods = {
      {"sequential",
       [&] {
         for (int fd : fds) fdatasync(fd);
       }},
      {"threads", [&] { pool.flush_all(pointers); }},
      {"io_uring", [&] { ring.sync_all(fds); }},
      {"syncfs", [&] { syncfs(fds.front()); }},
  };
  std::vector<std::vector<double>> micros(methods.size());
  // Shared by all methods and rounds, so each flush follows a write at the end of the files. The
  // new file size then has to reach the disk too, even with fdatasync. With 300 rounds and four
  // methods each file grows to 614,400 bytes.
  std::uint64_t offset = 0;
  std::vector<char> block(512, 'x');
  // Methods take turns round by round, so that a slow spell of the disk falls on all of them.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t m = 0; m < methods.size(); ++m) {
      for (int fd : fds) {
        if (pwrite(fd, block.data(), block.size(), static_cast<off_t>(offset)) != 512) return 1;
      }
      offset += 512;
      // The clock starts after the writes, so only the flush itself is measured.
      Clock::time_point start = Clock::now();
      methods[m].flush();
      micros[m].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  std::printf("%d files, a 512-byte block appended to each before every flush, %d rounds (microseconds)\n", kFiles,
              rounds);
  std::printf("| %-10s | %8s | %8s | %8s | %8s |\n", "method", "mean", "median", "90%", "99%");
  std::printf("|------------|----------|----------|----------|----------|\n");
  for (std::size_t m = 0; m < methods.size(); ++m) report(methods[m].name, micros[m]);
  for (int fd : fds) close(fd);
  std::filesystem::remove_all(root);
  return 0;
}

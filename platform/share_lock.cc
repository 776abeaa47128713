#include "platform/share_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

namespace qvx::platform {

namespace {

// Marker layout, in lock offsets from kShareMarkerBase (no data is ever stored there):
//
//   0 .. 14                       one byte per sharing class (sharing mode x access, below);
//                                 every open holds a read lock on its own class's byte
//   2^32 + class * 2^23 + pid     one byte per class and process; lets an open tell the opens of
//                                 its own process from those of others
//
// A class is share index * 3 + access index, share index 0 compatibility, 1 deny all, 2 deny
// write, 3 deny read, 4 deny none; access index 0 read, 1 write, 2 read/write.
constexpr int kClassCount = 15;
constexpr std::uint64_t kOwnerBase = kShareMarkerBase + (std::uint64_t{1} << 32);
constexpr std::uint64_t kPidSpan = std::uint64_t{1} << 23;  // above the kernel's largest pid

// How an open already there answers a new one.
enum Answer : char {
  Y = 'Y',  // both opens coexist
  N = 'N',  // the new open is refused
  C = 'C',  // refused; DOS raises its critical error first, the program sees the same refusal
  P = 'P',  // they coexist when both belong to one process, otherwise the new open is refused
};

// DOS's sharing table. Rows: the open already there; columns: the new open.
//
// Compatibility mode is the mode of programs that know nothing of sharing: such opens coexist
// with each other within one process, stand against the opens of other processes as deny-all
// does, and never coexist with an open in one of the sharing modes.
//
// DOS looks at a compatibility-mode read open of a file that has the read-only attribute as a
// deny-write read open (that is where DOS's own table says "succeeds if the file is read-only"
// in the compatibility read row and column); such an open is classed as deny write before it
// reaches this table, so those places read N here.
//
//                                compat     deny all   deny write deny read  deny none
//                                R  W  RW   R  W  RW   R  W  RW   R  W  RW   R  W  RW
constexpr Answer kShareTable[kClassCount][kClassCount] = {
    /* compat      read       */ {P, P, P,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* compat      write      */ {P, P, P,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* compat      read/write */ {P, P, P,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* deny all    read       */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* deny all    write      */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* deny all    read/write */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  N, N, N},
    /* deny write  read       */ {C, C, C,  N, N, N,  Y, N, N,  N, N, N,  Y, N, N},
    /* deny write  write      */ {C, C, C,  N, N, N,  N, N, N,  Y, N, N,  Y, N, N},
    /* deny write  read/write */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  Y, N, N},
    /* deny read   read       */ {C, C, C,  N, N, N,  N, Y, N,  N, N, N,  N, Y, N},
    /* deny read   write      */ {C, C, C,  N, N, N,  N, N, N,  N, Y, N,  N, Y, N},
    /* deny read   read/write */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  N, Y, N},
    /* deny none   read       */ {C, C, C,  N, N, N,  Y, Y, Y,  N, N, N,  Y, Y, Y},
    /* deny none   write      */ {C, C, C,  N, N, N,  N, N, N,  Y, Y, Y,  Y, Y, Y},
    /* deny none   read/write */ {C, C, C,  N, N, N,  N, N, N,  N, N, N,  Y, Y, Y},
};

constexpr DosStatus kRefused{kDosAccessDenied, kDosSharingViolation};

int share_index(ShareMode share) {
  switch (share) {
    case ShareMode::kCompatibility: return 0;
    case ShareMode::kDenyAll: return 1;
    case ShareMode::kDenyWrite: return 2;
    case ShareMode::kDenyRead: return 3;
    case ShareMode::kDenyNone: return 4;
  }
  return 0;
}

// The class an open is looked up as, after DOS's read-only rule.
int share_class(ShareMode share, AccessMode access, bool read_only_file) {
  if (share == ShareMode::kCompatibility && access == AccessMode::kRead && read_only_file) {
    share = ShareMode::kDenyWrite;
  }
  return share_index(share) * 3 + static_cast<int>(access);
}

struct flock range_lock(short type, std::uint64_t start, std::uint64_t length) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;
  return lock;
}

std::uint64_t owner_byte(int share_class_index, pid_t pid) {
  return kOwnerBase + static_cast<std::uint64_t>(share_class_index) * kPidSpan +
         static_cast<std::uint64_t>(pid) % kPidSpan;
}

// Whether an open of another process holds the class's marker.
bool class_held_by_other_process(int fd, int share_class_index, pid_t pid) {
  std::uint64_t first = kOwnerBase + static_cast<std::uint64_t>(share_class_index) * kPidSpan;
  std::uint64_t own = owner_byte(share_class_index, pid);
  return range_held_by_other_open(fd, first, own - first) ||
         range_held_by_other_open(fd, own + 1, first + kPidSpan - own - 1);
}

bool hold(int fd, std::uint64_t offset) {
  struct flock lock = range_lock(F_RDLCK, offset, 1);
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void drop(int fd, std::uint64_t offset) {
  struct flock lock = range_lock(F_UNLCK, offset, 1);
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0 && errno == EINTR) {
  }
}

bool file_is_read_only(int fd) {
  struct stat status{};
  if (fstat(fd, &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Whether an existing open of class `k` refuses the new open of class `c`.
bool refuses(int fd, int k, int c, pid_t pid) {
  switch (kShareTable[k][c]) {
    case Y: return false;
    case P: return class_held_by_other_process(fd, k, pid);
    case N:
    case C: return range_held_by_other_open(fd, kShareMarkerBase + static_cast<std::uint64_t>(k), 1);
  }
  return true;
}

// One try: take this open's markers, then step back if any open there refuses it.
DosStatus claim_once(int fd, int c, pid_t pid) {
  const std::uint64_t marker = kShareMarkerBase + static_cast<std::uint64_t>(c);
  const std::uint64_t owner = owner_byte(c, pid);
  if (!hold(fd, marker)) return dos_status_from_errno(errno);
  if (!hold(fd, owner)) {
    DosStatus status = dos_status_from_errno(errno);
    drop(fd, marker);
    return status;
  }
  for (int k = 0; k < kClassCount; ++k) {
    if (!refuses(fd, k, c, pid)) continue;
    drop(fd, owner);
    drop(fd, marker);
    return kRefused;
  }
  return {};
}

}  // namespace

bool share_allows(ShareMode first_share, AccessMode first_access, ShareMode second_share,
                  AccessMode second_access, bool same_process, bool read_only_file) {
  Answer answer = kShareTable[share_class(first_share, first_access, read_only_file)]
                             [share_class(second_share, second_access, read_only_file)];
  return answer == Y || (answer == P && same_process);
}

void pause_before_retry(int round) {
  // Seeded afresh from the clock and the process, so that racers part ways at once.
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::minstd_rand random(static_cast<std::uint32_t>(now) ^ (static_cast<std::uint32_t>(getpid()) << 16));
  const long window_ns = 100'000L << round;
  const timespec pause{0, static_cast<long>(random() % static_cast<unsigned long>(window_ns))};
  nanosleep(&pause, nullptr);
}

DosStatus claim_share(int fd, AccessMode access, ShareMode share) {
  const pid_t pid = getpid();
  const int c = share_class(share, access, file_is_read_only(fd));
  return retry_on_conflict(kRefused, [&] { return claim_once(fd, c, pid); });
}

bool range_held_by_other_open(int fd, std::uint64_t start, std::uint64_t length) {
  if (length == 0) return false;
  struct flock probe = range_lock(F_WRLCK, start, length);
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;  // cannot tell: assume the worst
  return probe.l_type != F_UNLCK;
}

bool share_in_use(int fd) { return range_held_by_other_open(fd, kShareMarkerBase, kClassCount); }

}  // namespace qvx::platform

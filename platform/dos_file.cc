#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/share_lock.h"

namespace qvx::platform {

namespace {

// errno -> DOS error number. The extended error is the same number; only the sharing refusals
// (5 with 32) and lock conflicts (33), which do not come from errno, differ. An I/O error is a
// read fault (30) or write fault (29) where the call tells which it was, else a general failure.
// Anything not listed is a general failure (31).
struct ErrnoMapping {
  int errno_value;
  int error;
  bool by_direction = false;  // EIO: refined to read fault / write fault
};

constexpr ErrnoMapping kErrnoTable[] = {
    {EINVAL, kDosInvalidFunction},
    {ENOENT, kDosFileNotFound},
    {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},
    {EPERM, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},
    {EROFS, kDosAccessDenied},
    {ETXTBSY, kDosAccessDenied},
    {EBUSY, kDosAccessDenied},
    {ENOTEMPTY, kDosAccessDenied},
    {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosInsufficientMemory},
    {EXDEV, kDosNotSameDevice},
    {ENXIO, kDosNotReady},
    {ENODEV, kDosNotReady},
    {EIO, kDosGeneralFailure, true},
    {EAGAIN, kDosLockViolation},
    {EDEADLK, kDosLockViolation},
    {ENOLCK, kDosSharingBufferExceeded},
    {ENOSPC, kDosDiskFull},
    {EDQUOT, kDosDiskFull},
    {EFBIG, kDosDiskFull},
    {EEXIST, kDosFileExists},
};

constexpr DosStatus kNotOpen{kDosInvalidHandle, kDosInvalidHandle};
constexpr DosStatus kDenied{kDosAccessDenied, kDosAccessDenied};
constexpr DosStatus kInUse{kDosAccessDenied, kDosSharingViolation};
constexpr DosStatus kLockRefused{kDosLockViolation, kDosLockViolation};

DosStatus errno_status(IoDirection direction = IoDirection::kOther) {
  return dos_status_from_errno(errno, direction);
}

std::string directory_of(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The failure of a call naming `path`: POSIX says "no such file" for a missing directory too,
// where DOS says path not found (3).
DosStatus name_status(const std::string& path) {
  if (errno != ENOENT) return errno_status();
  struct stat status{};
  if (!path.empty() && stat(directory_of(path).c_str(), &status) != 0) return {kDosPathNotFound, kDosPathNotFound};
  return {kDosFileNotFound, kDosFileNotFound};
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opening never blocks (a FIFO would): descriptors are opened non-blocking and switched back.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Whether some open of any process holds the sharing markers of the regular file `path`.
bool held_open(const std::string& path) {
  int fd = open_retrying(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return false;  // the delete or rename itself reports what is wrong
  struct stat status{};
  bool held = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && share_in_use(fd);
  ::close(fd);
  return held;
}

struct flock range(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return lock;
}

DosStatus set_lock(int fd, struct flock lock) {
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return kLockRefused;
    return errno_status();
  }
  return {};
}

}  // namespace

DosStatus dos_status_from_errno(int errno_value, IoDirection direction) {
  for (const ErrnoMapping& mapping : kErrnoTable) {
    if (mapping.errno_value != errno_value) continue;
    int error = mapping.error;
    if (mapping.by_direction && direction == IoDirection::kRead) error = kDosReadFault;
    if (mapping.by_direction && direction == IoDirection::kWrite) error = kDosWriteFault;
    return {error, error};
  }
  return {kDosGeneralFailure, kDosGeneralFailure};
}

DosFile::DosFile(DosFile&& other) noexcept { *this = std::move(other); }

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    access_ = other.access_;
    regular_ = other.regular_;
    locked_ = std::move(other.locked_);
    other.locked_.clear();
    tap_ = std::exchange(other.tap_, nullptr);
    tap_name_ = std::move(other.tap_name_);
  }
  return *this;
}

DosFile::~DosFile() { close(); }

DosStatus DosFile::adopt(int fd, AccessMode access, ShareMode share, DosFile& file) {
  struct stat status{};
  DosStatus result;
  if (fstat(fd, &status) != 0) {
    result = errno_status();
  } else if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) {
    result = kDenied;  // a directory, FIFO or socket is no DOS file
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    result = errno_status();
  } else if (S_ISREG(status.st_mode)) {
    result = claim_share(fd, access, share);
  }
  if (!result) {
    ::close(fd);
    return result;
  }
  file.close();
  file.fd_ = fd;
  file.access_ = access;
  file.regular_ = S_ISREG(status.st_mode);
  return result;
}

DosStatus DosFile::open(const std::string& path, AccessMode access, ShareMode share, DosFile& file) {
  // A write-only open is read/write underneath: the sharing markers are read locks. Reads through
  // it are still refused, as DOS refuses them.
  int fd = open_retrying(path.c_str(), (access == AccessMode::kRead ? O_RDONLY : O_RDWR) | kOpenFlags);
  if (fd < 0) return name_status(path);
  return adopt(fd, access, share, file);
}

DosStatus DosFile::create(const std::string& path, DosFile& file, ShareMode share) {
  // Truncated only once the sharing rules let this open in, so that creating over a file that
  // another program has open never destroys it.
  int fd = open_retrying(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
  if (fd < 0) return name_status(path);
  DosFile created;
  DosStatus status = adopt(fd, AccessMode::kReadWrite, share, created);
  if (status && created.regular_) status = created.truncate(0);
  if (status) file = std::move(created);
  return status;
}

DosStatus DosFile::size(std::uint64_t& bytes) const {
  bytes = 0;
  if (!is_open()) return kNotOpen;
  struct stat status{};
  if (fstat(fd_, &status) != 0) return errno_status();
  bytes = static_cast<std::uint64_t>(status.st_size);
  return {};
}

DosStatus DosFile::read_at(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done) const {
  done = 0;
  if (!is_open()) return kNotOpen;
  if (access_ == AccessMode::kWrite) return kDenied;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = regular_ ? pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done))
                         : ::read(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_status(IoDirection::kRead);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return {};
}

DosStatus DosFile::write_at(std::uint64_t offset, const void* buffer, std::size_t count) {
  if (!is_open()) return kNotOpen;
  if (access_ == AccessMode::kRead) return kDenied;
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = regular_ ? pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done))
                         : ::write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_status(IoDirection::kWrite);
    if (n == 0) return {kDosDiskFull, kDosDiskFull};
    done += static_cast<std::size_t>(n);
  }
  if (tap_ != nullptr) tap_->wrote(tap_name_, offset, buffer, count);
  return {};
}

void DosFile::set_tap(FileTap* tap, std::string name) {
  tap_ = tap;
  tap_name_ = std::move(name);
}

DosStatus DosFile::truncate(std::uint64_t bytes) {
  if (!is_open()) return kNotOpen;
  if (access_ == AccessMode::kRead) return kDenied;
  while (ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
    if (errno != EINTR) return errno_status(IoDirection::kWrite);
  }
  if (tap_ != nullptr) tap_->truncated(tap_name_, bytes);
  return {};
}

DosStatus DosFile::lock(std::uint64_t offset, std::uint64_t length) {
  if (!is_open()) return kNotOpen;
  if (length == 0) return {};
  if (offset >= kShareMarkerBase || length > kShareMarkerBase - offset) {
    return {kDosInvalidFunction, kDosInvalidFunction};
  }
  for (const LockedRange& held : locked_) {
    if (offset < held.offset + held.length && held.offset < offset + length) return kLockRefused;
  }
  // A write lock is taken or refused in one step. A read-only descriptor can only take a read
  // lock, which other read locks would not stop: it takes one and then steps back when any other
  // open holds a lock in the range (racing such takers as claims race, platform/share_lock.h).
  DosStatus status = access_ != AccessMode::kRead ? set_lock(fd_, range(F_WRLCK, offset, length))
                                                  : retry_on_conflict(kLockRefused, [&] { return read_lock_once(offset, length); });
  if (status) locked_.push_back({offset, length});
  return status;
}

DosStatus DosFile::read_lock_once(std::uint64_t offset, std::uint64_t length) {
  DosStatus status = set_lock(fd_, range(F_RDLCK, offset, length));
  if (!status) return status;
  if (!range_held_by_other_open(fd_, offset, length)) return {};
  set_lock(fd_, range(F_UNLCK, offset, length));
  return kLockRefused;
}

DosStatus DosFile::unlock(std::uint64_t offset, std::uint64_t length) {
  if (!is_open()) return kNotOpen;
  if (length == 0) return {};
  for (auto held = locked_.begin(); held != locked_.end(); ++held) {
    if (held->offset != offset || held->length != length) continue;
    DosStatus status = set_lock(fd_, range(F_UNLCK, offset, length));
    if (status) locked_.erase(held);
    return status;
  }
  return kLockRefused;
}

DosStatus DosFile::flush() {
  if (!is_open()) return kNotOpen;
  if (!regular_) return {};
  while (fdatasync(fd_) != 0) {
    if (errno != EINTR) return errno_status(IoDirection::kWrite);
  }
  if (tap_ != nullptr) tap_->flushed(tap_name_);
  return {};
}

void DosFile::close() {
  if (fd_ < 0) return;
  // Not retried on EINTR: Linux releases the descriptor whatever close() returns.
  ::close(fd_);
  fd_ = -1;
  regular_ = false;
  locked_.clear();
}

DosStatus delete_file(const std::string& path) {
  if (held_open(path)) return kInUse;
  if (unlink(path.c_str()) != 0) return name_status(path);
  return {};
}

DosStatus rename_file(const std::string& from, const std::string& to) {
  if (held_open(from)) return kInUse;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno == EEXIST) return kDenied;
  if (errno != EINVAL) return name_status(from);
  // A file system without no-replace renames: look first, then rename.
  struct stat status{};
  if (lstat(to.c_str(), &status) == 0) return kDenied;
  if (::rename(from.c_str(), to.c_str()) != 0) return name_status(from);
  return {};
}

bool file_exists(const std::string& path) {
  struct stat status{};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

DosStatus flush_directory_of(const std::string& path) {
  int fd = open_retrying(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return {kDosPathNotFound, kDosPathNotFound};
  if (fd < 0) return errno_status();
  DosStatus status;
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    status = errno_status(IoDirection::kWrite);
    break;
  }
  ::close(fd);
  return status;
}

}  // namespace qvx::platform

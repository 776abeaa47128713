// Files with DOS semantics over POSIX: an access mode and a sharing mode at open, reads and writes
// at explicit offsets, byte-range locks, flushing to disk, and DOS error numbers for every failure.
//
// Sharing modes are emulated with open-file-description locks on marker bytes far beyond any real
// data, so that a second process (or a second open in this process) is refused exactly where DOS
// would refuse it (platform/share_lock.h). Region locks are open-file-description locks too; as
// everywhere on this platform they are advisory: they stop other locks, not reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::platform {

enum class AccessMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

// In DOS's own encoding (bits 4-6 of the open mode byte).
enum class ShareMode : std::uint8_t {
  kCompatibility = 0x00,
  kDenyAll = 0x10,
  kDenyWrite = 0x20,
  kDenyRead = 0x30,
  kDenyNone = 0x40,
};

// DOS error numbers used by the runtime.
enum DosErrorNumber : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInsufficientMemory = 8,
  kDosInvalidAccess = 12,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosWriteProtect = 19,
  kDosNotReady = 21,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosLockViolation = 33,
  kDosSharingBufferExceeded = 36,
  kDosDiskFull = 39,
  kDosFileExists = 80,
};

// The outcome of a file service: `error` is what the DOS call returned in AX (0 = success),
// `extended` the extended error information (for example 32 for a sharing violation, where
// `error` is 5).
struct DosStatus {
  int error = kDosOk;
  int extended = kDosOk;
  explicit operator bool() const { return error == kDosOk; }
};

// What a failing call was doing, where DOS tells a read fault from a write fault.
enum class IoDirection : std::uint8_t { kOther, kRead, kWrite };

// Maps an errno value to the DOS error number and extended error of the same failure.
DosStatus dos_status_from_errno(int errno_value, IoDirection direction = IoDirection::kOther);

// Sees every write, truncation and flush of the files it is attached to, as the disk would see
// them; tests of crash safety attach one to rebuild what a power cut could leave behind. It is
// called on whichever thread does the service, after the service succeeded.
class FileTap {
 public:
  virtual ~FileTap() = default;
  virtual void wrote(const std::string& name, std::uint64_t offset, const void* bytes, std::size_t count) = 0;
  virtual void truncated(const std::string& name, std::uint64_t bytes) = 0;
  virtual void flushed(const std::string& name) = 0;
};

class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  // Opens an existing file. A second open that DOS's sharing rules refuse gives access denied (5)
  // with the extended error sharing violation (32); a directory, FIFO or socket gives 5. On
  // success `file` holds the new open (closing what it held); on failure it is left as it was.
  static DosStatus open(const std::string& path, AccessMode access, ShareMode share, DosFile& file);
  // Creates a file, or truncates an existing one, open for reading and writing with the given
  // sharing (compatibility mode by default, as DOS's create call). An existing file that the
  // sharing rules keep from this open is refused as by open() and left as it was.
  static DosStatus create(const std::string& path, DosFile& file,
                          ShareMode share = ShareMode::kCompatibility);

  bool is_open() const { return fd_ >= 0; }
  // True for an open character device (a printer port, /dev/null) rather than a file on disk.
  bool is_device() const { return fd_ >= 0 && !regular_; }
  // The access the file was opened with; reads of a write-only open and writes and truncation
  // of a read-only one are access denied (5), as in DOS.
  AccessMode access() const { return access_; }
  // The file's size in bytes.
  DosStatus size(std::uint64_t& bytes) const;
  // Reads up to `count` bytes at `offset`; `done` tells how many came (fewer at the end of the file).
  // A character device is read and written in sequence: the offset does not apply to it.
  DosStatus read_at(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& done) const;
  // Writes `count` bytes at `offset`; a short write is disk full (39).
  DosStatus write_at(std::uint64_t offset, const void* buffer, std::size_t count);
  // Cuts or extends the file to `bytes`.
  DosStatus truncate(std::uint64_t bytes);
  // Locks a byte range for this open, exclusively as DOS does (whatever the access): a range that
  // overlaps one held by another open, or one this open holds already, gives lock violation (33).
  // A zero-length range locks nothing; a range reaching the sharing markers is invalid (1).
  DosStatus lock(std::uint64_t offset, std::uint64_t length);
  // Unlocks a range this open locked, given exactly as it was locked; anything else gives 33.
  DosStatus unlock(std::uint64_t offset, std::uint64_t length);
  // Forces the file's data (and its size) to disk; does nothing for a character device.
  DosStatus flush();
  // Closes the file; closing a closed file does nothing.
  void close();
  // Attaches `tap` (nullptr: none) to this open under `name`; it stays with the open when moved.
  void set_tap(FileTap* tap, std::string name);
  // The POSIX descriptor, for the platform's own use (the flush bench's whole-file-system sync).
  int descriptor() const { return fd_; }

 private:
  struct LockedRange {
    std::uint64_t offset;
    std::uint64_t length;
  };

  // Takes a freshly opened descriptor into `file` once its type is right and the sharing rules
  // let it in; closes it otherwise.
  static DosStatus adopt(int fd, AccessMode access, ShareMode share, DosFile& file);
  // One try at locking a range through a read-only descriptor.
  DosStatus read_lock_once(std::uint64_t offset, std::uint64_t length);

  int fd_ = -1;
  AccessMode access_ = AccessMode::kRead;
  bool regular_ = false;  // a regular file (sharing applies), not a character device
  std::vector<LockedRange> locked_;
  FileTap* tap_ = nullptr;
  std::string tap_name_;
};

// Deletes a file by name; a file that some open (of any process) holds is refused with 5/32, as
// DOS refuses deleting an open file.
DosStatus delete_file(const std::string& path);
// Renames a file, as DOS does: a target that exists already gives access denied (5), and a file
// that some open holds is refused with 5/32. Across file systems: not same device (17).
DosStatus rename_file(const std::string& from, const std::string& to);
// True when a file (not a directory) of that name exists.
bool file_exists(const std::string& path);
// Forces the directory entry of a newly created or grown file to disk.
DosStatus flush_directory_of(const std::string& path);

}  // namespace qvx::platform

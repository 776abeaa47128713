// Files with DOS semantics: opening, reading and writing at offsets, sizes, truncation, flushing,
// names, and the DOS error numbers of failures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/flush_pool.h"

namespace qvx::platform {
namespace {

// Gives a test its own fresh directory and removes it with its contents afterwards, so tests can
// use the same file names without meeting each other's files.
class FileDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-file-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of the string, and the
    // final name can be taken only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

  // A file holding `bytes`, created through the platform.
  std::string make_file(const std::string& name, const std::string& bytes) {
    // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    DosFile file;
    EXPECT_TRUE(DosFile::create(path(name), file));
    EXPECT_TRUE(file.write_at(0, bytes.data(), bytes.size()));
    return path(name);
  }

  std::string directory_;
};

TEST(DosErrorFromErrno, MapsEveryListedErrnoToItsDosNumber) {
  struct Case {
    // Not called errno, because errno is a macro and would be expanded in the field name.
    int errno_value;
    IoDirection direction;
    int error;
  };
  // EIO is the one number here whose answer depends on the direction: read fault, write fault or
  // general failure. ENOSPC is disk full for a read as well as a write. The last three rows hold
  // the fallback: an errno without a DOS number of its own, even the unknown 0x7FFF, becomes a
  // general failure.
  const Case cases[] = {
      {ENOENT, IoDirection::kOther, kDosFileNotFound},
      {ENOTDIR, IoDirection::kOther, kDosPathNotFound},
      {ENAMETOOLONG, IoDirection::kOther, kDosPathNotFound},
      {ELOOP, IoDirection::kOther, kDosPathNotFound},
      {EMFILE, IoDirection::kOther, kDosTooManyOpenFiles},
      {ENFILE, IoDirection::kOther, kDosTooManyOpenFiles},
      {EACCES, IoDirection::kOther, kDosAccessDenied},
      {EPERM, IoDirection::kOther, kDosAccessDenied},
      {EISDIR, IoDirection::kOther, kDosAccessDenied},
      {EROFS, IoDirection::kWrite, kDosAccessDenied},
      {ETXTBSY, IoDirection::kOther, kDosAccessDenied},
      {EBUSY, IoDirection::kOther, kDosAccessDenied},
      {ENOTEMPTY, IoDirection::kOther, kDosAccessDenied},
      {EBADF, IoDirection::kRead, kDosInvalidHandle},
      {ENOMEM, IoDirection::kOther, kDosInsufficientMemory},
      {EINVAL, IoDirection::kOther, kDosInvalidFunction},
      {EXDEV, IoDirection::kOther, kDosNotSameDevice},
      {ENXIO, IoDirection::kOther, kDosNotReady},
      {ENODEV, IoDirection::kOther, kDosNotReady},
      {EIO, IoDirection::kRead, kDosReadFault},
      {EIO, IoDirection::kWrite, kDosWriteFault},
      {EIO, IoDirection::kOther, kDosGeneralFailure},
      {EAGAIN, IoDirection::kOther, kDosLockViolation},
      {EDEADLK, IoDirection::kOther, kDosLockViolation},
      {ENOLCK, IoDirection::kOther, kDosSharingBufferExceeded},
      {ENOSPC, IoDirection::kWrite, kDosDiskFull},
      {EDQUOT, IoDirection::kWrite, kDosDiskFull},
      {EFBIG, IoDirection::kWrite, kDosDiskFull},
      {EEXIST, IoDirection::kOther, kDosFileExists},
      {ENOSPC, IoDirection::kRead, kDosDiskFull},
      {EPIPE, IoDirection::kOther, kDosGeneralFailure},
      {ETIMEDOUT, IoDirection::kRead, kDosGeneralFailure},
      {0x7FFF, IoDirection::kOther, kDosGeneralFailure},
  };
  for (const Case& c : cases) {
    DosStatus status = dos_status_from_errno(c.errno_value, c.direction);
    EXPECT_EQ(status.error, c.error) << "errno " << c.errno_value;
    EXPECT_EQ(status.extended, c.error) << "errno " << c.errno_value;
    // A status converts to true on success and to false on failure, which is what lets the other
    // tests write ASSERT_TRUE around a call.
    EXPECT_FALSE(status);
  }
}

TEST_F(FileDirectory, OpenFailuresCarryDosNumbers) {
  make_file("PLAIN.DAT", "x");
  std::filesystem::create_directory(path("SUB"));
  struct Case {
    std::string path;
    AccessMode access;
    int error;
  };
  // The system reports ENOENT both for a missing file and for a missing directory on the way, yet
  // DOS has two numbers, so open has to tell NODIR/FILE.DAT from MISSING.DAT by more than errno.
  // The plain open of SUB for reading would succeed under POSIX, so that refusal cannot come from
  // errno either. An empty name counts as a missing file, not a missing path.
  const Case cases[] = {
      {path("MISSING.DAT"), AccessMode::kRead, kDosFileNotFound},
      {path("NODIR/FILE.DAT"), AccessMode::kReadWrite, kDosPathNotFound},
      {path("PLAIN.DAT/FILE.DAT"), AccessMode::kRead, kDosPathNotFound},
      {path("SUB"), AccessMode::kRead, kDosAccessDenied},
      {path("SUB"), AccessMode::kReadWrite, kDosAccessDenied},
      {"", AccessMode::kRead, kDosFileNotFound},
  };
  for (const Case& c : cases) {
    DosFile file;
    DosStatus status = DosFile::open(c.path, c.access, ShareMode::kDenyNone, file);
    EXPECT_EQ(status.error, c.error) << c.path;
    // After a failed open the output object must still be closed, so a caller cannot go on with
    // half an open file.
    EXPECT_FALSE(file.is_open()) << c.path;
  }
  // Create has to make the same distinctions as open: an existing directory is access denied, a
  // missing parent is path not found.
  DosFile created;
  EXPECT_EQ(DosFile::create(path("SUB"), created).error, kDosAccessDenied);
  EXPECT_EQ(DosFile::create(path("NODIR/NEW.DAT"), created).error, kDosPathNotFound);
}

TEST_F(FileDirectory, AFifoIsRefusedWithoutWaitingForAWriter) {
  // A plain blocking open of a FIFO for reading waits until a writer comes. No writer ever comes
  // here, so an open without a guard against that would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(path("PIPE.DAT").c_str(), 0644), 0);
  DosFile file;
  EXPECT_EQ(DosFile::open(path("PIPE.DAT"), AccessMode::kRead, ShareMode::kDenyNone, file).error, kDosAccessDenied);
  EXPECT_EQ(DosFile::open(path("PIPE.DAT"), AccessMode::kReadWrite, ShareMode::kDenyWrite, file).error,
            kDosAccessDenied);
}

TEST_F(FileDirectory, WritesAndReadsAtOffsets) {
  DosFile file;
  ASSERT_TRUE(DosFile::create(path("DATA.DAT"), file));
  ASSERT_TRUE(file.write_at(0, "HEADER", 6));
  ASSERT_TRUE(file.write_at(10, "SLOT", 4));  // leaves a hole of zero bytes
  std::uint64_t size = 0;
  ASSERT_TRUE(file.size(size));
  // The size is the end of the last write, 10 + 4 = 14, and so counts the four bytes of the hole
  // at offsets 6 to 9.
  EXPECT_EQ(size, 14u);

  char buffer[20] = {};
  std::size_t done = 0;
  ASSERT_TRUE(file.read_at(0, buffer, 14, done));
  EXPECT_EQ(done, 14u);
  // The length is given because of the zero bytes inside: built from the literal alone, the string
  // would end after HEADER.
  EXPECT_EQ(std::string(buffer, 14), std::string("HEADER\0\0\0\0SLOT", 14));

  ASSERT_TRUE(file.read_at(12, buffer, 8, done));  // across the end: what is there
  // Offset 12 plus 8 bytes would reach 20, but the file ends at 14, so two bytes come back and the
  // call still succeeds. Callers must look at the count, not just at the status.
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(std::string(buffer, 2), "OT");
  ASSERT_TRUE(file.read_at(100, buffer, 8, done));  // past the end: nothing, and no error
  EXPECT_EQ(done, 0u);
  // A request for no bytes inside the file succeeds too, with a count of zero.
  ASSERT_TRUE(file.read_at(3, buffer, 0, done));
  EXPECT_EQ(done, 0u);
}

TEST_F(FileDirectory, CreateTruncatesAnExistingFile) {
  std::string name = make_file("OLD.DAT", "previous contents");
  DosFile file;
  ASSERT_TRUE(DosFile::create(name, file));
  // Starts at 1 so that the zero checked below must have been written by the call.
  std::uint64_t size = 1;
  ASSERT_TRUE(file.size(size));
  EXPECT_EQ(size, 0u);
  // Create takes no access mode; the file it gives is open for both reading and writing.
  EXPECT_EQ(file.access(), AccessMode::kReadWrite);
  EXPECT_FALSE(file.is_device());
}

TEST_F(FileDirectory, TruncateCutsAndExtends) {
  DosFile file;
  ASSERT_TRUE(DosFile::create(path("CUT.DAT"), file));
  ASSERT_TRUE(file.write_at(0, "0123456789", 10));
  // Cutting to 4 bytes makes the read of 10 stop after 0123.
  ASSERT_TRUE(file.truncate(4));
  char buffer[10];
  std::size_t done = 0;
  ASSERT_TRUE(file.read_at(0, buffer, 10, done));
  EXPECT_EQ(std::string(buffer, done), "0123");
  // Extending to 6 adds zero bytes. The old 4 and 5 that once stood at these offsets must not come
  // back.
  ASSERT_TRUE(file.truncate(6));
  ASSERT_TRUE(file.read_at(0, buffer, 10, done));
  EXPECT_EQ(std::string(buffer, done), std::string("0123\0\0", 6));
}

TEST_F(FileDirectory, AccessModeDecidesWhatAnOpenMayDo) {
  std::string name = make_file("MODES.DAT", "abcdef");
  char buffer[6];
  std::size_t done = 0;

  DosFile reader;
  // Both opens deny nothing to others, which lets the reader stay open while the writer opens the
  // same file below.
  ASSERT_TRUE(DosFile::open(name, AccessMode::kRead, ShareMode::kDenyNone, reader));
  EXPECT_TRUE(reader.read_at(0, buffer, 6, done));
  EXPECT_EQ(reader.write_at(0, "X", 1).error, kDosAccessDenied);
  // Truncation counts as writing, so a read-only open is refused with the same number as for
  // write_at.
  EXPECT_EQ(reader.truncate(0).error, kDosAccessDenied);
  // A flush needs no write access: it succeeds on a file opened for reading only.
  EXPECT_TRUE(reader.flush());

  DosFile writer;
  ASSERT_TRUE(DosFile::open(name, AccessMode::kWrite, ShareMode::kDenyNone, writer));
  EXPECT_EQ(writer.read_at(0, buffer, 6, done).error, kDosAccessDenied);
  EXPECT_TRUE(writer.write_at(0, "X", 1));
  // A write-only open may lock as well. This lock on byte 0 is not released in the test.
  EXPECT_TRUE(writer.lock(0, 1));

  // The reader sees the X at once, with no flush between, and reads byte 0 although the writer
  // holds a lock on it.
  ASSERT_TRUE(reader.read_at(0, buffer, 6, done));
  EXPECT_EQ(std::string(buffer, done), "Xbcdef");
}

TEST_F(FileDirectory, AClosedFileIsAnInvalidHandle) {
  DosFile file;
  char buffer[1];
  // Starts at 7 to show that read_at sets the count to zero even when it fails, so a caller never
  // takes a stale count for data.
  std::size_t done = 7;
  std::uint64_t size = 7;
  EXPECT_EQ(file.read_at(0, buffer, 1, done).error, kDosInvalidHandle);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file.write_at(0, "x", 1).error, kDosInvalidHandle);
  EXPECT_EQ(file.size(size).error, kDosInvalidHandle);
  EXPECT_EQ(file.truncate(0).error, kDosInvalidHandle);
  EXPECT_EQ(file.lock(0, 1).error, kDosInvalidHandle);
  EXPECT_EQ(file.unlock(0, 1).error, kDosInvalidHandle);
  EXPECT_EQ(file.flush().error, kDosInvalidHandle);
  // Closing a file that was never opened has no effect and leaves it closed.
  file.close();
  EXPECT_FALSE(file.is_open());
}

TEST_F(FileDirectory, MovingAnOpenKeepsItsLocks) {
  std::string name = make_file("MOVE.DAT", "abc");
  DosFile first;
  ASSERT_TRUE(DosFile::open(name, AccessMode::kReadWrite, ShareMode::kDenyNone, first));
  ASSERT_TRUE(first.lock(0, 1));
  // The open and its locks pass to the new object, and the source must report itself closed
  // afterwards; the test relies on that promise when it looks at a moved-from object.
  DosFile moved(std::move(first));
  EXPECT_FALSE(first.is_open());
  // The range is still held, and a second lock on it is refused even to the object that holds it.
  // That refusal proves the lock came along with the move.
  EXPECT_EQ(moved.lock(0, 1).error, kDosLockViolation);
  EXPECT_TRUE(moved.unlock(0, 1));
  DosFile assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.is_open());
  // Locking works again because the range was unlocked before the assignment, so nothing holds it
  // now.
  EXPECT_TRUE(assigned.lock(0, 1));
}

TEST(DosFileDevices, AFullDeviceIsDiskFull) {
  DosFile full;
  // /dev/full is a Linux device that opens normally but fails each write with ENOSPC, which gives
  // a full disk without filling one.
  ASSERT_TRUE(DosFile::open("/dev/full", AccessMode::kWrite, ShareMode::kDenyNone, full));
  EXPECT_TRUE(full.is_device());
  DosStatus status = full.write_at(0, "report line\r\n", 13);
  EXPECT_EQ(status.error, kDosDiskFull);
  EXPECT_EQ(status.extended, kDosDiskFull);
  EXPECT_TRUE(full.flush());  // nothing to force for a device
}

TEST(DosFileDevices, ShortReadsAreJoinedUntilTheCountCame) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  DosFile file;
  ASSERT_TRUE(DosFile::open(slave, AccessMode::kRead, ShareMode::kDenyNone, file));
  // The terminal hands out one line per read: two reads for the eight bytes asked for.
  ASSERT_EQ(write(master, "abc\ndef\n", 8), 8);
  char buffer[8];
  std::size_t done = 0;
  // Each line is four bytes, so a read_at that stopped at the first short read would report 4. It
  // has to go on reading until the eight bytes are there.
  ASSERT_TRUE(file.read_at(0, buffer, 8, done));
  EXPECT_EQ(done, 8u);
  EXPECT_EQ(std::string(buffer, done), "abc\ndef\n");
  file.close();
  ::close(master);
}

TEST_F(FileDirectory, NamesDeleteRenameAndExist) {
  std::string name = make_file("NAME.DAT", "x");
  std::string other = make_file("OTHER.DAT", "y");
  std::filesystem::create_directory(path("SUB"));
  EXPECT_TRUE(file_exists(name));
  // A directory is no file here, although the name exists.
  EXPECT_FALSE(file_exists(path("SUB")));
  EXPECT_FALSE(file_exists(path("NONE.DAT")));

  // The POSIX rename would silently replace the target, so rename_file has to refuse an existing
  // one itself. The source must survive the refusal under its old name.
  EXPECT_EQ(rename_file(name, other).error, kDosAccessDenied);  // DOS never renames over a file
  EXPECT_TRUE(file_exists(name));
  EXPECT_EQ(rename_file(path("NONE.DAT"), path("NEW.DAT")).error, kDosFileNotFound);
  EXPECT_TRUE(rename_file(name, path("NEW.DAT")));
  EXPECT_FALSE(file_exists(name));
  EXPECT_TRUE(file_exists(path("NEW.DAT")));

  // As with open, a missing file and a missing directory give different numbers, and a directory
  // is not deleted but refused.
  EXPECT_EQ(delete_file(path("NONE.DAT")).error, kDosFileNotFound);
  EXPECT_EQ(delete_file(path("NODIR/NONE.DAT")).error, kDosPathNotFound);
  EXPECT_EQ(delete_file(path("SUB")).error, kDosAccessDenied);
  EXPECT_TRUE(delete_file(path("NEW.DAT")));
  EXPECT_FALSE(file_exists(path("NEW.DAT")));
}

TEST_F(FileDirectory, FlushesFileAndDirectory) {
  DosFile file;
  ASSERT_TRUE(DosFile::create(path("SYNC.DAT"), file));
  ASSERT_TRUE(file.write_at(0, "data", 4));
  EXPECT_TRUE(file.flush());
  // The argument is the path of the file, and its parent directory is what gets flushed. The new
  // name is an entry in that directory, which a flush of the file alone need not bring to disk.
  EXPECT_TRUE(flush_directory_of(path("SYNC.DAT")));
  EXPECT_EQ(flush_directory_of(path("NODIR/SYNC.DAT")).error, kDosPathNotFound);
  // A bare name is in the current directory.
  EXPECT_TRUE(flush_directory_of("SYNC.DAT"));
}

TEST_F(FileDirectory, FlushPoolForcesEveryFileAndTellsTheFirstFailure) {
  // Sized once and never resized, so the pointers collected in all stay valid; growing the vector
  // would move the files away from under them.
  std::vector<DosFile> files(6);
  std::vector<DosFile*> all;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_TRUE(DosFile::create(path("F" + std::to_string(i) + ".DAT"), files[i]));
    all.push_back(&files[i]);
  }
  // Runs from no helpers, where the work must still get done, to 8, which is more than the six
  // files to flush.
  for (int helpers : {0, 1, 5, 8}) {
    FlushPool pool(helpers);
    // An empty list is a success and must return at once, not wait for work that never comes.
    EXPECT_TRUE(pool.flush_all({})) << helpers;
    for (int round = 0; round < 20; ++round) {
      // Each round writes the next four bytes, from offset 0 in round 0 to offset 76 in round 19,
      // so there is fresh data to force each time.
      for (DosFile* file : all) ASSERT_TRUE(file->write_at(static_cast<std::uint64_t>(round) * 4, "abcd", 4));
      EXPECT_TRUE(pool.flush_all(all)) << helpers;
      // A second, shorter job follows directly on the first, so the pool has to count files anew
      // for each call.
      EXPECT_TRUE(pool.flush_all(std::span<DosFile* const>(all).first(1))) << helpers;
    }
    DosFile closed;
    DosFile also_closed;
    // Works on a copy, because all must still hold only open files for the last check of the loop.
    std::vector<DosFile*> with_failures = all;
    // One closed file stands third in the list and one last, with good files before and between
    // them. The call must still return, and with the error of a closed file.
    with_failures.insert(with_failures.begin() + 2, &closed);
    with_failures.push_back(&also_closed);
    DosStatus status = pool.flush_all(with_failures);
    EXPECT_EQ(status.error, kDosInvalidHandle) << helpers;
    EXPECT_TRUE(pool.flush_all(all)) << "the pool goes on after a failure, helpers " << helpers;
  }
}

}  // namespace
}  // namespace qvx::platform

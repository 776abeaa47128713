// DOS sharing modes and region locks between opens of one file, in one process and across two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/share_lock.h"

namespace qvx::platform {
namespace {

// Checks DOS sharing by writing the rule a second time, in plain conditions, and comparing
// share_allows and real opens with it for every pair of share and access modes. SharedFile
// supplies a ten-byte file for each test. ChildProcess forks a process that performs one action on
// a DosFile, reports the DosStatus through a pipe and then keeps its open until it is killed. The
// order matters: the first open must have succeeded and still be held when the second is tried.
// The last tests treat region locks the same way, between opens and between processes.
constexpr std::array<ShareMode, 5> kShares = {ShareMode::kCompatibility, ShareMode::kDenyAll, ShareMode::kDenyWrite,
                                              ShareMode::kDenyRead, ShareMode::kDenyNone};
constexpr std::array<AccessMode, 3> kAccesses = {AccessMode::kRead, AccessMode::kWrite, AccessMode::kReadWrite};

// One way of opening the file. The share mode comes first, so brace lists read {share, access},
// while DosFile::open takes access before share.
struct OpenKind {
  ShareMode share;
  AccessMode access;
};

std::string describe(OpenKind kind) {
  static const char* const share_names[] = {"compat", "deny-all", "deny-write", "deny-read", "deny-none"};
  static const char* const access_names[] = {"read", "write", "read/write"};
  // Share modes occupy bits 4 to 6 of the DOS open mode byte, so shifting by 4 gives the index:
  // deny-write is 0x20, and 0x20 >> 4 = 2. Access modes are in the low bits and index directly.
  return std::string(share_names[static_cast<int>(kind.share) >> 4]) + " " +
         access_names[static_cast<int>(kind.access)];
}

bool reads(AccessMode access) { return access != AccessMode::kWrite; }
bool writes(AccessMode access) { return access != AccessMode::kRead; }
// Deny-all counts as denying both reading and writing, so it appears in this helper and in the
// next.
bool denies_read(ShareMode share) { return share == ShareMode::kDenyAll || share == ShareMode::kDenyRead; }
bool denies_write(ShareMode share) { return share == ShareMode::kDenyAll || share == ShareMode::kDenyWrite; }

// DOS's sharing rule in words: two opens coexist when neither uses an access the other denies;
// compatibility mode opens coexist only with compatibility mode opens of the same process, except
// that reading a read-only file in compatibility mode counts as deny-write reading.
bool expected_to_coexist(OpenKind first, OpenKind second, bool same_process, bool read_only_file) {
  // Takes its argument by value, so the change of mode stays local. A compatibility open for
  // writing keeps its mode even on a read-only file.
  auto effective = [&](OpenKind kind) {
    if (kind.share == ShareMode::kCompatibility && kind.access == AccessMode::kRead && read_only_file) {
      kind.share = ShareMode::kDenyWrite;
    }
    return kind;
  };
  first = effective(first);
  second = effective(second);
  bool first_compat = first.share == ShareMode::kCompatibility;
  bool second_compat = second.share == ShareMode::kCompatibility;
  // Must come before the access checks, because compatibility mode denies nothing by name and
  // would otherwise pass them. Example: compatibility read against deny-none read is refused on a
  // writable file, but allowed on a read-only one, where the first has become deny-write.
  if (first_compat || second_compat) return first_compat && second_compat && same_process;
  // The rule runs both ways: the first open's denials against the second's access, then the
  // reverse. Deny-none write followed by deny-write read fails only in the last of the four
  // checks, since there the newcomer does the denying.
  if (reads(second.access) && denies_read(first.share)) return false;
  if (writes(second.access) && denies_write(first.share)) return false;
  if (reads(first.access) && denies_read(second.share)) return false;
  if (writes(first.access) && denies_write(second.share)) return false;
  return true;
}

// The 15 is 5 share modes times 3 access modes; adding a mode to either list means enlarging this
// array, or the fill would run past its end.
std::array<OpenKind, 15> all_kinds() {
  std::array<OpenKind, 15> kinds{};
  std::size_t i = 0;
  for (ShareMode share : kShares) {
    for (AccessMode access : kAccesses) kinds[i++] = {share, access};
  }
  return kinds;
}

class SharedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-share-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/DATA.DAT";
    // A local object, so the file is closed again when SetUp returns and a test starts with no
    // open on it.
    DosFile file;
    ASSERT_TRUE(DosFile::create(path_, file));
    // The ten bytes matter later: a refused create is checked by the size still being 10.
    ASSERT_TRUE(file.write_at(0, "0123456789", 10));
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string directory_;
  std::string path_;
};

// A second process that does something with the file, tells the result and keeps its open until
// the test lets it go.
class ChildProcess {
 public:
  // Runs `action` in the child; unless `report_at_once` is false, waits until the child has told
  // its status (else wait_for_status() does).
  explicit ChildProcess(const std::function<DosStatus(DosFile&)>& action, bool report_at_once = true) {
    int from_child[2];
    if (pipe2(from_child, O_CLOEXEC) != 0) std::abort();
    // The child starts as a copy of this process, so the action may use the test's variables, but
    // whatever it changes there stays invisible to the test. The pipe is the one way back.
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(from_child[0]);
      DosFile file;
      DosStatus status = action(file);
      int report[2] = {status.error, status.extended};
      // _exit leaves without running the destructors and exit handlers inherited from the test
      // program.
      if (write(from_child[1], report, sizeof report) != sizeof report) _exit(2);
      // Never leaving this block keeps the DosFile above alive, and with it the open and the locks
      // the test wants held.
      for (;;) pause();  // until the test ends this process
    }
    ::close(from_child[1]);
    report_ = from_child[0];
    if (report_at_once) wait_for_status();
  }

  // The status the child told (read once).
  DosStatus wait_for_status() {
    if (report_ >= 0) {
      int report[2] = {-1, -1};
      // The parent has closed its own copy of the write end, so a child that dies early gives end
      // of file here, and an abort instead of an endless wait. Eight bytes are far below the size
      // a pipe writes in one piece, so no partial report is expected.
      if (read(report_, report, sizeof report) != sizeof report) std::abort();
      ::close(report_);
      // -1 marks the report as read: later calls return the stored status, and the destructor does
      // not close the descriptor twice.
      report_ = -1;
      status_ = {report[0], report[1]};
    }
    return status_;
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    // The child never ends by itself, so without this it would outlive the test and go on holding
    // the file.
    finish();
    if (report_ >= 0) ::close(report_);
  }

  // Holds the child's answer only once it has been read; for a child made with report_at_once
  // false, call wait_for_status() first.
  DosStatus status() const { return status_; }
  // Ends the child (the kernel closes everything it had open) and waits for it.
  void finish() {
    // Makes a second call harmless. It also keeps -1 away from kill(), where it would mean every
    // process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int wait_status = 0;
    // Besides removing the zombie, this waits until the child is really gone, so its opens and
    // locks are released before the test goes on.
    waitpid(pid_, &wait_status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  DosStatus status_;
};

std::function<DosStatus(DosFile&)> opening(const std::string& path, OpenKind kind) {
  // Path and kind are captured by value because the function is used after this call has returned.
  return [path, kind](DosFile& file) { return DosFile::open(path, kind.access, kind.share, file); };
}

// A refusal has to carry both codes, access denied as the error and sharing violation as the
// extended error; any other failure, such as a missing file, does not pass as one.
void expect_answer(DosStatus status, bool coexist, const std::string& what) {
  if (coexist) {
    EXPECT_TRUE(status) << what << ": refused with " << status.error << "/" << status.extended;
  } else {
    EXPECT_EQ(status.error, kDosAccessDenied) << what;
    EXPECT_EQ(status.extended, kDosSharingViolation) << what;
  }
}

// Tests the decision alone, without files: 15 first opens x 15 second opens x 2 x 2 gives 900
// combinations.
TEST(ShareTable, AnswersAsTheSharingRuleForEveryPair) {
  for (OpenKind first : all_kinds()) {
    for (OpenKind second : all_kinds()) {
      for (bool same_process : {true, false}) {
        for (bool read_only : {true, false}) {
          EXPECT_EQ(share_allows(first.share, first.access, second.share, second.access, same_process, read_only),
                    expected_to_coexist(first, second, same_process, read_only))
              << describe(first) << " then " << describe(second) << (same_process ? " same" : " other")
              << " process" << (read_only ? ", read-only file" : "");
        }
      }
    }
  }
}

TEST_F(SharedFile, SecondOpenInOneProcessGetsTheTablesAnswer) {
  for (OpenKind first : all_kinds()) {
    // Declared inside the loop so that it closes before the next kind is tried. The same goes for
    // the inner open, which would otherwise be a third party to the following pair.
    DosFile held;
    ASSERT_TRUE(DosFile::open(path_, first.access, first.share, held)) << describe(first);
    for (OpenKind second : all_kinds()) {
      DosFile other;
      expect_answer(DosFile::open(path_, second.access, second.share, other),
                    expected_to_coexist(first, second, true, false), describe(first) + " then " + describe(second));
    }
  }
}

TEST_F(SharedFile, SecondOpenInAnotherProcessGetsTheTablesAnswer) {
  for (OpenKind first : all_kinds()) {
    // One child holds the first open through all 15 second opens and is killed at the end of the
    // round. The constructor waits for its report, so the open is in place before the first
    // attempt.
    ChildProcess child(opening(path_, first));
    ASSERT_TRUE(child.status()) << describe(first);
    for (OpenKind second : all_kinds()) {
      DosFile other;
      expect_answer(DosFile::open(path_, second.access, second.share, other),
                    expected_to_coexist(first, second, false, false),
                    describe(first) + " in another process, then " + describe(second));
    }
  }
}

TEST_F(SharedFile, TheOtherProcessSeesThisProcessesOpens) {
  DosFile held;
  ASSERT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyWrite, held));
  ChildProcess refused(opening(path_, {ShareMode::kDenyWrite, AccessMode::kReadWrite}));
  expect_answer(refused.status(), false, "deny-write read/write twice");
  // Allowed because the reader does not write, which is all the held open denies, and denies
  // nothing itself. The refused child is still running, so this also shows that a refused open
  // leaves no claim behind.
  ChildProcess reader(opening(path_, {ShareMode::kDenyNone, AccessMode::kRead}));
  expect_answer(reader.status(), true, "deny-write read/write, then deny-none read");
}

TEST_F(SharedFile, OfProcessesRacingForAnExclusiveOpenExactlyOneWins) {
  // The children wait on a pipe so that all of them try at once.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<std::unique_ptr<ChildProcess>> racers;
  constexpr int kRacers = 4;
  for (int i = 0; i < kRacers; ++i) {
    racers.push_back(std::make_unique<ChildProcess>([&](DosFile& file) {
      ::close(start[1]);
      char byte;
      // Nothing is ever written to the pipe: read returns 0 when the last write end closes, which
      // happens for all racers together.
      if (read(start[0], &byte, 1) != 0) return DosStatus{kDosGeneralFailure, kDosGeneralFailure};
      return DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyWrite, file);
    }, /*report_at_once=*/false));
  }
  ::close(start[0]);
  ::close(start[1]);  // go
  int winners = 0;
  for (auto& racer : racers) {
    // A racer that has won keeps its open while the others are asked, so a late starter cannot win
    // merely because the first had already finished.
    DosStatus status = racer->wait_for_status();
    if (status) {
      ++winners;
    } else {
      expect_answer(status, false, "a racer that lost");
    }
  }
  EXPECT_EQ(winners, 1);
}

TEST_F(SharedFile, EveryOpenAlreadyThereIsAsked) {
  DosFile writer;
  DosFile reader;
  // These two coexist because neither denies anything, which leaves two different opens for the
  // third to be measured against.
  ASSERT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyNone, writer));
  ASSERT_TRUE(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyNone, reader));
  DosFile third;
  // Deny-write against the read open alone would be fine; the read/write open refuses it.
  expect_answer(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyWrite, third), false, "deny-write read");
  writer.close();
  expect_answer(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyWrite, third), true, "after the writer left");
}

TEST_F(SharedFile, ClosingOrEndingTheProcessReleasesTheSharing) {
  {
    DosFile first;
    ASSERT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyAll, first));
    // The claim has to travel with the move. After it, neither the emptied object nor its
    // destruction may release what the new owner holds.
    DosFile moved = std::move(first);
    DosFile second;
    expect_answer(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyNone, second), false, "moved open holds");
  }
  DosFile after_close;
  // Deny-all with read/write access conflicts with any other open, so success here proves that
  // nothing from the block above is left.
  EXPECT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyAll, after_close));
  after_close.close();

  ChildProcess child(opening(path_, {ShareMode::kDenyAll, AccessMode::kRead}));
  ASSERT_TRUE(child.status());
  // The child is killed without closing its file, so the release has to come from the kernel and
  // not from a destructor.
  child.finish();
  DosFile after_exit;
  EXPECT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyAll, after_exit));
}

TEST_F(SharedFile, CompatibilityReadOfAReadOnlyFileIsSharedAcrossProcesses) {
  // Taking away write permission is what makes the file read-only in the sense of the rule; the
  // same two opens on a writable file would be refused across processes.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  ChildProcess child(opening(path_, {ShareMode::kCompatibility, AccessMode::kRead}));
  ASSERT_TRUE(child.status());
  DosFile second;
  EXPECT_TRUE(DosFile::open(path_, AccessMode::kRead, ShareMode::kCompatibility, second));
  DosFile deny_write;
  // Three opens now coexist: the two compatibility reads count as deny-write reads, and a third
  // reader that denies writing conflicts with neither.
  EXPECT_TRUE(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyWrite, deny_write));
}

TEST_F(SharedFile, CreateOverAnOpenFileIsRefusedAndKeepsItsBytes) {
  ChildProcess child(opening(path_, {ShareMode::kDenyWrite, AccessMode::kReadWrite}));
  ASSERT_TRUE(child.status());
  DosFile created;
  expect_answer(DosFile::create(path_, created), false, "create over a deny-write open");
  EXPECT_FALSE(created.is_open());
  // Creating normally empties an existing file, so the sharing check has to come before the
  // truncation; a refusal that came after it would leave 0 bytes.
  EXPECT_EQ(std::filesystem::file_size(path_), 10u);
}

TEST_F(SharedFile, DeleteAndRenameOfAnOpenFileAreRefused) {
  std::string renamed = directory_ + "/OTHER.DAT";
  {
    DosFile held;
    // The mildest kind of open, a read that denies nothing, is enough to block both operations,
    // even from the process that holds it.
    ASSERT_TRUE(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyNone, held));
    expect_answer(delete_file(path_), false, "delete while open");
    expect_answer(rename_file(path_, renamed), false, "rename while open");
    EXPECT_TRUE(file_exists(path_));
  }
  {
    ChildProcess child(opening(path_, {ShareMode::kDenyWrite, AccessMode::kReadWrite}));
    ASSERT_TRUE(child.status());
    expect_answer(delete_file(path_), false, "delete while another process has it open");
  }
  // Both holders are gone by the end of their blocks, so the same calls now succeed. That ties the
  // refusals above to the opens and not to the file.
  EXPECT_TRUE(rename_file(path_, renamed));
  EXPECT_TRUE(delete_file(renamed));
  EXPECT_FALSE(file_exists(renamed));
}

// Region locks.

std::function<DosStatus(DosFile&)> opening_and_locking(const std::string& path, AccessMode access,
                                                       std::uint64_t offset, std::uint64_t length) {
  return [=](DosFile& file) {
    DosStatus status = DosFile::open(path, access, ShareMode::kDenyNone, file);
    // The lock is tried only if the open succeeded; otherwise the open's own status is reported,
    // so a test can tell the two failures apart.
    return status ? file.lock(offset, length) : status;
  };
}

TEST_F(SharedFile, RegionLocksAreExclusiveBetweenOpens) {
  struct Case {
    AccessMode first_access;
    AccessMode second_access;
    std::uint64_t offset;
    std::uint64_t length;
    bool granted;
  };
  // The first open locks bytes 10..19.
  const Case cases[] = {
      {AccessMode::kReadWrite, AccessMode::kReadWrite, 10, 10, false},
      {AccessMode::kReadWrite, AccessMode::kReadWrite, 19, 1, false},
      {AccessMode::kReadWrite, AccessMode::kReadWrite, 0, 11, false},
      {AccessMode::kReadWrite, AccessMode::kReadWrite, 20, 5, true},
      {AccessMode::kReadWrite, AccessMode::kReadWrite, 0, 10, true},
      {AccessMode::kRead, AccessMode::kRead, 15, 1, false},
      {AccessMode::kRead, AccessMode::kReadWrite, 15, 1, false},
      {AccessMode::kReadWrite, AccessMode::kRead, 15, 1, false},
      {AccessMode::kWrite, AccessMode::kRead, 12, 2, false},
      {AccessMode::kRead, AccessMode::kRead, 30, 1, true},
  };
  // Ranges are offset and length, so 10+10 ends at byte 19: 19+1 and 0+11 each share one byte with
  // it, while 20+5 and 0+10 merely touch. The file is ten bytes long, so locks may lie past its
  // end. Opens that can only read exclude each other as well.
  for (const Case& c : cases) {
    DosFile first;
    DosFile second;
    ASSERT_TRUE(DosFile::open(path_, c.first_access, ShareMode::kDenyNone, first));
    ASSERT_TRUE(DosFile::open(path_, c.second_access, ShareMode::kDenyNone, second));
    ASSERT_TRUE(first.lock(10, 10));
    DosStatus status = second.lock(c.offset, c.length);
    if (c.granted) {
      EXPECT_TRUE(status) << c.offset << "+" << c.length;
    } else {
      EXPECT_EQ(status.error, kDosLockViolation) << c.offset << "+" << c.length;
    }
    // Has to name the same offset and length as the lock did.
    ASSERT_TRUE(first.unlock(10, 10));
    if (!c.granted) {
      // The range refused a moment ago is now free, so the conflict came from the first open's
      // lock and the failed attempt left nothing that blocks a retry.
      EXPECT_TRUE(second.lock(c.offset, c.length)) << "after the unlock";
    }
  }
}

TEST_F(SharedFile, RegionLockRulesOfOneOpen) {
  DosFile file;
  ASSERT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyWrite, file));
  ASSERT_TRUE(file.lock(0, 1));
  EXPECT_EQ(file.lock(0, 1).error, kDosLockViolation);    // already held by this open
  EXPECT_EQ(file.unlock(0, 2).error, kDosLockViolation);  // not the range that was locked
  EXPECT_EQ(file.unlock(5, 1).error, kDosLockViolation);  // never locked
  // Bytes 1 to 4 border on the locked byte 0 but stay a separate lock, which is why byte 0 can be
  // released and taken again by itself below.
  EXPECT_TRUE(file.lock(1, 4));
  EXPECT_TRUE(file.unlock(0, 1));
  EXPECT_TRUE(file.lock(0, 1));
  EXPECT_TRUE(file.lock(7, 0));    // zero length: nothing to lock
  EXPECT_TRUE(file.unlock(7, 0));
  // Covers the byte at kShareMarkerBase - 1 and the one at the base itself. A region may not reach
  // the base, so the request is refused as invalid and not as a conflict.
  EXPECT_EQ(file.lock(kShareMarkerBase - 1, 2).error, kDosInvalidFunction);
  // The end wraps in 64 bits: 0xFFFFFFFF + 0xFFFFFFFFFFFFFFFF gives 0xFFFFFFFE, which looks like a
  // small, valid end. A limit check on the plain sum would let it through.
  EXPECT_EQ(file.lock(std::uint64_t{0xFFFFFFFF}, ~std::uint64_t{0}).error, kDosInvalidFunction);
  // The largest offset and length that fit in 32 bits end at 0x1FFFFFFFE, and such a request must
  // still be granted.
  EXPECT_TRUE(file.lock(std::uint64_t{0xFFFFFFFF}, std::uint64_t{0xFFFFFFFF}));
}

TEST_F(SharedFile, RegionLocksHoldAcrossProcesses) {
  {
    ChildProcess child(opening_and_locking(path_, AccessMode::kReadWrite, 0, 1));
    ASSERT_TRUE(child.status());
    DosFile file;
    ASSERT_TRUE(DosFile::open(path_, AccessMode::kReadWrite, ShareMode::kDenyNone, file));
    // Both opens are deny-none, so opening succeeds and the refusal can only come from the child's
    // lock on byte 0.
    EXPECT_EQ(file.lock(0, 1).error, kDosLockViolation);
    EXPECT_TRUE(file.lock(1, 1));
    ChildProcess second_child(opening_and_locking(path_, AccessMode::kRead, 1, 1));
    // The opposite direction: byte 1 is held by this process, and the child's open succeeds but
    // its lock does not.
    EXPECT_EQ(second_child.status().error, kDosLockViolation);
    child.finish();
    // The same open that was refused before the child ended now gets the byte, with no need to
    // reopen the file.
    EXPECT_TRUE(file.lock(0, 1)) << "the ended process's lock is gone";
  }
  ChildProcess reader(opening_and_locking(path_, AccessMode::kRead, 4, 4));
  ASSERT_TRUE(reader.status());
  DosFile other_reader;
  ASSERT_TRUE(DosFile::open(path_, AccessMode::kRead, ShareMode::kDenyNone, other_reader));
  // Byte 6 lies inside the child's range 4 to 7. Neither side can write, yet the lock is still
  // exclusive across processes.
  EXPECT_EQ(other_reader.lock(6, 1).error, kDosLockViolation);
}

}  // namespace
}  // namespace qvx::platform

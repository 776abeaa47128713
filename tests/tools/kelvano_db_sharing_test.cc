// The data tool beside other programs: readers (check, dump, export) share the files with each
// other and are refused, in words naming the file and the program, while a program has the files
// open for writing; a writer, and a report, are refused the same way while others hold them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_file.h"
#include "tool_directory.h"

namespace kelvano::db {
namespace {

using qvx::platform::AccessMode;
using qvx::platform::DosFile;
using qvx::platform::ShareMode;

class SharingTest : public ::testing::Test, public ToolDirectory {
 protected:
  void SetUp() override { make_sample(4, 6); }
  void TearDown() override {
    if (holder_ > 0) {
      kill(holder_, SIGKILL);
      waitpid(holder_, nullptr, 0);
    }
  }
  // Another process that holds `name` open as the program holds its data files (for reading and
  // writing, denying writes) until the test ends.
  void held_by_another_program(const std::string& name) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder_ = fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      DosFile file;
      bool opened = static_cast<bool>(DosFile::open(path(name), AccessMode::kReadWrite, ShareMode::kDenyWrite, file));
      char answer = opened ? 'y' : 'n';
      if (write(ready[1], &answer, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(answer, 'y');
  }
  std::string refusal(const std::string& name) {
    return "kelvano-db: " + name + ": another program has the file open: tools_tests (process " +
           std::to_string(holder_) + "); try again when it has closed it\n";
  }

  pid_t holder_ = 0;
};

TEST_F(SharingTest, ReadersAreRefusedInWordsWhileAProgramWrites) {
  held_by_another_program("RADIO.DAT");
  auto before = all_files();
  for (const std::vector<std::string>& reader : {std::vector<std::string>{"export", "radio"},
                                                 std::vector<std::string>{"dump", "radio"},
                                                 std::vector<std::string>{"check"}}) {
    ToolRun run_ = run(reader);
    EXPECT_EQ(run_.code, 3) << reader[0];
    EXPECT_EQ(run_.err, refusal("RADIO.DAT")) << reader[0];
  }
  ToolRun rebuild = run({"rebuild"});
  EXPECT_EQ(rebuild.code, 3);
  EXPECT_EQ(rebuild.err, refusal("RADIO.DAT"));
  EXPECT_EQ(all_files(), before);
  // The other file set is free.
  EXPECT_EQ(run({"export", "repairs"}).code, 0);
}

// The report opens the files as the program does, which holds them for itself while it runs: a
// report beside it is refused in the same words, and prints once the program has ended.
TEST_F(SharingTest, AReportBesideTheProgramIsRefusedInWords) {
  held_by_another_program("REPAIRS.DAT");
  auto before = all_files();
  ToolRun refused = run({"report", "repairs", "--output", path("OUT.PRN")});
  EXPECT_EQ(refused.code, 3);
  EXPECT_EQ(refused.err, "kelvano-db: report: " + refusal("REPAIRS.DAT").substr(std::string("kelvano-db: ").size()));
  EXPECT_EQ(all_files(), before);
  kill(holder_, SIGKILL);
  waitpid(holder_, nullptr, 0);
  holder_ = 0;
  ToolRun printed = run({"report", "repairs"});
  EXPECT_EQ(printed.code, 0) << printed.err;
  EXPECT_NE(printed.out.find("List of All Radio Repairs"), std::string::npos);
}

TEST_F(SharingTest, ReadersShareTheFilesAndAWriterIsRefusedMeanwhile) {
  // A reader holding the files as the tool's readers hold them.
  DosFile reader;
  ASSERT_TRUE(DosFile::open(path("RADIO.DAT"), AccessMode::kRead, ShareMode::kDenyWrite, reader));
  std::string first = run({"export", "radio"}).out;
  for (int i = 0; i < 3; ++i) {
    ToolRun exported = run({"export", "radio"});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, first);
  }
  EXPECT_EQ(run({"check"}).code, 0);
  EXPECT_EQ(run({"dump", "radio"}).code, 0);
  auto before = all_files();
  ToolRun batch = run({"batch"}, "add radio MAKE=New SER_NUM=N1\n");
  EXPECT_EQ(batch.code, 3);
  EXPECT_EQ(batch.err, "kelvano-db: RADIO.DAT: another program has the file open; try again when it has closed it\n");
  EXPECT_EQ(all_files(), before);
  reader.close();
  EXPECT_EQ(run({"batch"}, "add radio MAKE=New SER_NUM=N1\n").code, 0);
}

}  // namespace
}  // namespace kelvano::db

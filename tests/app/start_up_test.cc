// Start-up on real files: the data files created in an empty directory, key files rebuilt when
// missing or left damaged by a rebuild cut short, and the stops when a file cannot be opened or
// created (read-only, shared with another copy of the program, a directory that cannot be written).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "files/engine/file_engine.h"
#include "platform/headless.h"
#include "tests/app/program_harness.h"

namespace kelvano {
namespace {

using testing::PcKey;

const char* const kAllFiles[] = {"RADIO.DAT",   "RADIO.K01",   "RADIO.K02",   "RADIO.K03",   "RADIO.K04",
                                 "RADIO.K05",   "REPAIRS.DAT", "REPAIRS.K01", "REPAIRS.K02", "REPAIRS.K03",
                                 "REPAIRS.K04", "REPAIRS.K05", "REPAIRS.MEM"};

class StartUpTest : public testing::ProgramTest {
 protected:
  // The data tool's sample data: `radios` radios and 40 repairs.
  void sample(int radios) {
    const ToolRun run = db({"sample", "--radios", std::to_string(radios), "--repairs", "40"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
  }
  // The files' check by the data tool passes.
  void expect_files_sound() {
    const ToolRun run = db({"check"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
  }
  // The contents of every data, key and memo file.
  std::map<std::string, std::string> all_bytes() {
    std::map<std::string, std::string> bytes;
    for (const char* name : kAllFiles) bytes[name] = file_bytes(name);
    return bytes;
  }
  // Row 25 of the screen (text and attributes) at each step of a key rebuild, and the key files
  // rebuilt.
  void watch_rebuilds() {
    settings.set_up_engines = [this](qvx::Runtime& runtime) {
      qvx::files::file_engine(runtime).on_build_progress = [this](const std::string& path, std::uint32_t,
                                                                  std::uint32_t) {
        rebuilt.insert(std::filesystem::path(path).filename());
        bottom_rows.insert(qvx::platform::screen_row_text(screen, 24));
        for (int column = 0; column < 80; ++column) bottom_attributes.insert(screen.at(24, column).attribute);
      };
    };
  }

  std::set<std::string> rebuilt;
  std::set<std::string> bottom_rows;
  std::set<std::uint8_t> bottom_attributes;
};

TEST_F(StartUpTest, AnEmptyDirectoryGetsEveryFileAtItsSizeAndTheMainMenuComesUp) {
  keys.press(PcKey::kEnter).snapshot("menu").press(PcKey::kEsc, testing::kModCtrl).press(PcKey::kEsc, testing::kModCtrl);
  EXPECT_EQ(run(), 0);
  EXPECT_NE(row_text("menu", 5).find("Main Menu"), std::string::npos);
  const std::map<std::string, std::uintmax_t> sizes = {
      {"RADIO.DAT", 485},    {"REPAIRS.DAT", 458},  {"REPAIRS.MEM", 6},    {"RADIO.K01", 1024},
      {"RADIO.K02", 1024},   {"RADIO.K03", 1024},   {"RADIO.K04", 1024},   {"RADIO.K05", 1024},
      {"REPAIRS.K01", 1024}, {"REPAIRS.K02", 1024}, {"REPAIRS.K03", 1024}, {"REPAIRS.K04", 1024},
      {"REPAIRS.K05", 1024}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(std::filesystem::file_size(directory.file(name)), size) << name;
  EXPECT_EQ(directory.names().size(), sizes.size());
  expect_files_sound();
}

TEST_F(StartUpTest, AMissingKeyFileRebuildsEveryKeyOfItsFileUnderTheMessageInReverseVideo) {
  sample(300);
  std::filesystem::remove(directory.file("RADIO.K03"));
  watch_rebuilds();
  keys.snapshot("title").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rebuilt, (std::set<std::string>{"RADIO.K01", "RADIO.K02", "RADIO.K03", "RADIO.K04", "RADIO.K05"}));
  ASSERT_EQ(bottom_rows.size(), 1u);
  EXPECT_EQ(*bottom_rows.begin(), std::string(25, ' ') + "REBUILDING KEY FILES FOR RADIO" + std::string(25, ' '));
  EXPECT_EQ(bottom_attributes, std::set<std::uint8_t>{0x70});
  expect_files_sound();
  // The row is blanked after the rebuild, and the title comes up.
  EXPECT_NE(row_text("title", 8).find("RADIO  VANTOR"), std::string::npos);
}

TEST_F(StartUpTest, AKeyFileLeftByARebuildCutShortIsRebuiltAtTheNextStart) {
  sample(600);
  std::filesystem::remove(directory.file("RADIO.K01"));
  // The first start is killed in the middle of the rebuild of the third key file.
  settings.set_up_engines = [](qvx::Runtime& runtime) {
    qvx::files::file_engine(runtime).on_build_progress = [](const std::string& path, std::uint32_t read,
                                                            std::uint32_t slots) {
      if (std::filesystem::path(path).filename() == "RADIO.K03" && read < slots) _exit(9);
    };
  };
  EXPECT_EQ(run_in_child([this] { return run(); }), 254);
  settings.set_up_engines = {};
  watch_rebuilds();
  keys.press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rebuilt.size(), 5u);
  expect_files_sound();
}

// Key files that OPEN refuses as invalid (38) or as not matching the program's key (27), as a
// rebuild cut short or a file copied over another leave them, and a data file shorter than its header
// says (cut by a disk or a copy): the start rebuilds the keys, the data file's slots recounted and a
// partial slot cut off, as the data tool's rebuild does.
struct DamagedRadioFile {
  const char* name;
  const char* fault;  // as the data tool's check reports it
  std::function<void(const qvx::testing::ScratchDirectory&)> damage;
};

class DamagedRadioFileTest : public StartUpTest, public ::testing::WithParamInterface<DamagedRadioFile> {};

TEST_P(DamagedRadioFileTest, IsRebuiltAtStartUnderTheMessage) {
  sample(300);
  GetParam().damage(directory);
  const ToolRun check = db({"check"});
  const std::string report = check.out + check.err;
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(report.find(GetParam().fault), std::string::npos) << report;
  watch_rebuilds();
  keys.snapshot("title").press(PcKey::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rebuilt, (std::set<std::string>{"RADIO.K01", "RADIO.K02", "RADIO.K03", "RADIO.K04", "RADIO.K05"}));
  EXPECT_EQ(bottom_rows, (std::set<std::string>{std::string(25, ' ') + "REBUILDING KEY FILES FOR RADIO" +
                                                std::string(25, ' ')}));
  EXPECT_NE(row_text("title", 8).find("RADIO  VANTOR"), std::string::npos);
  expect_files_sound();
}

INSTANTIATE_TEST_SUITE_P(
    StartUpTest, DamagedRadioFileTest,
    ::testing::Values(
        DamagedRadioFile{"CutToItsHeaderBlock", "RADIO.K02: key file header is damaged (error 38)",
                       [](const qvx::testing::ScratchDirectory& directory) {
                         std::filesystem::resize_file(directory.file("RADIO.K02"), 1024);
                       }},
        DamagedRadioFile{"CutInsideItsHeader", "RADIO.K04: key file header is damaged (error 38)",
                       [](const qvx::testing::ScratchDirectory& directory) {
                         std::filesystem::resize_file(directory.file("RADIO.K04"), 20);
                       }},
        DamagedRadioFile{"AnotherKeysFile", "RADIO.K01: entry length does not match the key (error 27)",
                       [](const qvx::testing::ScratchDirectory& directory) {
                         std::filesystem::copy_file(directory.file("RADIO.K02"), directory.file("RADIO.K01"),
                                                    std::filesystem::copy_options::overwrite_existing);
                       }},
        DamagedRadioFile{"DataFileCutInsideASlot", "RADIO.DAT: header counts 300 slots, the file holds 150 whole slots",
                         [](const qvx::testing::ScratchDirectory& directory) {
                           std::filesystem::resize_file(directory.file("RADIO.DAT"), 485 + 150 * 98 + 40);
                         }},
        DamagedRadioFile{"SlotCountBeyondTheFile", "RADIO.DAT: header counts 556 slots, the file holds 300 whole slots",
                         [](const qvx::testing::ScratchDirectory& directory) {
                           std::fstream file(directory.file("RADIO.DAT"), std::ios::in | std::ios::out | std::ios::binary);
                           file.seekp(6);
                           file.put(2);  // the slot count's second byte: 300 + 256
                         }}),
    [](const ::testing::TestParamInfo<DamagedRadioFile>& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, AReadOnlyDataFileStopsTheStartAgainEachTimeTheUserGoesOn) {
  sample(10);
  for (const char* name : kAllFiles) chmod(directory.file(name).c_str(), 0444);
  const std::map<std::string, std::string> before = all_bytes();
  keys.snapshot("stop").press(PcKey::kEnter).snapshot("again").press(PcKey::kEsc);
  EXPECT_EQ(run_as_user(), 0);
  // The stop window shows the first 46 characters of its quoted reason.
  const std::string reason = std::string("'Cannot Open RADIO - Error: FILE OPENED READ-ONLY'").substr(0, 46);
  for (const char* shown : {"stop", "again"}) EXPECT_NE(row_text(shown, 13).find(reason), std::string::npos) << shown;
  EXPECT_EQ(all_bytes(), before);
  EXPECT_FALSE(std::filesystem::exists(directory.file("QUORVEX.DMP")));
}

TEST_F(StartUpTest, ASecondCopyOnTheSameFilesStopsWithTheSharingErrorAndChangesNothing) {
  sample(10);
  testing::ProgramRun second;
  std::map<std::string, std::string> before;
  int second_code = -1;
  program.stand_in(Proc::TITLE, [&](Kit&) {
    before = all_bytes();
    second.keys.snapshot("stop").press(PcKey::kEsc);
    second_code = second.run();
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(second_code, 0);
  const std::string text = qvx::platform::screen_dump(snapshot_of(second, "stop"));
  EXPECT_NE(text.find("Cannot Open RADIO - Error: "), std::string::npos) << text;
  EXPECT_EQ(all_bytes(), before);
  EXPECT_FALSE(std::filesystem::exists(directory.file("QUORVEX.DMP")));
}

TEST_F(StartUpTest, ADirectoryThatCannotBeWrittenStopsWithCannotOpenAndNoFatalError) {
  keys.snapshot("stop").press(PcKey::kEnter).snapshot("again").press(PcKey::kEsc);
  EXPECT_EQ(run_as_user({}, 0555), 0);
  for (const char* shown : {"stop", "again"}) {
    const std::string text = screen_text(shown);
    EXPECT_NE(text.find("Cannot Open RADIO - Error: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Program Halt"), std::string::npos) << text;
  }
  EXPECT_TRUE(directory.names().empty());
}

}  // namespace
}  // namespace kelvano

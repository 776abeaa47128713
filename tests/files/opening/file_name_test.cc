/*
 * Checks how a declared file name becomes a path and how extensions are made and replaced. A table
 * of declared names goes through build_file_name with /data as the default directory, and each
 * result carries both a code and a path. The remaining tests cover the path left by a failed
 * check, the numbering of key file extensions, and replacing an extension within a full path.
 */
#include "files/opening/file_name.h"

#include <gtest/gtest.h>

namespace qvx::files {
namespace {

struct NameCase {
  const char* declared;
  const char* path;  // relative to /data
  int code;
};

class BuildFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BuildFileName, ChecksAndExpands) {
  const NameCase& c = GetParam();
  BuiltFileName built = build_file_name(c.declared, "/data");
  EXPECT_EQ(built.code, c.code) << c.declared;
  // A reserved extension still yields the expanded path beside its code, so only the invalid names
  // skip this comparison.
  if (c.code != kInvalidFilename) {
    EXPECT_EQ(built.path, std::string(c.path)) << c.declared;
  }
}

// A name without an extension gets .DAT, and trailing blanks are dropped. Reserved extensions are
// recognised in either letter case. A path from a drive root loses its drive and is not put under
// /data. RADIOFILE fails with nine letters and RADIO.DATA with a four-letter extension.
INSTANTIATE_TEST_SUITE_P(
    Names, BuildFileName,
    ::testing::Values(NameCase{"RADIO", "/data/RADIO.DAT", 0}, NameCase{"RADIO.DAT   ", "/data/RADIO.DAT", 0},
                      NameCase{"RADIO.K01", "/data/RADIO.K01", kInvalidFileExtension},
                      NameCase{"RADIO.I09", "/data/RADIO.I09", kInvalidFileExtension},
                      NameCase{"RADIO.k05", "/data/RADIO.k05", kInvalidFileExtension},
                      NameCase{"RADIO.K10", "/data/RADIO.K10", 0}, NameCase{"RADIO.K0A", "/data/RADIO.K0A", 0},
                      NameCase{"RADIO.K00", "/data/RADIO.K00", 0},
                      NameCase{"RADIO.MEM", "/data/RADIO.MEM", kInvalidFileExtension},
                      NameCase{"RADIO.M00", "/data/RADIO.M00", kInvalidFileExtension},
                      NameCase{"RADIO.log", "/data/RADIO.log", kInvalidFileExtension},
                      NameCase{"RADIO.T00", "/data/RADIO.T00", kInvalidFileExtension},
                      NameCase{"RADIO.TXT", "/data/RADIO.TXT", 0},
                      NameCase{"SUB\\RADIO", "/data/SUB/RADIO.DAT", 0},
                      NameCase{"C:\\DB\\RADIO.DAT", "/DB/RADIO.DAT", 0},
                      NameCase{"../OLD/R@DIO#1", "/data/../OLD/R@DIO#1.DAT", 0},
                      NameCase{"A.B.C", "", kInvalidFilename}, NameCase{"RADIOFILE", "", kInvalidFilename},
                      NameCase{"RADIO.DATA", "", kInvalidFilename}, NameCase{"RA DIO", "", kInvalidFilename},
                      NameCase{"RADIO*", "", kInvalidFilename}, NameCase{"SUB\\\\RADIO", "", kInvalidFilename},
                      NameCase{"SUB\\", "", kInvalidFilename}, NameCase{"", "", kInvalidFilename},
                      NameCase{".DAT", "", kInvalidFilename}));

// The extension has already been added when the check fails, but the directory has not.
TEST(FileName, FailedCheckReturnsTheNameAsBuilt) {
  BuiltFileName built = build_file_name("TOOLONGNAME", "/data");
  EXPECT_EQ(built.code, kInvalidFilename);
  EXPECT_EQ(built.path, "TOOLONGNAME.DAT");
}

// Two base-36 digits: 35 is the last one-digit number, 0Z, and 36 carries over to 10. The flag
// changes K to I.
TEST(FileName, KeyFileExtensionsCountInBase36) {
  EXPECT_EQ(key_file_extension(1, false), ".K01");
  EXPECT_EQ(key_file_extension(10, false), ".K0A");
  EXPECT_EQ(key_file_extension(35, false), ".K0Z");
  EXPECT_EQ(key_file_extension(36, false), ".K10");
  EXPECT_EQ(key_file_extension(2, true), ".I02");
}

// The dot in v1.2 belongs to a directory, so a name without its own extension has the new one
// appended.
TEST(FileName, ExtensionIsReplacedInTheLastComponentOnly) {
  EXPECT_EQ(with_extension("/data/v1.2/RADIO.DAT", ".K01"), "/data/v1.2/RADIO.K01");
  EXPECT_EQ(with_extension("/data/v1.2/RADIO", ".MEM"), "/data/v1.2/RADIO.MEM");
}

}  // namespace
}  // namespace qvx::files

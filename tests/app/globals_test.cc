// The main module's global blocks: the program directory as the runtime reads it, the order of the
// blocks, and the names by which procedures reach the files' fields and keys.
#include "app/program/globals.h"

#include <gtest/gtest.h>

#include "app/program/kelvano_program.h"
#include "core/calls/decl_kind.h"
#include "core/calls/program_directory.h"
#include "core/values/little_endian.h"
#include "platform/headless.h"

namespace kelvano {
namespace {

class GlobalsTest : public ::testing::Test {
 protected:
  GlobalsTest() { program.set_up(runtime); }

  KelvanoProgram program;
  qvx::platform::HeadlessHost host;
  qvx::Runtime runtime{host.platform()};
};

TEST_F(GlobalsTest, TheDirectoryComesFirstWithItsCountAndEveryProcedureInItsModuleFile) {
  const qvx::DeclarationBlock& block = *program.main_module().declarations;
  ASSERT_EQ(block.bytes[0], qvx::DK_PROGRAM);
  EXPECT_EQ(qvx::read_i16(&block.bytes[1]), program.globals().entry(Proc::KELVANO));
  const std::uint16_t directory = qvx::record_offset(qvx::read_i16(&block.bytes[3]));
  ASSERT_EQ(block.bytes[directory], qvx::DK_DIRECTORY);
  EXPECT_EQ(qvx::read_u16(&block.bytes[directory + 1u]), 69);
  // The walk of the directory: one DK_MODULE record per module file, then its procedures.
  std::size_t at = directory + 3u;
  std::size_t procedure = 0;
  for (std::size_t file = 0; file < kModuleFileCount; ++file) {
    ASSERT_EQ(block.bytes[at], qvx::DK_MODULE) << "module file " << file;
    const int count = block.bytes[at + 1];
    EXPECT_EQ(count, file == 0 ? 2 : 1);
    at += 8;
    for (int i = 0; i < count; ++i, ++procedure, at += 8) {
      ASSERT_EQ(block.bytes[at], qvx::DK_PROCEDURE);
      const qvx::ProcedureEntry entry = qvx::read_procedure_entry(runtime, qvx::make_variable_ref(static_cast<std::uint16_t>(at), true));
      EXPECT_EQ(entry.name, kProcedureNames[procedure].name);
      EXPECT_EQ(entry.module_number, procedure);
      EXPECT_EQ(&qvx::procedure_module(runtime, entry), &program.module(kProcedureNames[procedure].proc));
    }
  }
  EXPECT_EQ(procedure, kProcedureCount);
  // The files' declarations follow the directory at once.
  EXPECT_EQ(qvx::record_offset(program.globals().files.date_picture), at + 0u);
}

TEST_F(GlobalsTest, FieldAndKeyNamesIndexTheFilesLayouts) {
  EXPECT_EQ(kRadioFile.fields[RAD_SER_NUM].name, "RAD:SER_NUM");
  EXPECT_EQ(kRadioFile.fields[RAD_SER_BY].name, "RAD:SER_BY");
  EXPECT_EQ(kRadioFile.keys[RAD_BY_ASSIGNED].name, "RAD:BY_ASSIGNED");
  EXPECT_EQ(kRepairsFile.fields[REP_CHECK_NUM].name, "REP:CHECK_NUM");
  EXPECT_EQ(kRepairsFile.fields[REP_WARANTY].name, "REP:WARANTY");
  EXPECT_EQ(kRepairsFile.keys[REP_DEPT_NUM_KEY].name, "REP:DEPT_NUM_KEY");
}

}  // namespace
}  // namespace kelvano

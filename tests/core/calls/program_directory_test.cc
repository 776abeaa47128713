/*
 * Checks the bytes of the program directory that the call fixture writes into the global block,
 * and read_procedure_entry, which turns one of its records into a ProcedureEntry. The directory
 * runs without gaps: the program record at 0, the directory record at 5, the module at 8 and four
 * procedures of 8 bytes from 16. Records refer to one another by number with bit 15 set, so 0x8008
 * means the module.
 */
#include "core/calls/program_directory.h"

#include <gtest/gtest.h>

#include "core/calls/decl_kind.h"
#include "core/values/little_endian.h"
#include "tests/core/call_test_support.h"

namespace qvx {
namespace {

class ProgramDirectoryTest : public testing::CallTest {};

TEST_F(ProgramDirectoryTest, RecordsAndTheirData) {
  const std::vector<std::uint8_t>& block = global_declarations.bytes;
  // DK_PROGRAM: the main procedure and the DK_DIRECTORY record right after it.
  ASSERT_GE(block.size(), 5u + 3u + 8u * 5u);
  EXPECT_EQ(block[0], DK_PROGRAM);
  EXPECT_EQ(read_i16(block.data() + 1), entries[0]);
  EXPECT_EQ(read_u16(block.data() + 3), 0x8005);
  EXPECT_EQ(block[5], DK_DIRECTORY);
  EXPECT_EQ(read_u16(block.data() + 6), 5);
  // DK_MODULE with its file record.
  const std::uint8_t* module = block.data() + 8;
  EXPECT_EQ(module[0], DK_MODULE);
  EXPECT_EQ(module[1], 4);
  EXPECT_EQ(module[2], 0);
  EXPECT_EQ(read_u16(module + 6), 0xFFFF);
  const std::uint32_t file_offset = read_data_offset(module + 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(global_data.at(file_offset))), "KELVAN01.PRO");
  EXPECT_EQ(global_data.bytes[file_offset + 16], 0);
  // The procedures follow, each ProcedureRecord right after the one before.
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* procedure = block.data() + 16 + 8 * i;
    EXPECT_EQ(make_variable_ref(static_cast<std::uint16_t>(16 + 8 * i), true), entries[i]);
    EXPECT_EQ(procedure[0], DK_PROCEDURE);
    EXPECT_EQ(read_u16(procedure + 1), 0xFFFF);
    EXPECT_EQ(read_u16(procedure + 6), 0x8008);
    const std::uint32_t offset = read_data_offset(procedure + 3);
    // The file record's data end with byte 16, so the procedures' data start 17 further on, 32
    // bytes apart: for i = 2 at file_offset + 81.
    EXPECT_EQ(offset, file_offset + 17 + 32 * static_cast<std::uint32_t>(i));
    const ProcedureEntry entry = read_procedure_entry(runtime, entries[i]);
    EXPECT_EQ(entry.name, "PROC" + std::to_string(i + 1));
    EXPECT_EQ(entry.module_number, static_cast<std::uint32_t>(i));
    EXPECT_FALSE(entry.binary_module);
    EXPECT_FALSE(entry.function);
    EXPECT_EQ(entry.module_record, static_cast<VariableRef>(0x8008));
  }
}

TEST_F(ProgramDirectoryTest, ProcedureHeaderLayout) {
  testing::TestModule& callee = procedure(1, 2);
  const VariableRef a = callee.builder.parameter();
  const VariableRef b = callee.builder.long_variable();
  set_parameters(1, {a, b});
  const std::vector<std::uint8_t>& block = callee.declarations.bytes;
  EXPECT_EQ(block[0], DK_PROC_HEADER);
  EXPECT_EQ(read_i16(block.data() + 1), entries[1]);
  EXPECT_EQ(block[3], 2);
  // Seven fixed bytes and two for each parameter's number: 7 + 2 * 2 = 11.
  EXPECT_EQ(declaration_record_length(block.data()), 11u);
  EXPECT_EQ(read_i16(block.data() + 7), a);
  EXPECT_EQ(read_i16(block.data() + 9), b);
  EXPECT_LT(read_data_offset(block.data() + 4), callee.data.bytes.size());
  testing::TestModule& none = procedure(2, 0);
  // Without parameters there are no passed flags, and three 0xFF bytes stand in the offset's
  // place.
  EXPECT_EQ(none.declarations.bytes[4], 0xFF);
  EXPECT_EQ(none.declarations.bytes[5], 0xFF);
  EXPECT_EQ(none.declarations.bytes[6], 0xFF);
}

TEST_F(ProgramDirectoryTest, DamagedDirectoryEntriesAreFatal) {
  // Number 5 has no bit 15 and 0x8008 is a module, so neither leads to a procedure.
  EXPECT_EQ(fatal([&] { read_procedure_entry(runtime, 5); }).first, 20);
  EXPECT_EQ(fatal([&] { read_procedure_entry(runtime, static_cast<VariableRef>(0x8008)); }).first, 20);
  // Byte 3 of the first procedure's record starts its data offset, which now points far past the
  // end of the global data.
  write_data_offset(global_declarations.record(16 + 3), 0xFFFFF0);
  EXPECT_EQ(fatal([&] { read_procedure_entry(runtime, entries[0]); }).first, 20);
}

}  // namespace
}  // namespace qvx

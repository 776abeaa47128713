/*
 * Checks how the current context, the pair of declaration and data blocks that local numbers refer
 * to, is saved, switched and restored. resolve_reference saves it, moves on to the blocks where a
 * by-reference argument lives and returns the argument's number there; pop_context must then bring
 * the former blocks back. The fixture's pass helper fills a parameter's slot by hand, in place of
 * a real call.
 */
#include "core/calls/module_context.h"

#include <gtest/gtest.h>

#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class ModuleContextTest : public testing::ValueTest {
 protected:
  // Points the DK_PARAMETER `parameter` at `record` of the given blocks.
  void pass(VariableRef parameter, std::uint8_t* record, DeclarationBlock* declarations, DataBlock* data) {
    ParameterSlot slot;
    slot.holder = kSlotDeclaration;
    // A raw address into the block's bytes: a record appended later may move them, so pass comes
    // after all declarations of that block.
    slot.declaration = record;
    slot.data = data->bytes.data();
    slot.declaration_block = declarations;
    slot.data_block = data;
    set_parameter_slot(locate_record(runtime, parameter), slot);
  }
};

TEST_F(ModuleContextTest, PushAndPopRestoreTheCurrentContext) {
  DeclarationBlock other_declarations;
  DataBlock other_data;
  push_context(runtime);
  runtime.contexts.current = {&other_declarations, &other_data};
  push_context(runtime);
  // Blanked so that the pop has to fetch the pair from the saved entry.
  runtime.contexts.current = {};
  pop_context(runtime);
  EXPECT_EQ(runtime.contexts.current.declarations, &other_declarations);
  EXPECT_EQ(runtime.contexts.current.data, &other_data);
  pop_context(runtime);
  EXPECT_EQ(runtime.contexts.current.declarations, &local_declarations);
  EXPECT_EQ(fatal_code([&] { pop_context(runtime); }), 1006);

  for (int i = 0; i < 4; ++i) push_context(runtime);
  clear_contexts_to_bottom(runtime);
  EXPECT_EQ(runtime.contexts.saved.count(), 1u);
}

TEST_F(ModuleContextTest, ResolveReferenceLeavesPlainNumbersAndPushesTheContext) {
  std::array<std::uint8_t, 15> screen{};
  VariableRef own = local.append_record(DK_SCREEN, screen);
  EXPECT_EQ(resolve_reference(runtime, own), own);
  EXPECT_EQ(resolve_reference(runtime, kNoVariable), kNoVariable);
  // Both calls saved a context although they changed nothing, so a caller can pop after either
  // without asking.
  EXPECT_EQ(runtime.contexts.saved.count(), 2u);
  pop_context(runtime);
  pop_context(runtime);
}

TEST_F(ModuleContextTest, ResolveReferenceSwitchesToTheArgumentsBlocks) {
  // A data file declared in the global block, passed by reference.
  global.byte_constant(0);
  std::array<std::uint8_t, 11> file{};
  VariableRef data_file = global.append_record(DK_FILE, file);
  // A screen of another module, passed by reference.
  DeclarationBlock caller_declarations;
  DataBlock caller_data;
  DeclarationBuilder caller(caller_declarations, caller_data, false);
  // Two fillers of two bytes put the screen at offset 4, so that a result of 0 could not pass for
  // it.
  caller.byte_constant(0);
  caller.byte_constant(0);
  std::array<std::uint8_t, 15> screen{};
  VariableRef caller_screen = caller.append_record(DK_SCREEN, screen);

  VariableRef file_parameter = local.parameter(DK_FILE);
  VariableRef screen_parameter = local.parameter(DK_SCREEN);
  VariableRef missing = local.parameter();
  // The slot names the caller's blocks, yet the record lies in the global one. The checks below
  // require the global blocks, so the record's address decides.
  pass(file_parameter, global.record(data_file), &caller_declarations, &caller_data);
  pass(screen_parameter, caller.record(caller_screen), &caller_declarations, &caller_data);

  VariableRef resolved = resolve_reference(runtime, file_parameter);
  EXPECT_EQ(runtime.contexts.current.declarations, &global_declarations);
  EXPECT_EQ(runtime.contexts.current.data, &global_data);
  // Offsets alone are compared, leaving open whether the result carries bit 15.
  EXPECT_EQ(record_offset(resolved), record_offset(data_file));
  EXPECT_EQ(locate_record(runtime, resolved).record, global.record(data_file));
  pop_context(runtime);
  EXPECT_EQ(runtime.contexts.current.declarations, &local_declarations);

  resolved = resolve_reference(runtime, screen_parameter);
  EXPECT_EQ(runtime.contexts.current.declarations, &caller_declarations);
  EXPECT_EQ(resolved, caller_screen);
  pop_context(runtime);

  EXPECT_EQ(fatal_code([&] { resolve_reference(runtime, missing); }), kParameterNotPassed);
}

TEST_F(ModuleContextTest, DeclarationAddressesBackToNumbers) {
  VariableRef own = local.long_constant(1);
  global.byte_constant(0);
  VariableRef shared = global.long_constant(2);
  EXPECT_EQ(variable_ref_of(runtime, local.record(own)), own);
  EXPECT_EQ(variable_ref_of(runtime, global.record(shared)), shared);
  std::uint8_t elsewhere = 0;
  EXPECT_EQ(variable_ref_of(runtime, &elsewhere), kNoVariable);
}

}  // namespace
}  // namespace qvx

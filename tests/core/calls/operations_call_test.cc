/*
 * Runs whole calls through op_call and op_return, then op_stop and the restart, on small modules
 * whose code is a lambda. A test creates a module with procedure, declares variables in its
 * builder, names the parameters with set_parameters, supplies the body with code and starts it
 * with call. The bodies capture the test's variables by reference, so they can report what the
 * callee saw. Parameters made with parameter() reach the caller's variable, while others receive a
 * converted copy. Afterwards the tests look at the caller's variables, the value stacks and the
 * call frames.
 */
#include "core/calls/operations_call.h"

#include <gtest/gtest.h>

#include "core/errors/error_table.h"
#include "core/operations/operations_arithmetic.h"
#include "core/operations/operations_assign.h"
#include "core/values/conversion.h"
#include "core/values/little_endian.h"
#include "tests/core/call_test_support.h"

namespace qvx {
namespace {

using testing::TestModule;

class OperationsCallTest : public testing::CallTest {
 protected:
  // The passed flag of parameter `index` of procedure `m`.
  std::uint8_t passed_flag(int m, int index) {
    // The header keeps the flags' data offset at byte 4. There is one byte per parameter, and
    // index counts from 1, so index 2 reads the second byte.
    const std::uint32_t offset = read_data_offset(modules[m]->declarations.record(4));
    return modules[m]->data.bytes[offset + static_cast<std::size_t>(index - 1)];
  }
};

TEST_F(OperationsCallTest, ByReferenceParametersReachTheCallersVariable) {
  TestModule& callee = procedure(1, 2);
  const VariableRef count = callee.builder.parameter();
  const VariableRef name = callee.builder.parameter();
  set_parameters(1, {count, name});
  code(1, [&](Runtime& r) {
    op_assign_short(r, 42, count);
    op_assign(r, callee.builder.string_constant("CHANGED"), name);
    op_return(r, 0, kNoVariable);
  });
  const VariableRef caller_count = local.long_variable();
  const VariableRef caller_name = local.string_variable(10);
  const VariableRef global_name = global.string_variable(4);
  call(1, {caller_count, caller_name});
  EXPECT_EQ(value_as_long(runtime, caller_count), 42);
  EXPECT_EQ(text_of(caller_name), "CHANGED   ");
  // Binds the same parameters anew. The name now leads to a global of four characters, so CHANGED
  // is cut to CHAN where the ten-character variable got three spaces added.
  call(1, {caller_count, global_name});
  EXPECT_EQ(text_of(global_name), "CHAN");
  EXPECT_EQ(runtime.contexts.current.declarations, &local_declarations);
  EXPECT_TRUE(runtime.calls.frames.empty());
  EXPECT_EQ(passed_flag(1, 1), 1);
  EXPECT_EQ(passed_flag(1, 2), 1);
}

TEST_F(OperationsCallTest, ValueParametersReceiveConvertedCopies) {
  TestModule& callee = procedure(1, 2);
  const VariableRef number = callee.builder.short_variable();
  const VariableRef text = callee.builder.string_variable(3);
  set_parameters(1, {number, text});
  std::int32_t seen_number = 0;
  std::string seen_text;
  code(1, [&](Runtime& r) {
    seen_number = value_as_long(r, number);
    seen_text = text_of(text);
    // Overwrites the callee's copy; that caller_text still reads the same afterwards shows that
    // nothing flows back.
    op_assign_short(r, 0, number);
    op_return(r, 0, kNoVariable);
  });
  const VariableRef caller_text = local.string_variable(6, "  12.9");
  // The text becomes a short, without its blanks and its fraction, and the long becomes the text
  // 123456, cut to three characters.
  call(1, {caller_text, local.long_constant(123456)});
  EXPECT_EQ(seen_number, 12);
  EXPECT_EQ(seen_text, "123");
  EXPECT_EQ(text_of(caller_text), "  12.9");
}

TEST_F(OperationsCallTest, OmittedArgumentsAreNotPassed) {
  TestModule& callee = procedure(1, 3);
  const VariableRef first = callee.builder.long_variable();
  const VariableRef second = callee.builder.string_variable(4);
  const VariableRef third = callee.builder.parameter();
  set_parameters(1, {first, second, third});
  std::int32_t seen_first = -1;
  std::string seen_second;
  code(1, [&](Runtime& r) {
    seen_first = value_as_long(r, first);
    seen_second = text_of(second);
    op_return(r, 0, kNoVariable);
  });
  op_assign_short(runtime, 9, local.long_variable());
  callee.builder.data(callee.builder.data_offset_of(first))[0] = 77;  // something left from before
  // Two arguments fewer than defined are accepted. The missing value parameter is cleared to four
  // spaces, and both missing ones get a flag of 0.
  call(1, {local.long_constant(5)});
  EXPECT_EQ(seen_first, 5);
  EXPECT_EQ(seen_second, "    ");
  EXPECT_EQ(passed_flag(1, 1), 1);
  EXPECT_EQ(passed_flag(1, 2), 0);
  EXPECT_EQ(passed_flag(1, 3), 0);
  // kNoVariable marks a gap in the list. The variable still held 5 from the call before, so the 0
  // shows that it is cleared.
  call(1, {kNoVariable, local.string_constant("AB")});
  EXPECT_EQ(seen_first, 0);
  EXPECT_EQ(seen_second, "AB  ");
  EXPECT_EQ(passed_flag(1, 1), 0);
  // Using the omitted by-reference parameter is error 25.
  code(1, [&](Runtime& r) {
    op_assign_short(r, 1, third);
    op_return(r, 0, kNoVariable);
  });
  EXPECT_EQ(fatal([&] { call(1, {}); }).first, kErrorParameterNotPassed);
}

TEST_F(OperationsCallTest, ConstantsPassedByReferenceAreModifiableCopiesOnTheStacks) {
  TestModule& callee = procedure(1, 3);
  const VariableRef text = callee.builder.parameter();
  const VariableRef number = callee.builder.parameter();
  const VariableRef real = callee.builder.parameter();
  set_parameters(1, {text, number, real});
  std::string seen_text;
  std::int32_t seen_number = 0;
  double seen_real = 0;
  std::size_t strings_during = 0;
  code(1, [&](Runtime& r) {
    // The copy keeps the length of the constant: XYZ is filled up to the five characters of ABCDE.
    op_assign(r, callee.builder.string_constant("XYZ"), text);
    seen_text = text_of(text);
    op_increment(r, number);
    seen_number = value_as_long(r, number);
    seen_real = value_as_real(r, real);
    strings_during = r.stacks.strings.count();
    const CallFrame& frame = r.calls.frames.back();
    // The frame counts what this call put on each stack; the short constant 7 went to the longs.
    // The return has to take off that many and no more.
    EXPECT_EQ(frame.stacked_strings, 1);
    EXPECT_EQ(frame.stacked_longs, 1);
    EXPECT_EQ(frame.stacked_reals, 1);
    op_return(r, 0, kNoVariable);
  });
  const VariableRef constant = local.string_constant("ABCDE");
  // An entry of the caller under the copy. It accounts for the count of 2 during the call and must
  // be on top again after it.
  runtime.stacks.push_string("below");
  call(1, {constant, local.short_constant(7), local.real_constant(2.5)});
  EXPECT_EQ(seen_text, "XYZ  ");
  EXPECT_EQ(seen_number, 8);
  EXPECT_EQ(seen_real, 2.5);
  EXPECT_EQ(strings_during, 2u);
  EXPECT_EQ(text_of(constant), "ABCDE");
  EXPECT_EQ(runtime.stacks.strings.count(), 1u);
  EXPECT_EQ(pop_string(), "below");
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.reals.empty());
}

TEST_F(OperationsCallTest, StackedArgumentsAndElementReferences) {
  TestModule& callee = procedure(1, 3);
  const VariableRef by_value = callee.builder.long_variable();
  const VariableRef stacked = callee.builder.parameter();
  const VariableRef element = callee.builder.parameter();
  set_parameters(1, {by_value, stacked, element});
  std::int32_t seen_value = 0;
  std::string seen_stacked;
  code(1, [&](Runtime& r) {
    seen_value = value_as_long(r, by_value);
    seen_stacked = text_of(stacked);
    op_assign_short(r, 55, element);
    op_return(r, 0, kNoVariable);
  });
  const std::uint16_t bounds[] = {4};
  const VariableRef array = local.dimensioned_number(DK_DIM_SHORT, bounds);
  const VariableRef subscripts[] = {local.short_constant(3)};
  // One entry for each stack that the call names. The long is copied into by_value, while the
  // other two are reached through their parameters during the call.
  runtime.stacks.push_long(31);
  runtime.stacks.push_string("ON STACK");
  op_subscript(runtime, subscripts, array);
  call(1, {kLongStack, kStringStack, kReferenceStack});
  EXPECT_EQ(seen_value, 31);
  EXPECT_EQ(seen_stacked, "ON STACK");
  // The call used up the first reference, so the element needs subscripting again. Reading
  // kReferenceStack takes the new one off, which leaves the stack empty for the last check.
  op_subscript(runtime, subscripts, array);
  EXPECT_EQ(value_as_long(runtime, kReferenceStack), 55);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
  EXPECT_TRUE(runtime.stacks.references.empty());
}

TEST_F(OperationsCallTest, ByReferenceParametersPassOnToFurtherCalls) {
  TestModule& outer = procedure(1, 1);
  const VariableRef outer_parameter = outer.builder.parameter(DK_LONG);
  set_parameters(1, {outer_parameter});
  TestModule& inner = procedure(2, 1);
  const VariableRef inner_parameter = inner.builder.parameter();
  set_parameters(2, {inner_parameter});
  code(1, [&](Runtime& r) {
    // The argument is itself a by-reference parameter. The inner call has to bind to the variable
    // behind it, or -6 would not arrive in target two levels up.
    const VariableRef arguments[] = {outer_parameter};
    op_call(r, arguments, entries[2], CALL_PROCEDURE);
    op_return(r, 0, kNoVariable);
  });
  code(2, [&](Runtime& r) {
    op_assign_short(r, -6, inner_parameter);
    op_return(r, 0, kNoVariable);
  });
  const VariableRef target = local.long_variable();
  call(1, {target});
  EXPECT_EQ(value_as_long(runtime, target), -6);
}

TEST_F(OperationsCallTest, ArraysPassedByReferenceAreSubscriptedInTheCallee) {
  TestModule& callee = procedure(1, 1);
  const VariableRef table = callee.builder.parameter();
  set_parameters(1, {table});
  std::int32_t seen_third = 0;
  code(1, [&](Runtime& r) {
    // The subscript is a constant of the callee while the table belongs to the caller, so
    // op_subscript has to look up the two in different blocks.
    const VariableRef third[] = {callee.builder.short_constant(3)};
    op_subscript(r, third, table);
    seen_third = value_as_long(r, kReferenceStack);
    const VariableRef fourth[] = {callee.builder.short_constant(4)};
    op_subscript(r, fourth, table);
    op_assign_short(r, 44, kReferenceStack);
    op_return(r, 0, kNoVariable);
  });
  const std::uint16_t bounds[] = {5};
  const VariableRef array = local.dimensioned_number(DK_DIM_LONG, bounds);
  std::uint8_t* elements = local.data(local.data_offset_of(array));
  // Subscripts start at 1 and a long takes 4 bytes: element 3 lies at (3 - 1) * 4 = 8, element 4
  // at 12.
  write_u32(elements + 8, 33);
  call(1, {array});
  EXPECT_EQ(seen_third, 33);
  EXPECT_EQ(read_i32(elements + 12), 44);
  EXPECT_TRUE(runtime.stacks.references.empty());
}

TEST_F(OperationsCallTest, ParameterErrorsAndTheirExtraLines) {
  TestModule& callee = procedure(1, 2);
  const VariableRef by_value = callee.builder.long_variable();
  const VariableRef wants_file = callee.builder.parameter(DK_FILE);
  set_parameters(1, {by_value, wants_file});
  code(1, [](Runtime& r) { op_return(r, 0, kNoVariable); });
  const VariableRef file = global.append_record(DK_FILE, std::vector<std::uint8_t>(11, 0));
  const VariableRef key = global.append_record(DK_KEY, std::vector<std::uint8_t>(9, 0));
  const VariableRef number = local.long_variable();
  const VariableRef picture = local.picture(testing::number_picture(4));
  using Fatal = std::pair<int, std::string>;
  // Too many arguments are an error even where the first ones fit, and the text gives both counts.
  EXPECT_EQ(fatal([&] { call(1, {number, file, number}); }),
            Fatal(kErrorIncorrectParameterCount, "2 DEFINED - 3 PASSED"));
  EXPECT_EQ(fatal([&] { call(1, {file, file}); }), Fatal(kErrorParameterExpected, "PARAMETER 1"));
  EXPECT_EQ(fatal([&] { call(1, {number, key}); }), Fatal(kErrorParameterTypeMismatch, "PARAMETER 2"));
  EXPECT_EQ(fatal([&] { call(1, {number, number}); }), Fatal(kErrorParameterTypeMismatch, "PARAMETER 2"));
  EXPECT_EQ(fatal([&] { call(1, {number, kLongStack}); }), Fatal(kErrorParameterTypeMismatch, "PARAMETER 2"));
  EXPECT_EQ(fatal([] {}).first, 0);
  // A constant that no stack can hold, passed by reference.
  TestModule& any = procedure(2, 1);
  const VariableRef anything = any.builder.parameter();
  set_parameters(2, {anything});
  code(2, [](Runtime& r) { op_return(r, 0, kNoVariable); });
  EXPECT_EQ(fatal([&] { call(2, {picture}); }), Fatal(kErrorParameterTypeMismatch, "PARAMETER 1"));
  // A stacked argument whose stack is empty.
  EXPECT_EQ(fatal([&] { call(2, {kRealStack}); }).first, kInternalInvalidVariable);
  // A caller's by-reference parameter handed on to one that requires another kind.
  TestModule& outer = procedure(3, 1);
  const VariableRef outer_parameter = outer.builder.parameter(DK_KEY);
  set_parameters(3, {outer_parameter});
  code(3, [&](Runtime& r) {
    // The gap gets past parameter 1, so the error comes from the second: module 3 was handed a key
    // and module 1 asks for a DK_FILE.
    const VariableRef arguments[] = {kNoVariable, outer_parameter};
    op_call(r, arguments, entries[1], CALL_PROCEDURE);
    op_return(r, 0, kNoVariable);
  });
  EXPECT_EQ(fatal([&] { call(3, {key}); }), Fatal(kErrorParameterTypeMismatch, "PARAMETER 2"));
}

TEST_F(OperationsCallTest, StructuresPassByReferenceAndTablesByValueAsText) {
  TestModule& callee = procedure(1, 2);
  const VariableRef file_parameter = callee.builder.parameter(DK_FILE);
  const VariableRef text = callee.builder.string_variable(6);
  set_parameters(1, {file_parameter, text});
  const std::uint8_t* resolved = nullptr;
  std::string seen;
  code(1, [&](Runtime& r) {
    // The order matters. resolve_reference makes the file's blocks current, locate_record looks
    // the number up in them, and pop_context brings back the callee's blocks, where text is found.
    resolved = locate_record(r, resolve_reference(r, file_parameter)).record;
    pop_context(r);
    seen = text_of(text);
    op_return(r, 0, kNoVariable);
  });
  const VariableRef file = global.append_record(DK_FILE, std::vector<std::uint8_t>(11, 0));
  std::vector<std::uint8_t> table_body(10, 0);
  table_body[3] = 4;  // entry buffer of 4 characters
  const VariableRef table = local.append_record_with_data(DK_TABLE, table_body, 4, 'T');
  call(1, {file, table});
  EXPECT_EQ(resolved, global.record(file));
  EXPECT_EQ(seen, "TTTT  ");
}

TEST_F(OperationsCallTest, FunctionResultsByCallType) {
  TestModule& callee = procedure(1, 0);
  int flag = 0;
  int value = kNoVariable;
  const VariableRef real = callee.builder.real_constant(2.75);
  // Both variables are read when the body runs, so the test steers the result between calls. With
  // flag 0, value is a variable's number, or kNoVariable for a result of zero; with flag 1 it is
  // the number itself.
  code(1, [&](Runtime& r) { op_return(r, flag, value); });
  call(1, {}, CALL_LONG_FUNCTION);
  EXPECT_EQ(pop_long(), 0);
  call(1, {}, CALL_REAL_FUNCTION);
  EXPECT_EQ(pop_real(), 0.0);
  call(1, {}, CALL_STRING_FUNCTION);
  EXPECT_EQ(pop_string(), "0");
  value = real;
  call(1, {}, CALL_STRING_FUNCTION);
  EXPECT_EQ(pop_string(), "2.75");
  // The call type decides the stack and the conversion: 2.75 gives the text 2.75 above and the
  // long 2 here.
  call(1, {}, CALL_LONG_FUNCTION);
  EXPECT_EQ(pop_long(), 2);
  flag = 1;
  value = -12;
  call(1, {}, CALL_REAL_FUNCTION);
  EXPECT_EQ(pop_real(), -12.0);
  call(1, {}, CALL_PROCEDURE);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.reals.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
}

TEST_F(OperationsCallTest, ReturnClosesTheScreensOfTheReturningProcedureOnly) {
  std::vector<const DeclarationBlock*> screens;  // owners, bottom first
  // Stands in for the real screen handling: it takes screens off the top as long as they belong to
  // the returning procedure and stops at the first of another owner.
  runtime.calls.hooks.close_procedure_screens = [&](Runtime&, const DeclarationBlock* owner) {
    while (!screens.empty() && screens.back() == owner) screens.pop_back();
  };
  procedure(1, 0);
  procedure(2, 0);
  code(2, [&](Runtime& r) {
    screens.push_back(&modules[2]->declarations);
    op_return(r, 0, kNoVariable);
  });
  code(1, [&](Runtime& r) {
    screens.push_back(&modules[1]->declarations);
    screens.push_back(&modules[1]->declarations);
    op_call(r, {}, entries[2], CALL_PROCEDURE);
    EXPECT_EQ(screens.size(), 3u);  // the callee's screen went, the caller's stay
    op_return(r, 0, kNoVariable);
  });
  screens.push_back(&local_declarations);
  call(1, {});
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0], &local_declarations);
}

TEST_F(OperationsCallTest, CallFramesRecordTheCaller) {
  procedure(1, 0);
  procedure(2, 0);
  std::vector<CallFrame> seen;
  code(2, [&](Runtime& r) {
    // Copied while both calls are open, since a return removes its frame.
    seen = r.calls.frames;
    op_return(r, 0, kNoVariable);
  });
  code(1, [&](Runtime& r) {
    op_call(r, {}, entries[2], CALL_STRING_FUNCTION);
    op_return(r, 0, kNoVariable);
  });
  call(1, {});
  // Module 1 left its callee's string result unused, so it is still on the stack.
  pop_string();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caller_module, nullptr);
  EXPECT_EQ(seen[0].caller_blocks.declarations, &local_declarations);
  EXPECT_EQ(seen[0].type, CALL_PROCEDURE);
  EXPECT_EQ(seen[1].caller_module, &modules[1]->descriptor);
  EXPECT_EQ(seen[1].caller_blocks.declarations, &modules[1]->declarations);
  EXPECT_EQ(seen[1].caller_directory_word, 0xFFFF);
  EXPECT_EQ(seen[1].reserved, -1);
  EXPECT_EQ(seen[1].type, CALL_STRING_FUNCTION);
  EXPECT_EQ(runtime.calls.current_module, nullptr);
}

TEST_F(OperationsCallTest, ReturnWithAnEmptyCallStackEndsTheProgram) {
  // No frame is open, so the return ends the program in the regular way and raises no fatal error.
  op_return(runtime, 0, kNoVariable);
  EXPECT_TRUE(runtime.calls.ended);
  EXPECT_EQ(runtime.error_code, kErrorNormalEnd);
}

TEST_F(OperationsCallTest, FaultyCallsAreFatal) {
  procedure(1, 0);
  code(1, [](Runtime&) {});  // no op_return
  EXPECT_EQ(fatal([&] { call(1, {}); }), std::make_pair(50, std::string("PROC2")));
  EXPECT_EQ(fatal([&] { op_call(runtime, {}, local.long_variable(), CALL_PROCEDURE); }).first, 20);
  EXPECT_EQ(fatal([&] { call(3, {}); }).first, 20);  // its block has no procedure header
  // The directory still lists the procedure, but its module is gone: the error changes from 20 to
  // 19 and names it. Names count from 1, so procedure 3 is PROC4.
  runtime.calls.modules.pop_back();
  EXPECT_EQ(fatal([&] { call(3, {}); }), std::make_pair(19, std::string("PROC4")));
}

TEST_F(OperationsCallTest, StopShowsTheReasonInQuotes) {
  std::vector<std::string> messages;
  // op_stop asks for a key while its message is on the screen. This source reads the 46 columns 17
  // to 62 of row 12, trims them and answers with Enter so that op_stop returns.
  runtime.faults.key_source = [&](Runtime& r) {
    std::string row;
    for (int c = 17; c < 63; ++c) row += static_cast<char>(r.platform.screen.at(12, c).character);
    const std::size_t first = row.find_first_not_of(' ');
    messages.push_back(row.substr(first, row.find_last_not_of(' ') - first + 1));
    return KeyEvent{false, kKeyEnter};
  };
  op_stop(runtime, kNoVariable);
  op_stop(runtime, local.string_constant("DISK FULL"));
  op_stop(runtime, local.string_constant(std::string(252, 'L')));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "NO REASON GIVEN");
  EXPECT_EQ(messages[1], "'DISK FULL'");
  // The long reason fills all 46 columns with L, and neither quote is within view.
  EXPECT_EQ(messages[2], std::string(46, 'L'));
}

TEST_F(OperationsCallTest, RestartActsOnceAndResetsTheTarget) {
  EXPECT_FALSE(prepare_restart(runtime));
  EXPECT_EQ(main_procedure_entry(runtime), entries[0]);
  TestModule& target = procedure(2, 2);
  const VariableRef slot = target.builder.parameter();
  const VariableRef value = target.builder.short_variable();
  set_parameters(2, {slot, value});
  code(2, [&](Runtime& r) { op_return(r, 0, kNoVariable); });
  // Leaves the target with a bound parameter and the value 9, traces that the restart must wipe:
  // afterwards value reads 0 and slot counts as not passed.
  call(2, {local.long_variable(), local.short_constant(9)});
  int closed = 0;
  runtime.calls.hooks.close_all_screens = [&](Runtime&) { ++closed; };
  op_set_restart(runtime, entries[2]);
  runtime.stacks.push_long(1);
  runtime.stacks.push_condition(1);
  runtime.platform.screen.cursor_shape = platform::kCursorHidden;
  // The restart has to work after a fatal error too, and must leave fatal_in_progress clear.
  EXPECT_EQ(fatal([&] { raise_fatal_error(runtime, "", 35); }).first, 35);
  EXPECT_TRUE(prepare_restart(runtime));
  EXPECT_FALSE(runtime.faults.fatal_in_progress);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(main_procedure_entry(runtime), entries[2]);
  // The target's blocks are current now, which is why value and slot, numbers of its module, can
  // be read directly below.
  EXPECT_EQ(runtime.contexts.current.declarations, &target.declarations);
  EXPECT_EQ(runtime.calls.current_module, &target.descriptor);
  EXPECT_EQ(value_as_long(runtime, value), 0);
  EXPECT_EQ(fatal([&] { value_as_long(runtime, slot); }).first, kErrorParameterNotPassed);
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.conditions.empty());
  EXPECT_TRUE(runtime.calls.frames.empty());
  EXPECT_EQ(runtime.platform.screen.cursor_shape, platform::kCursorNormal);
  EXPECT_FALSE(prepare_restart(runtime));
}

}  // namespace
}  // namespace qvx

/*
 * Tests the five typed stacks of ValueStacks, the ValueStack class under them and, in passing, the
 * stack of saved contexts. A ValueStack holds entries of one fixed size, grows by half when full
 * up to a byte limit, and raises the error code it was built with when an empty stack is read. The
 * typed calls add the form of the value, such as a length byte before a string.
 */
#include "core/calls/value_stacks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/calls/module_context.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/little_endian.h"
#include "platform/headless.h"
#include "tests/core/value_test_support.h"

namespace qvx {
namespace {

class ValueStacksTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members below are built, so runtime is ready here.
  ValueStacksTest() { testing::quiet_fatal_errors(runtime, scratch); }

  // Gives the code of the fatal error that body raises, or 0 if it ends normally.
  template <class F>
  int fatal_code(F&& body) {
    try {
      body();
    } catch (const FatalError& error) {
      return error.code();
    }
    return 0;
  }

  testing::ScratchDirectory scratch;
  // Has to precede runtime, whose construction uses it.
  platform::HeadlessHost host;
  Runtime runtime{host.platform()};
};

TEST_F(ValueStacksTest, TypedPushAndPop) {
  ValueStacks& stacks = runtime.stacks;
  stacks.push_long(-70000);
  stacks.push_long(3);
  EXPECT_EQ(stacks.pop_long(), 3);
  EXPECT_EQ(stacks.pop_long(), -70000);
  stacks.push_real(2.5);
  EXPECT_EQ(stacks.pop_real(), 2.5);
  stacks.push_string("ABC");
  EXPECT_EQ(stacks.top_string(), "ABC");
  EXPECT_EQ(stacks.pop_string(), "ABC");
  // An entry has 256 bytes, one of them the length, so 300 characters are cut to 255 rather than
  // refused.
  stacks.push_string(std::string(300, 'x'));
  EXPECT_EQ(stacks.pop_string().size(), 255u);
  stacks.push_condition(1);
  stacks.push_condition(0xFF);
  EXPECT_EQ(stacks.pop_condition(), 0xFF);
  EXPECT_EQ(stacks.pop_condition(), 1);
  ParameterSlot slot;
  slot.holder = kStringStack;
  slot.stack_entry = 7;
  stacks.push_reference(slot);
  ParameterSlot back = stacks.pop_reference();
  EXPECT_EQ(back.holder, kStringStack);
  EXPECT_EQ(back.stack_entry, 7u);
}

TEST_F(ValueStacksTest, EntrySizesAndInitialCapacities) {
  struct Case {
    const ValueStack* stack;
    std::size_t entry, capacity;
  };
  const Case cases[] = {
      {&runtime.stacks.longs, 4, 10},
      {&runtime.stacks.reals, 8, 10},
      {&runtime.stacks.strings, 256, 10},
      {&runtime.stacks.references, kParameterSlotSize, 10},
      {&runtime.stacks.conditions, 1, 20},
      {&runtime.contexts.saved, kContextEntrySize, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stack->entry_size(), c.entry);
    EXPECT_EQ(c.stack->capacity(), c.capacity);
    EXPECT_TRUE(c.stack->empty());
  }
}

TEST_F(ValueStacksTest, PopOfAnEmptyStackIsItsInternalError) {
  EXPECT_EQ(fatal_code([&] { runtime.stacks.pop_long(); }), 1002);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.pop_real(); }), 1003);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.pop_string(); }), 1004);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.pop_reference(); }), 1005);
  EXPECT_EQ(fatal_code([&] { pop_context(runtime); }), 1006);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.pop_condition(); }), 1007);
  // The last argument is the code for an empty stack, which top raises as well.
  ValueStack screens(runtime, 50, 10, kEmptyScreenStack);
  EXPECT_EQ(fatal_code([&] { screens.top(); }), 1008);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.longs.drop(1); }), 1002);
}

TEST_F(ValueStacksTest, GrowsByHalfUntil65519Bytes) {
  ValueStack& strings = runtime.stacks.strings;
  std::size_t expected = 10;
  for (int i = 0; i < 244; ++i) {
    runtime.stacks.push_string(std::to_string(i));
    // The half is rounded down: 15 grows by 7 to 22.
    if (strings.count() > expected) expected += expected / 2;
    ASSERT_EQ(strings.capacity(), expected);
  }
  EXPECT_EQ(strings.capacity(), 244u);  // 10, 15, 22, 33, 49, 73, 109, 163, 244
  // A further step would be 366 entries of 256 bytes, 93696 in all and over the limit, so the push
  // fails and leaves the 244 entries as they are.
  EXPECT_EQ(fatal_code([&] { runtime.stacks.push_string("one more"); }), kInsufficientMemory);
  EXPECT_EQ(strings.count(), 244u);
  EXPECT_EQ(runtime.stacks.pop_string(), "243");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(strings.entry(0) + 1), strings.entry(0)[0]), "0");

  ValueStack& longs = runtime.stacks.longs;
  // Runs until the stack is full and the next step would pass the limit: 14053 * 4 = 56212 bytes
  // fit, 21079 * 4 = 84316 do not.
  while (longs.count() < longs.capacity() || longs.capacity() * 3 / 2 * 4 <= kMaxStackBytes) {
    runtime.stacks.push_long(static_cast<std::int32_t>(longs.count()));
  }
  EXPECT_EQ(longs.capacity(), 14053u);
  EXPECT_EQ(fatal_code([&] { runtime.stacks.push_long(0); }), kInsufficientMemory);
  EXPECT_EQ(runtime.stacks.pop_long(), 14052);
}

TEST_F(ValueStacksTest, PushingAnEntryOfTheSameStackSurvivesGrowth) {
  ValueStack stack(runtime, 16, 2, 1002);
  for (int i = 0; i < 2; ++i) std::memset(stack.push(), 'a' + i, 16);
  // The source lies in the stack's own storage, which this push has to enlarge, so its bytes must
  // be copied before the old storage goes.
  stack.push(stack.entry(0));
  EXPECT_EQ(stack.capacity(), 3u);
  EXPECT_EQ(stack.top()[15], 'a');
  runtime.stacks.push_string("first");
  for (int i = 0; i < 9; ++i) runtime.stacks.push_string("filler");
  // Eleventh entry of a stack with room for ten: the view still points into entry 0 while the
  // stack grows.
  runtime.stacks.push_string(std::string_view(reinterpret_cast<const char*>(runtime.stacks.strings.entry(0) + 1), 5));
  EXPECT_EQ(runtime.stacks.pop_string(), "first");
}

TEST_F(ValueStacksTest, ClearEmptiesAllFive) {
  runtime.stacks.push_long(1);
  runtime.stacks.push_real(1);
  runtime.stacks.push_string("x");
  runtime.stacks.push_reference({});
  runtime.stacks.push_condition(1);
  runtime.stacks.clear();
  EXPECT_TRUE(runtime.stacks.longs.empty());
  EXPECT_TRUE(runtime.stacks.reals.empty());
  EXPECT_TRUE(runtime.stacks.strings.empty());
  EXPECT_TRUE(runtime.stacks.references.empty());
  EXPECT_TRUE(runtime.stacks.conditions.empty());
}

}  // namespace
}  // namespace qvx

// The procedure kit: literals as arguments, and relative field numbers as the field statements
// take them.
#include "app/program/kit.h"

#include <gtest/gtest.h>

#include "app/program/kelvano_program.h"
#include "entry/accept.h"
#include "platform/headless.h"
#include "screen/screen_builder.h"

namespace kelvano {
namespace {

class KitTest : public ::testing::Test {
 protected:
  KitTest() {
    program.set_up(runtime);
    // Set after set_up, so the current context is the test's own block, where `own` declares the
    // screen, whatever set_up left there.
    runtime.contexts.current = qvx::ModuleContext{&declarations, &data};
  }

  KelvanoProgram program;
  qvx::platform::HeadlessHost host;
  qvx::Runtime runtime{host.platform()};
  qvx::DeclarationBlock declarations;
  qvx::DataBlock data;
  qvx::DeclarationBuilder own{declarations, data, false};
  Kit kit{runtime, program.globals()};
};

TEST_F(KitTest, RelativeFieldNumbersSelectAroundTheFieldLastReturned) {
  qvx::screen::ScreenBuilder screen(own);
  const VariableRef form = screen.begin_screen(qvx::screen::ScreenSpec{});
  for (int column = 1; column <= 4; ++column) {
    qvx::screen::ItemSpec at;
    at.column = static_cast<std::uint8_t>(column);
    screen.entry_field(at, qvx::screen::FieldSpec{});
  }
  kit.open(form);
  kit.select(3);
  kit.accept();
  // Every case below counts from this field, so the test stops if it isn't 3.
  ASSERT_EQ(kit.field(), 3);
  const struct {
    int offset;
    int pending;
  } cases[] = {{+1, 4}, {0, 3}, {-1, 2}, {-2, 1}};
  for (const auto& c : cases) {
    // The offset counts from the field ACCEPT returned, not from the one selected last: after +1
    // has made 4 pending, 0 gives 3 again.
    kit.select(relative_field(c.offset));
    EXPECT_EQ(qvx::screen::fn_pendingfield(runtime), c.pending) << c.offset;
  }
}

// All numbers are made before the first is read back, since a shared scratch would then show a
// later value; the values run -7, 993, 1993 and so on. One number more takes the first scratch
// again, so a statement may hold at most kScratchNumbers of them.
TEST_F(KitTest, EveryNumberOfOneStatementHasAScratchOfItsOwn) {
  std::vector<VariableRef> refs;
  for (std::size_t i = 0; i < kScratchNumbers; ++i) refs.push_back(kit.number(static_cast<long>(i) * 1000 - 7));
  for (std::size_t i = 0; i < kScratchNumbers; ++i) EXPECT_EQ(kit.number_of(refs[i]), static_cast<long>(i) * 1000 - 7);
  EXPECT_EQ(kit.number(5), refs[0]);
}

TEST_F(KitTest, TextLiteralsKeepTheirBlanksOnTheStringStack) {
  const VariableRef text = kit.text("OPENING FILE: ");
  // The reference names the stack, not the text; the text itself is taken off by one pop, trailing
  // blank included.
  EXPECT_EQ(text, qvx::kStringStack);
  EXPECT_EQ(runtime.stacks.pop_string(), "OPENING FILE: ");
}

}  // namespace
}  // namespace kelvano

// The pause field through ACCEPT: the value shown over what was there, one key, the cells back.
#include <gtest/gtest.h>

#include "entry/accept.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;

class EditPauseTest : public testing::FormTest {
 protected:
  // Field 1 a string field, field 2 a pause field showing "Press a key" on row 10.
  void pause_form() {
    const VariableRef pic = string_picture(3);
    first = build.string_variable(3, "abc");
    const VariableRef message = build.string_variable(11, "Press a key");
    begin();
    entry(2, 1, pic, first);
    form.pause_field(item(10, 5), field(kNoVariable, message));
    open();
    screen.at(9, 4) = {'#', 0x1E};
  }
  VariableRef first = kNoVariable;
};

TEST_F(EditPauseTest, ShowsTheValueWaitsForOneKeyAndPutsTheCellsBack) {
  pause_form();
  std::vector<platform::ScreenBuffer> seen;
  keys.before_read = [&] { seen.push_back(screen); };
  testing::play(keys, {PcKey::kEnter, "x"});
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(fn_field(runtime), 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].at(9, 4).character, 'P');
  EXPECT_EQ(screen.at(9, 4), (platform::Cell{'#', 0x1E}));
  EXPECT_TRUE(entry_state(runtime).changed);
}

TEST_F(EditPauseTest, EscAndUpLeaveBackwards) {
  for (PcKey back : {PcKey::kEsc, PcKey::kUp}) {
    pause_form();
    testing::play(keys, {PcKey::kEnter, back, PcKey::kEnter});
    op_accept(runtime);
    op_accept(runtime);  // back to field 1, completed again
    EXPECT_EQ(fn_field(runtime), 1);
    EXPECT_EQ(keys.pending(), 0u);
  }
}

TEST_F(EditPauseTest, CompleteModeReadsNoKey) {
  pause_form();
  op_select(runtime);
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(fn_field(runtime), 2);
  EXPECT_EQ(keys.pending(), 0u);
}

}  // namespace
}  // namespace qvx::screen

// Golden screens of menus while the user is in them: the current choice in its highlight, the other
// choices and the field in their colours.
#include <gtest/gtest.h>

#include <string>

#include "entry/key_codes.h"
#include "tests/entry/menu_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;

class MenuGoldenTest : public testing::MenuTest {
 protected:
  ItemSpec at(int row, int column, std::uint8_t colour) {
    ItemSpec spec = item(row, column);
    spec.colour = colour;
    return spec;
  }
  // The screen as it is when the `n`th key is read (from 1).
  void keep_screen_at_read(int n) {
    keys.before_read = [this, n, reads = 0]() mutable {
      if (++reads == n) kept = screen;
    };
  }
  platform::ScreenBuffer kept;
};

// A full-screen menu: shade around a double-line frame with its shadow, a title, and the items on
// every second row behind two control points.
TEST_F(MenuGoldenTest, FullScreenMenuWithTheSecondItemHighlighted) {
  begin();
  const std::string shade(80, '\xB1');
  for (int row = 1; row <= 25; ++row) form.text(at(row, 1, 0x17), shade);
  form.text(at(2, 23, 0x1F), "\xC9" + std::string(33, '\xCD') + "\xBB");
  for (int row = 3; row <= 22; ++row) form.text(at(row, 23, 0x1F), "\xBA" + std::string(33, ' ') + "\xBA");
  form.text(at(23, 23, 0x1F), "\xC8" + std::string(33, '\xCD') + "\xBC");
  form.text(at(24, 25, 0x08), std::string(35, '\xB1'));
  for (int row = 3; row <= 23; ++row) form.text(at(row, 58, 0x08), std::string(2, '\xB1'));
  form.text(at(3, 30, 0x1E), "Radio Equipment");
  form.text(at(5, 36, 0x1E), "Main Menu");
  control_point(24, 1);
  control_point(24, 2);
  const char* items[] = {"List Radios", "List Repairs", "Print Reports", "Quit"};
  form.menu_field(item(1, 1), field(kNoVariable, kNoVariable), 4);
  for (int n = 0; n < 4; ++n) {
    FieldSpec choice;
    choice.select_colour = 0x70;
    form.choice(at(7 + 2 * n, 34, 0x1F), choice, items[n]);
  }
  open();
  ASSERT_EQ(accept(), 1);
  ASSERT_EQ(accept(), 2);
  keep_screen_at_read(2);
  testing::play(keys, {PcKey::kDown, PcKey::kEnter});
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(choice(), 2);
  expect_golden("menu_full_screen", kept);
  expect_golden("menu_full_screen_left");
}

// A form's status field: the choices on the field's row, the chosen text at the field's place.
TEST_F(MenuGoldenTest, StatusFieldWhileOutIsHighlighted) {
  const VariableRef status = build.string_variable(4, "In");
  const VariableRef pic = string_picture(4);
  ScreenSpec spec;
  spec.colour = 0x4F;
  screen_ref = form.begin_screen(spec);
  form.text(at(13, 5, 0x4E), "Status");
  form.text(at(13, 23, 0x4E), ":");
  control_point();
  FieldSpec status_field = field(pic, status);
  status_field.select_colour = 0x0F;
  form.menu_field(at(13, 25, 0x4F), status_field, 3);
  FieldSpec choice;
  choice.select_colour = 0x0F;
  form.choice(at(13, 31, 0x4F), choice, "In");
  form.choice(at(13, 36, 0x4F), choice, "Out");
  form.choice(at(13, 42, 0x4F), choice, "Down");
  open();
  ASSERT_EQ(accept(), 1);
  keep_screen_at_read(2);
  testing::play(keys, {"o", PcKey::kEnter});
  EXPECT_EQ(accept(), 2);
  expect_golden("menu_status_field", kept);
  EXPECT_EQ(row_text(13, 25, 4), "Out ");
}

}  // namespace
}  // namespace qvx::screen

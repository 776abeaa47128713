// The point field editor: the bar over the items of its repeat group, the keys that move it or end
// the field, blank items, the wrap flag and CHOICE().
#include <gtest/gtest.h>

#include "entry/accept.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "list/edit_point.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::testing {
namespace {

using platform::PcKey;

// A screen whose field 1 is a control point and field 2 a point field, 12 wide, over a repeat group
// of `rows` x `columns` items from row 3, column 5 (column step 20); each item shows a screen
// variable, so an item is blank while its text is.
class PointField : public FormTest {
 protected:
  void build_screen(int rows, int columns, std::uint8_t entry_flags = 0) {
    declarations.bytes.reserve(1 << 16);
    data.bytes.reserve(1 << 16);
    screen::install_point_field(runtime);
    index = build.byte_variable();
    begin();
    entry(1, 1, kNoVariable, kNoVariable);
    screen::RepeatSpec spec;
    spec.rows = static_cast<std::uint8_t>(rows);
    spec.columns = static_cast<std::uint8_t>(columns);
    spec.row_step = 1;
    spec.column_step = 20;
    spec.index_variable = index;
    spec.first_field = 2;
    spec.last_field = 2;
    spec.item_count = 2;
    const VariableRef group = form.repeat(item(3, 5), spec);
    form.point_field(item(3, 5, entry_flags, group), field(kNoVariable, kNoVariable), 1, 12);
    text = form.screen_variable(item(3, 6, 0, group), 10);
    open();
    count = rows * columns;
  }
  // Shows `value` in item n.
  void fill(int n, std::string_view value = "x") {
    set_index(n);
    ValueDescriptor destination = describe_variable(runtime, text, Access::kWrite);
    ValueDescriptor source = string_temp(value);
    convert_value(runtime, source, destination);
  }
  void fill_all() {
    for (int n = 1; n <= count; ++n) fill(n);
  }
  void set_index(int n) {
    ValueDescriptor destination = describe_variable(runtime, index, Access::kWrite);
    ValueDescriptor source = long_temp(n);
    convert_value(runtime, source, destination);
  }
  int index_value() { return value_as_long(runtime, index); }
  // Runs ACCEPT on the point field with the bar at item `start`; answers FIELD().
  int accept_at(int start) {
    set_index(start);
    screen::op_select(runtime, build.byte_constant(2));
    screen::op_accept(runtime);
    return current().field_number;
  }
  std::uint16_t keycode() { return engine().keycode; }

  VariableRef index = kNoVariable;
  VariableRef text = kNoVariable;
  int count = 0;
};

struct MoveCase {
  const char* name;
  int rows;
  int columns;
  std::uint8_t flags;
  int start;
  PcKey key;
  std::uint8_t mods;
  int item;     // where the bar ends, or where the field ended
  bool moved;   // false: the field ended forward with the key
};

class PointFieldMoves : public PointField, public ::testing::WithParamInterface<MoveCase> {};

// A moving key is followed by Enter, which ends the field where the bar stands.
TEST_P(PointFieldMoves, MovesTheBarOrEndsTheField) {
  const MoveCase& c = GetParam();
  build_screen(c.rows, c.columns, c.flags);
  fill_all();
  keys.press(c.key, c.mods, c.key == PcKey::kChar ? U'a' : 0);
  if (c.moved) keys.press(PcKey::kEnter);
  EXPECT_EQ(accept_at(c.start), 2);
  EXPECT_EQ(index_value(), c.item);
  EXPECT_EQ(screen::entry_state(runtime).choice, c.item);
  EXPECT_EQ(keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PointFieldMoves,
    ::testing::Values(MoveCase{"DownInsideTheColumn", 4, 1, 0, 2, PcKey::kDown, 0, 3, true},
                      MoveCase{"DownAtTheBottomEnds", 4, 1, 0, 4, PcKey::kDown, 0, 4, false},
                      MoveCase{"DownAtTheBottomWraps", 4, 1, screen::kPointWrap, 4, PcKey::kDown, 0, 1, true},
                      MoveCase{"UpAtTheTopEnds", 4, 1, 0, 1, PcKey::kUp, 0, 1, false},
                      MoveCase{"UpAtTheTopWraps", 4, 1, screen::kPointWrap, 1, PcKey::kUp, 0, 4, true},
                      MoveCase{"UpAtTheTopOfTheSecondColumnWraps", 3, 2, screen::kPointWrap, 4, PcKey::kUp, 0, 6, true},
                      MoveCase{"TabAtTheLastEnds", 3, 2, 0, 6, PcKey::kTab, 0, 6, false},
                      MoveCase{"TabAtTheLastWraps", 3, 2, screen::kPointWrap, 6, PcKey::kTab, 0, 1, true},
                      MoveCase{"ShiftTabBack", 3, 2, 0, 4, PcKey::kTab, platform::kModShift, 3, true},
                      MoveCase{"ShiftTabAtTheFirstWraps", 3, 2, screen::kPointWrap, 1, PcKey::kTab, platform::kModShift, 6, true},
                      MoveCase{"RightToTheNextColumn", 3, 2, 0, 2, PcKey::kRight, 0, 5, true},
                      MoveCase{"RightFromTheLastColumnToTheFirst", 3, 2, 0, 5, PcKey::kRight, 0, 2, true},
                      MoveCase{"LeftFromTheFirstColumnToTheLast", 3, 2, 0, 2, PcKey::kLeft, 0, 5, true},
                      MoveCase{"RightInOneColumnIsTab", 4, 1, 0, 2, PcKey::kRight, 0, 3, true},
                      MoveCase{"LeftInOneColumnIsShiftTab", 4, 1, 0, 2, PcKey::kLeft, 0, 1, true},
                      MoveCase{"Home", 3, 2, 0, 5, PcKey::kHome, 0, 1, true},
                      MoveCase{"End", 3, 2, 0, 2, PcKey::kEnd, 0, 6, true},
                      MoveCase{"PgDnEnds", 4, 1, 0, 3, PcKey::kPageDown, 0, 3, false},
                      MoveCase{"InsEnds", 4, 1, 0, 2, PcKey::kInsert, 0, 2, false},
                      MoveCase{"ALetterEnds", 4, 1, 0, 3, PcKey::kChar, 0, 3, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(PointField, TheBarJumpsOverBlankItems) {
  build_screen(6, 1);
  fill(1);
  fill(2);
  fill(5);
  keys.press(PcKey::kDown);
  keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept_at(1), 2);
  EXPECT_EQ(index_value(), 5);
}

// Without the wrap flag the walk over the blank rows ends the field on the blank bottom row; the
// next ACCEPT finds the bar on a blank item and puts it on the first filled one.
TEST_F(PointField, DownOverBlankRowsEndsOnTheBottomAndComesBackToTheFirstFilledRow) {
  build_screen(5, 1);
  fill(2);
  fill(3);
  keys.press(PcKey::kDown);
  EXPECT_EQ(accept_at(3), 2);
  EXPECT_EQ(index_value(), 5);
  EXPECT_EQ(keycode(), screen::keys::kDown);
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept_at(5), 2);
  EXPECT_EQ(index_value(), 2);
}

TEST_F(PointField, AllBlankItemsPassTheFieldWithoutAKey) {
  build_screen(4, 1);
  engine().keycode = screen::keys::kEnter;
  EXPECT_EQ(accept_at(1), 2);
  EXPECT_EQ(keycode(), 0);
  EXPECT_FALSE(current().field(2).visited);
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(PointField, PaintedMarksDecideWhatIsBlank) {
  build_screen(4, 1);
  screen::PaintedRows painted(4);
  painted.mark(3);
  int at = 0;
  screen::entry_state(runtime).point_editor = [&](Runtime& rt, screen::ScreenContext& on, screen::FieldEntry& f, int number) {
    screen::FieldEdit edit{rt, on, f, number, 1, {}};
    at = value_as_long(runtime, index);
    return screen::edit_point(edit, &painted);
  };
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept_at(1), 2);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(index_value(), 3);
}

TEST(PaintedRows, MarksMoveWithTheRowsWhenScrolled) {
  screen::PaintedRows painted(4);
  for (int n = 1; n <= 4; ++n) painted.mark(n);
  painted.scroll(1);
  EXPECT_TRUE(painted.painted(3));
  EXPECT_FALSE(painted.painted(4));
  painted.scroll(-2);
  EXPECT_FALSE(painted.painted(1));
  EXPECT_FALSE(painted.painted(2));
  EXPECT_TRUE(painted.painted(3));
  EXPECT_TRUE(painted.painted(4));
  painted.clear();
  EXPECT_FALSE(painted.painted(4));
  painted.mark(9);
  EXPECT_FALSE(painted.painted(9));
}

TEST_F(PointField, EscLeavesBackwardsWithoutAChoice) {
  build_screen(4, 1);
  fill_all();
  keys.press(PcKey::kEsc);
  EXPECT_EQ(accept_at(2), 1);
  EXPECT_EQ(keycode(), screen::keys::kEsc);
  EXPECT_EQ(screen::entry_state(runtime).choice, 0);
}

TEST_F(PointField, AnExitKeyEndsTheFieldWithoutAChoice) {
  build_screen(4, 1);
  fill_all();
  screen::op_exitkey(runtime, build.short_constant(static_cast<std::int16_t>(screen::keys::kCtrlEsc)));
  keys.press(PcKey::kEsc, platform::kModCtrl);
  EXPECT_EQ(accept_at(3), 2);
  EXPECT_EQ(keycode(), screen::keys::kCtrlEsc);
  EXPECT_EQ(index_value(), 3);
  EXPECT_EQ(screen::entry_state(runtime).choice, 0);
}

TEST_F(PointField, AnUnhandledKeyBeepsAndTheBarStays) {
  build_screen(4, 1);
  fill_all();
  keys.press(PcKey::kFunction, 0, 5);
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept_at(2), 2);
  EXPECT_EQ(display.beeps, 1);
  EXPECT_EQ(index_value(), 2);
}

TEST_F(PointField, CompleteModeTakesTheItemUnderTheBarWithoutAKey) {
  build_screen(4, 1);
  fill_all();
  set_index(3);
  screen::op_select(runtime, build.byte_constant(2));
  screen::op_select(runtime);
  screen::op_accept(runtime);
  EXPECT_EQ(current().field_number, 2);
  EXPECT_EQ(index_value(), 3);
}

// The bar is drawn in the select colour while the key is read and the cells are given back; the
// last area follows it.
TEST_F(PointField, TheBarShowsInTheSelectColourAndTheLastAreaFollowsIt) {
  build_screen(4, 1);
  fill_all();
  std::vector<std::uint8_t> colours;
  std::vector<screen::Area> areas;
  keys.before_read = [&] {
    colours.push_back(screen.at(3, 4).attribute);
    areas.push_back(engine().last_area);
  };
  keys.press(PcKey::kDown);
  keys.press(PcKey::kEnter);
  accept_at(1);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0], 0x07);
  EXPECT_EQ(colours[1], 0x70);
  EXPECT_EQ(areas[1], (screen::Area{4, 5, 1, 12}));
  EXPECT_EQ(screen.at(3, 4).attribute, 0x07);
}

}  // namespace
}  // namespace qvx::testing

/*
 * Runs ACCEPT over menu fields and checks which field it returns, what CHOICE() says, and what the
 * variable and the screen hold afterwards. A test builds a form between begin() and open(), queues
 * its keys, and calls accept() once for each field to be passed or edited. After the last field
 * accept() starts again at the first, which several tests use to enter a menu twice. Leaving a
 * menu without taking a choice gives CHOICE() 0, and many cases turn on that difference.
 */
#include "entry/menu_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "entry/accept.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/menu_choices.h"
#include "help/help_file.h"
#include "screen/screen_layout.h"
#include "screen/screen_statements.h"
#include "tests/entry/menu_test_support.h"

namespace qvx::screen {
namespace {

using platform::kModCtrl;
using platform::kModShift;
using platform::PcKey;
using testing::Step;

using MenuFieldTest = testing::MenuTest;

// Four choices in a 2 x 2 block on rows 5 and 7, over a string of 7 shown at row 10, column 10,
// behind a control point (field 1; the menu is field 2).
class MenuBlockTest : public testing::MenuTest {
 protected:
  // Opens the block and passes the control point, which reads no key, so the test's next accept()
  // runs the menu itself. The control point also gives backward exits a field to land on: 1 means
  // back, 2 forward. The choices are numbered in list order, so Alpha and Bravo are 1 and 2 on the
  // upper row, Charlie and Delta 3 and 4 below them.
  void open_block(bool wrap, const char* start) {
    variable = build.string_variable(7, start);
    const VariableRef pic = string_picture(7);
    begin();
    control_point();
    menu({{5, 10, "Alpha"}, {5, 30, "Bravo"}, {7, 10, "Charlie"}, {7, 30, "Delta"}}, wrap ? kMenuWrap : 0, variable,
         pic, 10, 10);
    open();
    ASSERT_EQ(accept(), 1);
  }
  VariableRef variable = kNoVariable;
};

// One scripted visit to the block. The variable is seven characters long, so `stored` and `shown`
// carry trailing blanks, as in "Alpha  ".
struct BlockCase {
  const char* name;
  bool wrap;
  const char* start;
  std::vector<Step> keys;
  int field;       // the field ACCEPT returns: 2 forward, 1 back
  int choice;      // CHOICE()
  const char* stored;  // the variable afterwards
  const char* shown;   // the field's screen value afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be dumped as bytes.
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

// Has to stand above the tables that use it: objects in one source file are initialized in the
// order of their definitions.
const Step kShiftTab{PcKey::kTab, kModShift};

// Left and Right go round within a row whatever the flag says, while Up, Down, Tab and Shift-Tab
// go round only with wrap set. Without it they leave the field, and the variable's value is shown
// again: from Charlie, Right makes Delta current, then Down finds nothing below and leaves with
// choice 0 and "Charlie" on the screen. Enter is what stores a choice. "Deltas" starts on Delta
// because the comparison covers just that choice's five characters, and Enter then stores "Delta
// ".
const BlockCase kBlockCases[] = {
    {"right from the top right wraps to the top left", false, "Bravo", {PcKey::kRight, PcKey::kEnter}, 2, 1,
     "Alpha  ", "Alpha  "},
    {"left from the top left wraps to the top right", false, "Alpha", {PcKey::kLeft, PcKey::kEnter}, 2, 2,
     "Bravo  ", "Bravo  "},
    {"down goes to the choice below", false, "Alpha", {PcKey::kDown, PcKey::kEnter}, 2, 3, "Charlie", "Charlie"},
    {"up goes to the choice above", false, "Delta", {PcKey::kUp, PcKey::kEnter}, 2, 2, "Bravo  ", "Bravo  "},
    {"down from the bottom left with wrap goes to the top left", true, "Charlie", {PcKey::kDown, PcKey::kEnter},
     2, 1, "Alpha  ", "Alpha  "},
    {"up from the top right with wrap goes to the bottom right", true, "Bravo", {PcKey::kUp, PcKey::kEnter}, 2, 4,
     "Delta  ", "Delta  "},
    {"down from the bottom left without wrap leaves forward", false, "Charlie", {PcKey::kDown}, 2, 0, "Charlie",
     "Charlie"},
    {"down without a link leaves showing the variable, not the current choice", false, "Charlie",
     {PcKey::kRight, PcKey::kDown}, 2, 0, "Charlie", "Charlie"},
    {"up without a link is Esc: the entry choice shown again", false, "Bravo", {PcKey::kLeft, PcKey::kUp}, 1, 0,
     "Bravo  ", "Bravo  "},
    {"esc shows the entry choice again and leaves back", false, "Bravo", {PcKey::kDown, PcKey::kEsc}, 1, 0,
     "Bravo  ", "Bravo  "},
    {"tab goes on in list order", false, "Bravo", {PcKey::kTab, PcKey::kEnter}, 2, 3, "Charlie", "Charlie"},
    {"tab past the last without wrap leaves forward showing the variable", false, "Charlie",
     {PcKey::kTab, PcKey::kTab}, 2, 0, "Charlie", "Charlie"},
    {"tab past the last with wrap goes to the first", true, "Delta", {PcKey::kTab, PcKey::kEnter}, 2, 1, "Alpha  ",
     "Alpha  "},
    {"shift-tab goes back in list order", false, "Charlie", {kShiftTab, PcKey::kEnter}, 2, 2, "Bravo  ", "Bravo  "},
    {"shift-tab before the first with wrap goes to the last", true, "Alpha", {kShiftTab, PcKey::kEnter}, 2, 4,
     "Delta  ", "Delta  "},
    {"shift-tab before the first without wrap leaves back showing the variable", false, "Bravo",
     {kShiftTab, kShiftTab}, 1, 0, "Bravo  ", "Bravo  "},
    {"end goes to the last choice", false, "Alpha", {PcKey::kEnd, PcKey::kEnter}, 2, 4, "Delta  ", "Delta  "},
    {"home goes to the first choice", false, "Delta", {PcKey::kHome, PcKey::kEnter}, 2, 1, "Alpha  ", "Alpha  "},
    {"a typed key character goes to its choice", false, "Alpha", {"d", PcKey::kEnter}, 2, 4, "Delta  ", "Delta  "},
    {"a value that matches no choice starts on the first", false, "Zulu", {PcKey::kEnter}, 2, 1, "Alpha  ",
     "Alpha  "},
    {"a value is compared over the choice's length", false, "Deltas", {PcKey::kEnter}, 2, 4, "Delta  ", "Delta  "},
};

// Joins the block fixture to the case table, so that the test body can open the block with the
// wrap flag and start value of its own case.
class MenuBlockKeys : public MenuBlockTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(MenuBlockKeys, MoveTakeAndLeave) {
  const BlockCase& c = GetParam();
  open_block(c.wrap, c.start);
  testing::play(keys, c.keys);
  EXPECT_EQ(accept(), c.field);
  EXPECT_EQ(choice(), c.choice);
  EXPECT_EQ(text_of(variable), c.stored);
  EXPECT_EQ(row_text(10, 10, 7), c.shown);
  // Keys left over would mean that accept() returned before the script ended, which the field and
  // choice numbers alone might not show.
  EXPECT_EQ(keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuBlockKeys, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so blanks, commas and hyphens are dropped: "down goes to the
                           // choice below" becomes "downgoestothechoicebelow". Names must still
                           // differ after that, or the suite cannot be registered.
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) {
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char may hold.
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST_F(MenuBlockTest, TheCurrentChoiceShowsInItsHighlightOnlyWhileAKeyIsRead) {
  open_block(false, "Bravo");
  std::vector<std::uint8_t> seen;
  // Notes Bravo's colour, then Alpha's, before each read. screen.at counts from 0, so row 5,
  // column 30 is at(4, 29).
  keys.before_read = [&] {
    seen.push_back(screen.at(4, 29).attribute);
    seen.push_back(screen.at(4, 9).attribute);
  };
  testing::play(keys, {PcKey::kLeft, PcKey::kEnter});
  accept();
  // Two reads, two values each: Bravo is highlighted before Left, Alpha before Enter. Once
  // accept() has returned, both are back in 0x07.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x70, 0x07, 0x07, 0x70}));
  EXPECT_EQ(screen.at(4, 9).attribute, 0x07);
  EXPECT_EQ(screen.at(4, 29).attribute, 0x07);
}

TEST_F(MenuBlockTest, MovingSetsTheChangedFlagAndEscWithoutAMoveLeavesItClear) {
  open_block(false, "Alpha");
  keys.press(PcKey::kEsc);
  EXPECT_EQ(accept(), 1);
  EXPECT_FALSE(entry_state(runtime).changed);
  // Tab moves to Bravo and Esc puts the entry choice back, yet the flag stays set: it records that
  // a move took place, not that the value differs.
  testing::play(keys, {PcKey::kTab, PcKey::kEsc});
  EXPECT_EQ(accept(), 1);
  EXPECT_TRUE(entry_state(runtime).changed);
  // Entering the menu again does not clear the flag either; it is still set after an Enter without
  // a move.
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept(), 2);
  EXPECT_TRUE(entry_state(runtime).changed);
}

TEST_F(MenuBlockTest, AnExitKeyTakesNoChoiceAndLeavesTheCurrentOneShown) {
  open_block(false, "Alpha");
  entry_state(runtime).exit_keys.add(keys::kCtrlEsc, keys::kCtrlEsc);
  // Right makes Bravo current, then the exit key leaves forward. The variable keeps "Alpha  "
  // while the field goes on showing "Bravo  ", unlike leaving by Tab or Down, which shows the
  // variable again.
  testing::play(keys, {PcKey::kRight, {PcKey::kEsc, kModCtrl}});
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(choice(), 0);
  EXPECT_EQ(engine().keycode, keys::kCtrlEsc);
  EXPECT_EQ(text_of(variable), "Alpha  ");
  EXPECT_EQ(row_text(10, 10, 7), "Bravo  ");
}

TEST_F(MenuBlockTest, TheLastAreaAndHelpTopicAreTheChoicesOwnElseTheFields) {
  const VariableRef own = build.string_constant("ALPHA");
  const VariableRef menu_topic = build.string_constant("MENU");
  begin();
  // Alpha has a topic of its own and Bravo none, so Bravo falls back on the menu's. The form has
  // no control point, which makes the menu field 1.
  menu({{5, 10, "Alpha", own}, {5, 30, "Bravo"}}, 0, kNoVariable, kNoVariable, 1, 1, menu_topic);
  open();
  std::vector<std::string> topics;
  std::vector<Area> areas;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view topic) {
    topics.emplace_back(topic);
    // Read inside the handler because the area must already be that of the current choice when
    // help is called. The values are row, column, height and width: Bravo gives 5, 30, 1, 5.
    areas.push_back(engine().last_area);
  };
  testing::play(keys, {{PcKey::kFunction, 0, 1}, PcKey::kTab, {PcKey::kFunction, 0, 1}, PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(topics, (std::vector<std::string>{"ALPHA", "MENU"}));
  EXPECT_EQ(areas, (std::vector<Area>{{5, 10, 1, 5}, {5, 30, 1, 5}}));
}

TEST_F(MenuBlockTest, TheHelpKeyWithoutATopicIsAnOrdinaryKeyThatBeeps) {
  open_block(false, "Bravo");
  entry_state(runtime).show_help = [](Runtime&, std::string_view) { FAIL() << "no topic, no help"; };
  testing::play(keys, {{PcKey::kFunction, 0, 1}, {PcKey::kFunction, kModShift, 1}, PcKey::kEnter});
  // Taken before accept() so that just the beeps of this visit count: one for F1 and one for
  // Shift-F1. Neither moves off Bravo.
  const int beeps = display.beeps;
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(display.beeps, beeps + 2);
  EXPECT_EQ(choice(), 2);
}

TEST_F(MenuFieldTest, AMenuWithoutTopicsTakesTheDefaultTopicNotThePreviousFields) {
  // The first menu's topic must not stay current in the second, which has none (nor has the
  // screen): there the topic is the default one HELP set, and with none F1 is an ordinary key.
  const VariableRef first_topic = build.string_constant("FIRST");
  begin();
  menu({{1, 1, "One"}}, 0, kNoVariable, kNoVariable, 1, 1, first_topic);
  menu({{3, 1, "Two"}});
  open();
  std::vector<std::string> topics;
  entry_state(runtime).show_help = [&](Runtime&, std::string_view topic) { topics.emplace_back(topic); };
  // The first Enter takes "One"; F1 is then pressed in the second menu, where it beeps, and the
  // last Enter takes "Two".
  testing::play(keys, {PcKey::kEnter, {PcKey::kFunction, 0, 1}, PcKey::kEnter});
  const int beeps = display.beeps;
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(accept(), 2);
  EXPECT_TRUE(topics.empty());
  EXPECT_EQ(display.beeps, beeps + 1);

  // With a default topic set, the same keys now bring up help. The name reaches the handler in
  // capitals and padded to eight characters, as "GENERAL ".
  help_name(runtime, "", std::string_view("general"));
  testing::play(keys, {PcKey::kEnter, {PcKey::kFunction, 0, 1}, PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(topics, (std::vector<std::string>{"GENERAL "}));
}

// Two choices in one row and one below that overlaps neither: Up uses the distance pass.
struct DistanceCase {
  // Where "EF" starts on row 3; it must share no column with "AB" at 10 or "CD" at 30.
  int lower_column;
  int expected;
};

class MenuDistanceTest : public testing::MenuTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MenuDistanceTest, UpFromTheLowerChoiceGoesToTheNearerOfTheTwo) {
  begin();
  menu({{2, 10, "AB"}, {2, 30, "CD"}, {3, GetParam().lower_column, "EF"}});
  open();
  // End makes "EF" current whatever the start, so Up is measured from there.
  testing::play(keys, {PcKey::kEnd, PcKey::kUp, PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), GetParam().expected);
}

// From column 17 "AB" is 7 columns away and "CD" 13, so Up goes to choice 1. From 25 the distances
// are 15 and 5, so it goes to choice 2.
INSTANTIATE_TEST_SUITE_P(Columns, MenuDistanceTest, ::testing::Values(DistanceCase{17, 1}, DistanceCase{25, 2}));

// The radio's status: "In", "Out", "Down" at columns 31, 36 and 42 of row 13, the field at column 25.
class StatusMenuTest : public testing::MenuTest {
 protected:
  // Opens the menu with "In" current and passes the control point. `key_variable` belongs to
  // "Out"; left at kNoVariable, that choice answers to its first letter.
  void open_status(std::uint8_t flags = 0, VariableRef key_variable = kNoVariable) {
    status = build.string_variable(4, "In");
    const VariableRef pic = string_picture(4);
    begin();
    control_point();
    menu({{13, 31, "In"}, {13, 36, "Out", kNoVariable, key_variable}, {13, 42, "Down"}}, flags, status, pic, 13, 25);
    open();
    ASSERT_EQ(accept(), 1);
  }
  VariableRef status = kNoVariable;
};

TEST_F(StatusMenuTest, TypingOMakesOutCurrentAndXBeeps) {
  open_status();
  std::vector<std::uint8_t> out_colours;
  keys.before_read = [&] { out_colours.push_back(screen.at(12, 35).attribute); };
  testing::play(keys, {"o", "x", PcKey::kEnter});
  const int beeps = display.beeps;
  EXPECT_EQ(accept(), 2);
  // Out's colour before the three reads: plain while "In" is current, highlighted after o, and
  // still highlighted after x, which beeps and moves nothing.
  EXPECT_EQ(out_colours, (std::vector<std::uint8_t>{0x07, 0x70, 0x70}));
  EXPECT_EQ(display.beeps, beeps + 1);
  EXPECT_EQ(choice(), 2);
  EXPECT_EQ(text_of(status), "Out ");
  EXPECT_EQ(row_text(13, 25, 4), "Out ");
}

TEST_F(StatusMenuTest, TheImmediateFlagTakesTheTypedChoiceAtOnce) {
  open_status(kMenuImmediate);
  // No Enter is queued, so accept() can return only because the letter itself takes the choice.
  // The capital D also finds a choice whatever the case of its key: the test above types a small o
  // for "Out".
  keys.type("D");
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(choice(), 3);
  EXPECT_EQ(text_of(status), "Down");
}

TEST_F(StatusMenuTest, AKeyCharacterVariableNamesTheChoicesKey) {
  // The variable's character replaces the first letter, it does not add to it. So o beeps and
  // leaves the menu waiting, and T matches the stored "t" and takes "Out" at once.
  open_status(kMenuImmediate, build.string_variable(1, "t"));
  keys.type("o");  // "Out" answers to "t" now, and no other choice to "o"
  keys.type("T");
  const int beeps = display.beeps;
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(display.beeps, beeps + 1);
  EXPECT_EQ(choice(), 2);
}

// The search starts behind the current choice and goes round, even without the wrap flag. From
// "Aa" the letter a passes "Bb" and stops on "Ab", choice 3; that is stored, so the second visit
// starts there and a goes round to "Aa", choice 1.
TEST_F(StatusMenuTest, ALetterGoesToTheNextChoiceWithItTheCurrentOneLast) {
  status = build.string_variable(4, "Aa");
  begin();
  menu({{1, 1, "Aa"}, {1, 10, "Bb"}, {1, 20, "Ab"}}, 0, status);
  open();
  testing::play(keys, {"a", PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 3);
  testing::play(keys, {"a", PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 1);
}

// A full-screen menu of the application's kind: two control points, then a menu field without a
// variable whose choices stand on every second row.
class FullScreenMenuTest : public testing::MenuTest {
 protected:
  // Passes both control points, so the next accept() runs the menu, field 3. `current_field` is
  // the operand that the complete mode test gives to op_select to come back to this menu.
  void open_menu() {
    current_field = build.long_constant(-16384);
    begin();
    control_point(24, 1);
    control_point(24, 2);
    menu({{7, 32, "Show Radio"}, {9, 32, "Print Reports"}, {11, 32, "Repair Records"}, {13, 32, "Quit"}});
    open();
    ASSERT_EQ(accept(), 1);
    ASSERT_EQ(accept(), 2);
  }
  VariableRef current_field = kNoVariable;
};

TEST_F(FullScreenMenuTest, EscReturnsControlAtTheFirstControlPoint) {
  open_menu();
  testing::play(keys, {PcKey::kDown, PcKey::kEsc});
  // Esc goes back past control point 2 to field 1, not just to the field before the menu.
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(engine().keycode, keys::kEsc);
  EXPECT_EQ(choice(), 0);
}

TEST_F(FullScreenMenuTest, CompleteModeTakesTheChoiceTheUserStoodOn) {
  // Ctrl-Enter in the menu, then UPDATE, SELECT of the menu field and SELECT(), as the menus do.
  open_menu();
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  // Two Downs lead from "Show Radio" to "Repair Records", choice 3. The exit key leaves with
  // CHOICE() 0, but the menu keeps its current choice.
  testing::play(keys, {PcKey::kDown, PcKey::kDown, {PcKey::kEnter, kModCtrl}});
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(choice(), 0);
  EXPECT_EQ(engine().keycode, keys::kCtrlEnter);
  op_update(runtime);
  op_select(runtime, current_field);
  op_select(runtime);
  // No key is queued here, so the selected field has to complete by itself, and it takes the
  // choice that was current at the exit.
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(choice(), 3);
}

TEST_F(FullScreenMenuTest, TheMenuComesBackOnTheChoiceLastTaken) {
  open_menu();
  // End goes to "Quit", choice 4, and Up to choice 3. This menu has no variable to find its place
  // by, so on the second visit a bare Enter takes 3 only if the field remembers its current
  // choice.
  testing::play(keys, {PcKey::kEnd, PcKey::kUp, PcKey::kEnter});
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(choice(), 3);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(accept(), 2);
  keys.press(PcKey::kEnter);
  EXPECT_EQ(accept(), 3);
  EXPECT_EQ(choice(), 3);
}

// Hidden choices: BLANK over their cells.
class HiddenChoiceTest : public testing::MenuTest {
 protected:
  // Five choices on row 3 at columns 1, 11, 21, 31 and 41 over a string of 5; `hidden` lists the
  // choices (from 1) blanked after the screen opened.
  void open_with_hidden(const char* start, std::vector<int> hidden, std::uint8_t flags = 0) {
    variable = build.string_variable(5, start);
    const VariableRef one = build.long_constant(1);
    const VariableRef row = build.long_constant(3);
    std::vector<VariableRef> columns;
    // Choice n starts at column 10n - 9, so choice 2 is at column 11 and choice 5 at column 41.
    for (int n : hidden) columns.push_back(build.long_constant(10 * n - 9));
    const VariableRef width = build.long_constant(5);
    begin();
    menu({{3, 1, "One"}, {3, 11, "Two"}, {3, 21, "Three"}, {3, 31, "Four"}, {3, 41, "Five"}}, flags, variable);
    open();
    // Five columns cover the longest text, "Three", and end before the next choice, which starts
    // ten columns further on. Hiding is nothing but blank cells; no flag is set on the choice.
    for (VariableRef column : columns) op_blank(runtime, row, column, one, width);
  }
  VariableRef variable = kNoVariable;
};

// One visit to the five choices; `hidden` counts them from 1, and a `choice` of 0 means that the
// field was left without taking one. The flags come last with a default so that rows without wrap
// can omit them.
struct HiddenCase {
  const char* name;
  const char* start;
  std::vector<int> hidden;
  std::vector<Step> keys;
  int choice;
  std::uint8_t flags = 0;
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

// A move that lands on a hidden choice goes on in its own direction. Home with 1 and 2 hidden
// stops on 3, End with 5 hidden on 4, and Right from "Two" with 3 and 4 hidden on 5. From "Three"
// with 4 and 5 hidden, Tab leaves the field; with wrap, and 1 hidden as well, it goes round to 2.
const HiddenCase kHiddenCases[] = {
    {"tab passes over a hidden choice", "One", {2}, {PcKey::kTab, PcKey::kEnter}, 3},
    {"shift-tab passes over a hidden choice", "Four", {2, 3}, {kShiftTab, PcKey::kEnter}, 1},
    {"right passes over a hidden choice", "Two", {3, 4}, {PcKey::kRight, PcKey::kEnter}, 5},
    {"left passes over a hidden choice and wraps", "Two", {1}, {PcKey::kLeft, PcKey::kEnter}, 5},
    {"home on a hidden first choice goes on as tab", "Four", {1, 2}, {PcKey::kHome, PcKey::kEnter}, 3},
    {"end on a hidden last choice goes on as shift-tab", "One", {5}, {PcKey::kEnd, PcKey::kEnter}, 4},
    {"a value naming a hidden choice starts on the next shown one", "Two", {2}, {PcKey::kEnter}, 3},
    {"the letter of a hidden choice beeps", "One", {4}, {"f", PcKey::kEnter}, 5},
    {"a typed letter skips a hidden choice", "One", {2}, {"t", PcKey::kEnter}, 3},
    {"tab over hidden choices to the end leaves forward", "Three", {4, 5}, {PcKey::kTab}, 0},
    {"tab over hidden choices with wrap goes on at the first", "Three", {4, 5, 1}, {PcKey::kTab, PcKey::kEnter}, 2,
     kMenuWrap},
};

class HiddenChoiceKeys : public HiddenChoiceTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenChoiceKeys, AreNeverStoppedOn) {
  const HiddenCase& c = GetParam();
  open_with_hidden(c.start, c.hidden, c.flags);
  testing::play(keys, c.keys);
  // The menu is the form's one field, so accept() gives 1 whether a choice is taken or the field
  // is left; the choice number tells the two apart.
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), c.choice);
  EXPECT_EQ(keys.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, HiddenChoiceKeys, ::testing::ValuesIn(kHiddenCases),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// With nothing to stop on, accept() returns although no key is queued. The variable loses "Four "
// for five blanks, and the field does not count as visited.
TEST_F(HiddenChoiceTest, WithAllChoicesBlankedTheFieldIsPassedAndItsVariableBlanked) {
  open_with_hidden("Four", {1, 2, 3, 4, 5});
  EXPECT_EQ(accept(), 1);  // no key read
  EXPECT_EQ(choice(), 0);
  EXPECT_EQ(text_of(variable), "     ");
  EXPECT_FALSE(current().field(1).visited);
}

TEST_F(HiddenChoiceTest, ChoicesShownAgainCanBeStoppedOnAgain) {
  open_with_hidden("One", {2});
  // Choice 2 is the only one hidden, so the last area is its place on row 3. Text in those cells
  // is enough to make Tab stop there again, because hiding is judged by the cells.
  const VariableRef two = build.string_constant("Two");
  op_show(runtime, kNoVariable, kNoVariable, two, kNoVariable);  // at the last area: where BLANK wrote
  testing::play(keys, {PcKey::kTab, PcKey::kEnter});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 2);
}

TEST_F(MenuFieldTest, AMenuWithoutChoicesIsPassed) {
  const VariableRef variable = build.string_variable(3, "abc");
  begin();
  // An empty list behaves like a menu with all its choices hidden: no key is read, CHOICE() is 0
  // and the variable is blanked.
  menu({}, 0, variable);
  open();
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 0);
  EXPECT_EQ(text_of(variable), "   ");
}

TEST_F(MenuFieldTest, WithoutTheEditorInstalledAMenuFieldIsPassed) {
  // A null editor makes accept() pass the menu field without reading a key, so a program that does
  // not install one can still run the form.
  entry_state(runtime).menu_editor = nullptr;
  begin();
  menu({{1, 1, "One"}});
  open();
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 0);
}

}  // namespace
}  // namespace qvx::screen

#include "entry/menu_choices.h"

#include <gtest/gtest.h>

#include "screen/screen_statements.h"
#include "tests/entry/menu_test_support.h"

namespace qvx::screen {
namespace {

// A menu at row 2 with the choices "In" (column 1), " out" (column 10, a leading blank), a choice
// without text shown through a string picture of 3 (column 20) and "Down" (column 30) whose key
// character is held by a variable.
class MenuChoicesTest : public testing::MenuTest {
 protected:
  MenuChoicesTest() {
    key = build.string_variable(1, "w");
    const VariableRef bare_picture = string_picture(3);
    begin();
    form.menu_field(item(1, 1), field(kNoVariable, kNoVariable), 4);
    form.choice(item(2, 1), FieldSpec{}, "In");
    form.choice(item(2, 10), FieldSpec{}, " out");
    form.bare_choice(item(2, 20), field(bare_picture, kNoVariable));
    FieldSpec keyed;
    keyed.variable = key;
    form.choice(item(2, 30), keyed, "Down");
    open();
  }
  const ChoiceEntry& choice_at(int n) { return current().field(1).choices[static_cast<std::size_t>(n)]; }
  void write(int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.at(1, column - 1 + static_cast<int>(i)).character = static_cast<std::uint8_t>(text[i]);
    }
  }
  VariableRef key = kNoVariable;
};

TEST_F(MenuChoicesTest, TheTextIsTheStoredOneOrWhatTheCellsShow) {
  EXPECT_EQ(choice_text(runtime, current(), choice_at(0)), "In");
  EXPECT_EQ(choice_text(runtime, current(), choice_at(1)), " out");
  write(20, "Yes");
  EXPECT_EQ(choice_text(runtime, current(), choice_at(2)), "Yes");
  write(1, "  ");  // blanking a choice hides it but keeps its text
  EXPECT_EQ(choice_text(runtime, current(), choice_at(0)), "In");
}

TEST_F(MenuChoicesTest, AChoiceIsHiddenWhenAllItsCellsAreBlank) {
  EXPECT_FALSE(choice_hidden(runtime, choice_at(0)));
  EXPECT_TRUE(choice_hidden(runtime, choice_at(2)));  // the cells under the bare choice are blank
  write(20, std::string("\0Y\0", 3));
  EXPECT_FALSE(choice_hidden(runtime, choice_at(2)));
  write(20, std::string("\0 \0", 3));
  EXPECT_TRUE(choice_hidden(runtime, choice_at(2)));
  write(10, "   t");  // one character left shows the choice
  EXPECT_FALSE(choice_hidden(runtime, choice_at(1)));
  EXPECT_TRUE(any_choice_shown(runtime, current().field(1)));
  for (int column : {1, 10, 30}) write(column, "    ");
  write(20, "   ");
  EXPECT_FALSE(any_choice_shown(runtime, current().field(1)));
}

TEST_F(MenuChoicesTest, TheKeyCharacterIsTheVariablesElseTheFirstNonBlankOfTheText) {
  EXPECT_EQ(choice_key(runtime, current(), choice_at(0)), 'I');
  EXPECT_EQ(choice_key(runtime, current(), choice_at(1)), 'O');
  EXPECT_EQ(choice_key(runtime, current(), choice_at(2)), 0);  // no text on the screen
  EXPECT_EQ(choice_key(runtime, current(), choice_at(3)), 'W');
}

struct MatchCase {
  const char* value;
  int expected;
};

class MenuChoiceMatching : public MenuChoicesTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MenuChoiceMatching, ComparesOverTheChoicesLength) {
  EXPECT_EQ(choice_matching(runtime, current(), current().field(1), GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, MenuChoiceMatching,
                         ::testing::Values(MatchCase{"In", 0}, MatchCase{"In  ", 0}, MatchCase{"Inside", 0},
                                           MatchCase{"I", -1}, MatchCase{" out", 1}, MatchCase{"out", -1},
                                           MatchCase{"Down", 3}, MatchCase{"", -1}, MatchCase{"down", -1}));

// DISPLAY of a menu field with a variable: every choice repainted in its colour, the one equal to
// the variable current, the value at the field's place.
class MenuDisplayTest : public testing::MenuTest {
 protected:
  MenuDisplayTest() {
    status = build.string_variable(4, "In");
    const VariableRef pic = string_picture(4);
    begin();
    menu({{13, 31, "In"}, {13, 36, "Out"}, {13, 42, "Down"}}, 0, status, pic, 13, 25);
    open();
  }
  void set_status(const char* text) {
    ValueDescriptor value = describe_variable(runtime, status, Access::kWrite);
    std::string padded(text);
    padded.resize(value.length, ' ');
    std::copy(padded.begin(), padded.end(), value.address);
  }
  VariableRef status = kNoVariable;
};

TEST_F(MenuDisplayTest, RepaintsTheChoicesAndMakesTheValuesChoiceCurrent) {
  for (int column = 30; column < 46; ++column) screen.at(12, column) = platform::Cell{'#', 0x4E};
  set_status("Down");
  op_display(runtime);
  EXPECT_EQ(row_text(13, 25, 21), "Down  In###Out###Down");  // the choices only
  for (int column : {31, 36, 42}) EXPECT_EQ(screen.at(12, column - 1).attribute, 0x07);
  EXPECT_EQ(current().field(1).current_choice, 2);
  set_status("Up");
  op_display(runtime);
  EXPECT_EQ(current().field(1).current_choice, -1);
  EXPECT_EQ(row_text(13, 25, 4), "Up  ");
}

TEST_F(MenuDisplayTest, EntryAfterDisplayStartsOnTheDisplayedValue) {
  set_status("Out");
  op_display(runtime);
  keys.press(platform::PcKey::kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(choice(), 2);
}

}  // namespace
}  // namespace qvx::screen

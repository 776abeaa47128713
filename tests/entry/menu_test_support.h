// Menu tests: a form runtime with the menu field editor installed, menus built from a list of
// choices, and golden screens of the headless screen (tests/entry/golden/<name>.txt;
// KELVANO_UPDATE_GOLDEN=1 rewrites the file instead).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/accept.h"
#include "entry/accept_state.h"
#include "entry/menu_entry.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::testing {

// One choice: where its text stands and the text.
struct ChoiceSpot {
  int row;
  int column;
  std::string text;
  VariableRef help_topic = kNoVariable;
  VariableRef key_variable = kNoVariable;
};

class MenuTest : public FormTest {
 protected:
  MenuTest() { screen::install_menu_entry(runtime); }

  // A menu field at (row, column) over `variable` through `pic`, with `choices` following it.
  VariableRef menu(const std::vector<ChoiceSpot>& choices, std::uint8_t entry_flags = 0,
                   VariableRef variable = kNoVariable, VariableRef pic = kNoVariable, int row = 1, int column = 1,
                   VariableRef help_topic = kNoVariable) {
    screen::FieldSpec spec = field(pic, variable);
    spec.help_topic = help_topic;
    const VariableRef ref =
        form.menu_field(item(row, column, entry_flags), spec, static_cast<std::uint16_t>(choices.size()));
    for (const ChoiceSpot& spot : choices) {
      screen::FieldSpec choice;
      choice.help_topic = spot.help_topic;
      choice.variable = spot.key_variable;
      form.choice(item(spot.row, spot.column), choice, spot.text);
    }
    return ref;
  }
  // A control point (an entry field without picture and variable).
  void control_point(int row = 25, int column = 80) { entry(row, column, kNoVariable, kNoVariable); }

  // Runs ACCEPT and gives back the field it returned.
  int accept() {
    screen::op_accept(runtime);
    return current().field_number;
  }
  int choice() { return screen::entry_state(runtime).choice; }

  // Compares `cells` (the screen when not given) with the golden screen `name`.
  void expect_golden(const std::string& name) { expect_golden(name, screen); }
  void expect_golden(const std::string& name, const platform::ScreenBuffer& cells) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".txt");
    const std::string shown = platform::screen_dump(cells);
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << shown;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden screen " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), shown) << "golden screen " << name;
  }
};

}  // namespace qvx::testing

/*
 * Answers questions about a menu field's choices from two sources: stored text or key variables,
 * and the characters now in the screen buffer. Visibility depends on the buffer alone, while text,
 * key and value matching prefer what is stored. Nothing is cached, so answers drawn from cells
 * change when the screen is written.
 */
#include "entry/menu_choices.h"

#include <algorithm>

#include "core/runtime/runtime.h"
#include "entry/edit_field.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

namespace {

// The characters the choice's cells show, cut at the screen's edge.
std::string cells_of(Runtime& runtime, const ChoiceEntry& choice) {
  const platform::ScreenBuffer& cells = runtime.platform.screen;
  std::string shown;
  if (choice.row < 1 || choice.row > platform::kScreenRows) return shown;
  for (int column = choice.column; column < choice.column + choice.width && column <= platform::kScreenColumns;
       ++column) {
    // Rows and columns count from 1, buffer cells from 0.
    shown.push_back(static_cast<char>(cells.at(choice.row - 1, column - 1).character));
  }
  return shown;
}

}  // namespace

std::string choice_text(Runtime& runtime, const ScreenContext& screen, const ChoiceEntry& choice) {
  if (item_kind(choice.item) == DK_CHOICE && item_has_text(choice.item)) return item_text(screen, choice.item);
  return cells_of(runtime, choice);
}

// Choices outside the screen's rows yield no cells and so count as hidden.
bool choice_hidden(Runtime& runtime, const ChoiceEntry& choice) {
  // A 0x00 character shows as a blank too.
  return cells_of(runtime, choice).find_first_not_of(std::string_view(" \0", 2)) == std::string::npos;
}

bool any_choice_shown(Runtime& runtime, const FieldEntry& field) {
  for (const ChoiceEntry& choice : field.choices) {
    if (!choice_hidden(runtime, choice)) return true;
  }
  return false;
}

char choice_key(Runtime& runtime, const ScreenContext& screen, const ChoiceEntry& choice) {
  const VariableRef key_variable = choice_key_variable(choice.item);
  const std::string text =
      key_variable != kNoVariable ? structure_text(runtime, screen, key_variable) : choice_text(runtime, screen, choice);
  // A key variable is read at its first character, even a blank; an empty one gives 0 without
  // falling back to the text.
  const std::size_t at = key_variable != kNoVariable ? 0 : text.find_first_not_of(' ');
  if (at >= text.size()) return 0;
  return upper_case(runtime, text[at]);
}

int choice_matching(Runtime& runtime, const ScreenContext& screen, const FieldEntry& field, std::string_view value) {
  for (std::size_t i = 0; i < field.choices.size(); ++i) {
    const std::string text = choice_text(runtime, screen, field.choices[i]);
    if (is_blank(text)) continue;
    // Cutting and padding lets "Yesterday" match the text "Yes", and "No" match "No ". An empty
    // value becomes all blanks.
    std::string padded(value.substr(0, std::min(value.size(), text.size())));
    padded.resize(text.size(), ' ');
    if (padded == text) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qvx::screen

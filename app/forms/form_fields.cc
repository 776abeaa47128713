/*
 * Turns the description of a form field into the item and field specs the screen builder takes,
 * and appends them to its screen. The data fields share item() and spec(), while labels, control
 * points and pauses fill in only what they need. The order of calls matters: fields are numbered
 * as they are appended, labels not counted, so the pause that the problem window appends second is
 * its field 2.
 */
#include "app/forms/form_fields.h"

#include "app/screens/shaded_frame.h"
#include "picture/picture_builder.h"

namespace kelvano {

namespace screen = qvx::screen;

qvx::VariableRef form_number_picture(qvx::DeclarationBuilder& own, int integer_digits, int places) {
  qvx::NumberPictureOptions options;
  options.integer_digits = integer_digits;
  options.places = places;
  return own.picture(qvx::number_picture(options));
}

screen::ItemSpec FormFields::item(const FormField& field) const {
  screen::ItemSpec item = at(field.row, field.column, colour_);
  item.entry_flags = field.entry_flags;
  if (field.reverse_highlight) item.flags = screen::kItemSelectReverse;
  return item;
}

screen::FieldSpec FormFields::spec(const FormField& field) const {
  screen::FieldSpec spec;
  // Set for reverse_highlight fields too; for those, the flag from item() selects the other
  // highlight.
  spec.select_colour = edited_;
  spec.help_topic = field.help_topic;
  spec.picture = field.picture;
  spec.variable = field.variable;
  return spec;
}

void FormFields::text(int row, int column, std::uint8_t colour, std::string_view text) {
  screen_.text(at(row, column, colour), text);
}

void FormFields::entry(const FormField& field) { screen_.entry_field(item(field), spec(field)); }

void FormFields::menu(const FormField& field, std::initializer_list<MenuChoice> choices) {
  // The count goes first and the loop below appends exactly that many choices; variable, picture
  // and help topic stay with the menu field.
  screen_.menu_field(item(field), spec(field), static_cast<std::uint16_t>(choices.size()));
  screen::FieldSpec choice;
  choice.select_colour = edited_;
  for (const MenuChoice& each : choices) {
    screen::ItemSpec choice_item = at(field.row, each.column, colour_);
    if (field.reverse_highlight) choice_item.flags = screen::kItemSelectReverse;
    screen_.choice(choice_item, choice, each.text);
  }
}

void FormFields::text_field(const FormField& field, int rows, int columns) {
  // Both sizes are narrowed to eight bits, so they must lie within 0 to 255; 256 would become 0.
  screen_.text_field(item(field), spec(field), static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(columns));
}

void FormFields::control_point(int row, int column, qvx::VariableRef variable) {
  screen::FieldSpec point;
  point.variable = variable;
  screen_.entry_field(at(row, column, colour_), point);
}

void FormFields::pause(int row, int column, std::uint8_t colour, qvx::VariableRef value) {
  screen::FieldSpec pause;
  pause.variable = value;
  screen_.pause_field(at(row, column, colour), pause);
}

}  // namespace kelvano

// The items the record forms are made of: labels, data fields in the form's colour with their
// highlight while edited, menu fields with their choices, and the control points.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/calls/declaration_builder.h"
#include "screen/screen_builder.h"

namespace kelvano {

// A number picture of the forms: `integer_digits` digits (leading zeros blank), the point and
// `places` decimal places.
qvx::VariableRef form_number_picture(qvx::DeclarationBuilder& own, int integer_digits, int places);

// A data field of a form. The help topic (the field's name) and the picture are declared before
// the screen begins.
struct FormField {
  int row = 0;
  int column = 0;
  qvx::VariableRef help_topic = qvx::kNoVariable;
  qvx::VariableRef picture = qvx::kNoVariable;
  qvx::VariableRef variable = qvx::kNoVariable;
  std::uint8_t entry_flags = 0;
  // Highlighted in the reverse of the form's colour instead of black on white.
  bool reverse_highlight = false;
};

struct MenuChoice {
  int column = 0;
  std::string_view text;
};

class FormFields {
 public:
  // Items in `colour`, edited in `edited` (the highlight of fields without reverse_highlight).
  FormFields(qvx::screen::ScreenBuilder& screen, std::uint8_t colour, std::uint8_t edited)
      : screen_(screen), colour_(colour), edited_(edited) {}

  void text(int row, int column, std::uint8_t colour, std::string_view text);
  // An entry field with a picture and a variable.
  void entry(const FormField& field);
  // A menu field on the field's row, its choices on the same row.
  void menu(const FormField& field, std::initializer_list<MenuChoice> choices);
  // A multi-line text field of `rows` x `columns`.
  void text_field(const FormField& field, int rows, int columns);
  // A control point: an entry field without picture and variable (`variable` may name one).
  void control_point(int row, int column, qvx::VariableRef variable = qvx::kNoVariable);
  // A pause field showing `value`, in `colour`.
  void pause(int row, int column, std::uint8_t colour, qvx::VariableRef value);

 private:
  qvx::screen::ItemSpec item(const FormField& field) const;
  qvx::screen::FieldSpec spec(const FormField& field) const;

  qvx::screen::ScreenBuilder& screen_;
  std::uint8_t colour_;
  std::uint8_t edited_;
};

}  // namespace kelvano

// The statements the forms and selection windows use besides the kit's: records read and written,
// single fields displayed and updated, the place and colours of a screen variable, a text shown
// through a picture. Like the kit, every one goes through the runtime's own operation; the
// functions take their result off the value stack again.
#pragma once

#include <string_view>

#include "app/program/kit.h"

namespace kelvano {

class FormStatements {
 public:
  explicit FormStatements(Kit& kit) : kit_(kit) {}

  // PENDINGFIELD(): the field the next ACCEPT takes first.
  int pending_field();
  // DISPLAY(field) and UPDATE(field) of one field of the current screen.
  void display(int field);
  void update(int field);

  // GET(file, key).
  void get(VariableRef file, VariableRef key);
  // ADD, PUT, DELETE of the file's record.
  void add(VariableRef file);
  void put(VariableRef file);
  void erase(VariableRef file);
  // POINTER(file): the current record's number, 0 when there is none.
  long pointer(VariableRef file);
  // DUPLICATE(key): true when writing the record would repeat a unique value of another record.
  bool duplicate(VariableRef key);

  // ROW(x) and COL(x) of a screen variable; FOREGROUND and BACKGROUND of a cell.
  int row_of(VariableRef item);
  int column_of(VariableRef item);
  int foreground(int row, int column);
  int background(int row, int column);
  // SHOW(row, column, text, picture).
  void show(int row, int column, std::string_view text, VariableRef picture);

 private:
  Kit& kit_;
};

}  // namespace kelvano

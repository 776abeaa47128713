/*
 * Wraps the runtime's screen and file operations as ordinary C++ calls. Plain numbers and texts
 * are first made into operands by the kit, the operation runs on the kit's runtime, and a
 * function's result comes back through popped(). The object keeps only a reference to the kit,
 * which therefore has to outlive it.
 */
#include "app/forms/form_statements.h"

#include "entry/accept.h"
#include "entry/key_statements.h"
#include "files/records/record_statements.h"
#include "screen/screen_statements.h"

namespace kelvano {
namespace {

// A function's result, taken off the long stack it was pushed on.
template <typename Function>
long popped(Kit& kit, Function function) {
  // The call must leave exactly one long on the stack: with none, the pop below would take a value
  // belonging to someone else, and a second one would stay behind.
  function();
  return kit.runtime.stacks.pop_long();
}

}  // namespace

int FormStatements::pending_field() {
  return static_cast<int>(popped(kit_, [&] { qvx::screen::fn_pendingfield(kit_.runtime); }));
}

void FormStatements::display(int field) { qvx::screen::op_display(kit_.runtime, kit_.number(field)); }

void FormStatements::update(int field) { qvx::screen::op_update(kit_.runtime, kit_.number(field)); }

void FormStatements::get(VariableRef file, VariableRef key) { qvx::files::op_get(kit_.runtime, file, key); }

// No result comes back from a write. The form loop reads the kit's error code straight after add,
// put or erase, before another statement can change it.
void FormStatements::add(VariableRef file) { qvx::files::op_add(kit_.runtime, file); }

void FormStatements::put(VariableRef file) { qvx::files::op_put(kit_.runtime, file); }

void FormStatements::erase(VariableRef file) { qvx::files::op_delete(kit_.runtime, file); }

long FormStatements::pointer(VariableRef file) {
  return popped(kit_, [&] { qvx::files::fn_pointer(kit_.runtime, file); });
}

bool FormStatements::duplicate(VariableRef key) {
  // Only a result of exactly 1 counts as a duplicate.
  return popped(kit_, [&] { qvx::files::fn_duplicate(kit_.runtime, key); }) == 1;
}

int FormStatements::row_of(VariableRef item) {
  return static_cast<int>(popped(kit_, [&] { qvx::screen::fn_row(kit_.runtime, item); }));
}

int FormStatements::column_of(VariableRef item) {
  return static_cast<int>(popped(kit_, [&] { qvx::screen::fn_col(kit_.runtime, item); }));
}

int FormStatements::foreground(int row, int column) {
  return static_cast<int>(
      popped(kit_, [&] { qvx::screen::fn_foreground(kit_.runtime, kit_.number(row), kit_.number(column)); }));
}

int FormStatements::background(int row, int column) {
  return static_cast<int>(
      popped(kit_, [&] { qvx::screen::fn_background(kit_.runtime, kit_.number(row), kit_.number(column)); }));
}

// The problem window also calls this with an empty text, for its lines past the end of the
// problem.
void FormStatements::show(int row, int column, std::string_view text, VariableRef picture) {
  qvx::screen::op_show(kit_.runtime, kit_.number(row), kit_.number(column), kit_.text(text), picture);
}

}  // namespace kelvano

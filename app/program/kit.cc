/*
 * Wraps the runtime's operations so that procedures can pass plain numbers and texts. Numbers
 * travel through the global scratch longs and texts through the string stack, while results come
 * back as ordinary C++ values. entry_turn() joins the key, ACCEPT and SELECT wrappers into one
 * step of an entry loop. The kit's only state of its own is the position of the next scratch long.
 */
#include "app/program/kit.h"

#include "core/calls/operations_call.h"
#include "core/errors/error_functions.h"
#include "core/operations/operations_assign.h"
#include "core/values/conversion.h"
#include "entry/accept.h"
#include "entry/key_statements.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"

namespace kelvano {

VariableRef Kit::number(long value) {
  const VariableRef scratch = globals.scratch_numbers[next_scratch_];
  // Wraps round at the end: with 16 scratch longs, index 15 is followed by (15 + 1) % 16 = 0.
  next_scratch_ = (next_scratch_ + 1) % kScratchNumbers;
  // The cast keeps 32 bits, so the value must fit a signed 32-bit number.
  qvx::ValueDescriptor from = qvx::long_temp(static_cast<std::int32_t>(value));
  qvx::ValueDescriptor to = qvx::describe_variable(runtime, scratch, qvx::Access::kWrite);
  qvx::convert_value(runtime, from, to);
  return scratch;
}

VariableRef Kit::text(std::string_view value) {
  // Each push needs a statement that takes the string off again, so call this only as an argument.
  runtime.stacks.push_string(value);
  return qvx::kStringStack;
}

void Kit::call(Proc procedure) { qvx::op_call(runtime, {}, globals.entry(procedure), qvx::CALL_PROCEDURE); }

int Kit::request() { return qvx::screen::update_request(runtime, globals.update_request); }

void Kit::set_request(int value) {
  // Request codes must fit 16 bits, as the cast drops anything above.
  qvx::screen::set_update_request(runtime, globals.update_request, static_cast<std::int16_t>(value));
}

std::string Kit::text_of(VariableRef variable) {
  char buffer[qvx::kValueTextBuffer];
  // The length returned by the conversion sets the size of the string, so no closing zero is
  // relied on.
  return std::string(buffer, qvx::value_as_text(runtime, variable, buffer));
}

long Kit::number_of(VariableRef variable) { return qvx::value_as_long(runtime, variable); }

// The operation takes the source first and the target second, the reverse of this method's order.
void Kit::assign(VariableRef variable, VariableRef value) { qvx::op_assign(runtime, value, variable); }

void Kit::open(VariableRef screen) { qvx::screen::screen_open(runtime, screen); }

void Kit::hide_cursor() { qvx::screen::op_setcursor(runtime, kNoVariable, kNoVariable); }

void Kit::display() { qvx::screen::op_display(runtime); }

void Kit::update() { qvx::screen::op_update(runtime); }

void Kit::exit_keys(std::initializer_list<int> codes) {
  // Without a key this empties the set, so that keys from an earlier loop do not go on ending
  // ACCEPT.
  qvx::screen::op_exitkey(runtime, kNoVariable);
  for (int code : codes) qvx::screen::op_exitkey(runtime, number(code));
}

void Kit::accept() { qvx::screen::op_accept(runtime); }

int Kit::field() { return qvx::screen::fn_field(runtime); }

int Kit::keycode() { return qvx::screen::fn_keycode(runtime); }

int Kit::choice() { return qvx::screen::fn_choice(runtime); }

void Kit::select(int field_number) { qvx::screen::op_select(runtime, number(field_number)); }

void Kit::complete() { qvx::screen::op_select(runtime); }

EntryTurn Kit::entry_turn(std::span<const int> extra_exit_keys) {
  exit_keys({keys::kCtrlEsc, keys::kCtrlEnter});
  // Has to follow exit_keys(), which would otherwise clear these codes.
  for (int code : extra_exit_keys) qvx::screen::op_exitkey(runtime, number(code));
  accept();
  if (keycode() == keys::kCtrlEsc) return EntryTurn::kCtrlEsc;
  // Any other key, the extra exit keys included, comes back as kField, and the caller tells them
  // apart by keycode().
  if (keycode() != keys::kCtrlEnter) return EntryTurn::kField;
  update();
  // Selects the current field, relative number -16384, so that the completion requested next
  // starts there. The caller must loop back to ACCEPT for it to proceed.
  select(relative_field(0));
  complete();
  return EntryTurn::kCompleting;
}

void Kit::beep() { qvx::screen::op_beep(runtime); }

void Kit::color(int foreground, int background) {
  qvx::screen::op_color(runtime, number(foreground), number(background), kNoVariable);
}

void Kit::color_off() { qvx::screen::op_color(runtime, kNoVariable, kNoVariable, kNoVariable); }

void Kit::blank() { qvx::screen::op_blank(runtime, kNoVariable, kNoVariable, kNoVariable, kNoVariable); }

void Kit::blank(int row, int column, int rows, int columns) {
  // C++ does not fix the order in which the four number() calls run. That does no harm, as each
  // returns its own scratch long and the references keep their argument places.
  qvx::screen::op_blank(runtime, number(row), number(column), number(rows), number(columns));
}

void Kit::show(int row, int column, VariableRef value) {
  qvx::screen::op_show(runtime, number(row), number(column), value, kNoVariable);
}

std::string Kit::error() {
  qvx::fn_error(runtime);
  // Popping takes the text off the string stack again, and the copy stays valid after later
  // statements reuse the stack.
  return std::string(runtime.stacks.pop_string());
}

int Kit::error_code() {
  qvx::fn_errorcode(runtime);
  return runtime.stacks.pop_long();
}

void Kit::stop(std::string_view reason) { qvx::op_stop(runtime, text(reason)); }

}  // namespace kelvano

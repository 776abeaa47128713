// The procedure kit: what a procedure's steps are written with, so that they read as the steps of
// the procedure and not as argument plumbing. Every statement still goes through the runtime's own
// operation with VariableRefs; the kit only turns plain numbers and texts into arguments:
//
//   number(n)   a scratch long of the global block holding n (16 of them, handed out in turn, so
//               that every number argument of one statement has its own)
//   text(s)     s pushed on the string stack (kStringStack), which the statement takes it off:
//               one text literal per statement (declare string constants for more)
//
// Relative field numbers (SELECT, DISPLAY, ...) are relative_field(0) for the current field,
// relative_field(+1) for the next, relative_field(-1) for the previous; key codes are keys::kEsc,
// keys::kEnter, keys::kCtrlEsc, keys::kCtrlEnter ... (entry/key_codes.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "app/program/globals.h"
#include "app/program/procedure_names.h"
#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "entry/key_codes.h"
#include "list/update_request.h"

namespace kelvano {

namespace keys = qvx::screen::keys;
using qvx::VariableRef;
using qvx::kNoVariable;
using qvx::screen::REQ_ADD;
using qvx::screen::REQ_CHANGE;
using qvx::screen::REQ_DELETE;
using qvx::screen::REQ_DONE;
using qvx::screen::REQ_LOOKUP;

// The relative field number `offset` fields from the current one (0: the current field): 0xC000 + n
// as the signed 16-bit number the field statements take it as (-16384 + n).
constexpr int relative_field(int offset) { return static_cast<std::int16_t>(0xC000 + offset); }

// How one turn of the entry loop ended (Kit::entry_turn).
enum class EntryTurn {
  kCtrlEsc,     // Ctrl-Esc: the procedure returns
  kCompleting,  // Ctrl-Enter: the remaining fields are being completed; the loop goes on
  kField,       // ACCEPT returned a field: act on FIELD() and KEYCODE()
};

class Kit {
 public:
  Kit(qvx::Runtime& runtime, const KelvanoGlobals& globals) : runtime(runtime), globals(globals) {}

  qvx::Runtime& runtime;
  const KelvanoGlobals& globals;

  // --- literals ---
  // A scratch long holding `value`, good as an argument until 16 more numbers were made.
  VariableRef number(long value);
  // `value` on the string stack, for the one statement it is passed to.
  VariableRef text(std::string_view value);

  // --- calls ---
  // Calls `procedure` (no arguments, a procedure call) through its directory entry.
  void call(Proc procedure);

  // --- the request code of lists, look-ups and forms ---
  int request();
  void set_request(int value);

  // --- values ---
  // The value of a variable as text (strings with their trailing blanks) and as a number.
  std::string text_of(VariableRef variable);
  long number_of(VariableRef variable);
  // variable := value (converted as every assignment is).
  void assign(VariableRef variable, VariableRef value);
  void assign(VariableRef variable, std::string_view value) { assign(variable, text(value)); }

  // --- screens and entry ---
  void open(VariableRef screen);
  // SETCURSOR(): the cursor hidden.
  void hide_cursor();
  // DISPLAY() and UPDATE() over all fields of the current screen.
  void display();
  void update();
  // EXITKEY() (the set emptied), then EXITKEY(code) for each code.
  void exit_keys(std::initializer_list<int> codes);
  void accept();
  int field();
  int keycode();
  int choice();
  // SELECT(n) for an absolute or relative field number, and SELECT(): complete the remaining fields.
  void select(int field_number);
  void complete();
  // One turn of the entry loop of the title, the menus and the forms: EXITKEY(), EXITKEY(Ctrl-Esc),
  // EXITKEY(Ctrl-Enter), EXITKEY of each of `extra_exit_keys`, ACCEPT; after Ctrl-Enter UPDATE,
  // SELECT of the current field and SELECT().
  EntryTurn entry_turn(std::span<const int> extra_exit_keys = {});
  void beep();
  // COLOR(foreground, background) and COLOR(): the override ends.
  void color(int foreground, int background);
  void color_off();
  // BLANK() (the whole screen) and BLANK(row, column, rows, columns).
  void blank();
  void blank(int row, int column, int rows, int columns);
  // SHOW(row, column, value) without a picture.
  void show(int row, int column, VariableRef value);
  void show(int row, int column, std::string_view value) { show(row, column, text(value)); }

  // --- errors ---
  // ERROR() and ERRORCODE() of the last statement.
  std::string error();
  int error_code();
  // The Program Stop screen with `reason`; returns when the user chooses to go on.
  void stop(std::string_view reason);

 private:
  std::size_t next_scratch_ = 0;
};

}  // namespace kelvano

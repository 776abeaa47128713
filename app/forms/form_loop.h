// The form loop: the one pattern of the record forms (UPD_RADIO, UPDT_REPAIR) and the problem
// window (SHO_PROBLEM). The window opens over the record in the file's buffer; each turn shows the
// message line, ACCEPTs one field and reacts to the field and the key that ended it:
//
//   Ctrl-Esc            leave, nothing written, update_request as it was
//   Ctrl-Enter          what is on the screen goes into the record, the rest of the form passes
//   field 1 (control)   Esc leaves; a delete request goes straight to the confirmation
//   serial number       a value another radio has stays refused ("CREATES DUPLICATE ENTRY")
//   F2 on a look-up     the radio chosen in the look-up list fills both identifier fields
//   another exit key    the field is stored as typed and edited again, with a beep
//   pause field         anything but Enter beeps and waits again (SHO_PROBLEM's "[ENTER]")
//   the write           ADD, PUT or DELETE by update_request, which becomes 0 (done)
//   the confirmation    Enter or Ctrl-Enter goes on to the write, other keys beep
//
// A duplicate key at the write puts its text in the message line and the user back on the first
// data field; any other failure stops on the Program Stop screen, and a user who continues from
// there is back in the form with the error in the message line (nothing was done).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "app/program/kit.h"

namespace kelvano {

// F2 on a field of the repair form: the radio chosen in a look-up list by one of its identifiers
// fills that identifier and the other one.
struct FormLookup {
  int field = 0;                          // the field F2 is pressed on
  Proc list = Proc::LKUP_DN;              // the look-up list
  VariableRef key = kNoVariable;          // the radio key the list starts at
  VariableRef radio_value = kNoVariable;  // the radio's field of that key
  VariableRef form_value = kNoVariable;   // the form's field the value goes to
  int other_field = 0;                    // the form's field of the other identifier
  VariableRef radio_other = kNoVariable;
  VariableRef form_other = kNoVariable;
};

// What the write does with a record that is shown but cannot be changed in the window.
enum class WritePolicy {
  kByRequest,           // ADD, PUT or DELETE by update_request
  kWhenReadAndChanged,  // PUT and DELETE only of a record that was read, ADD and PUT only of a
                        // record that differs from what the window was opened with
};

struct FormDescription {
  VariableRef screen = kNoVariable;
  // The screen string variable of the message line; kNoVariable: the message is never shown.
  VariableRef message_line = kNoVariable;
  VariableRef file = kNoVariable;
  std::string_view file_name;  // "RADIO", in the texts of a failed write
  // The record buffer and the memo (or kNoVariable): what kWhenReadAndChanged compares.
  VariableRef record = kNoVariable;
  VariableRef memo = kNoVariable;
  WritePolicy policy = WritePolicy::kByRequest;

  int first_data_field = 2;  // where the user corrects a record the write refused
  int write_field = 0;
  int confirm_field = 0;
  int pause_field = 0;  // 0: none
  // The serial number field and the unique key its value must keep unique (0: no check).
  int unique_field = 0;
  VariableRef unique_key = kNoVariable;

  // Exit keys besides Ctrl-Enter and Ctrl-Esc; the look-ups take F2 on their fields.
  std::span<const int> extra_exit_keys;
  std::span<const FormLookup> lookups;
  // Run at every turn unless the form is being completed (SHO_PROBLEM shows its problem text).
  std::function<void(Kit&)> each_turn;
};

// Runs the form on the record in the file's buffer, as update_request asks.
void run_form(Kit& kit, const FormDescription& form);

}  // namespace kelvano

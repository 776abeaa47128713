#include "app/forms/form_loop.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/forms/form_statements.h"
#include "core/values/text_functions.h"

namespace kelvano {
namespace {

// The message line's text for a request; other requests leave the message as it is.
std::optional<std::string_view> request_message(int request) {
  switch (request) {
    case REQ_ADD:
      return "Record will be Added";
    case REQ_CHANGE:
      return "Record will be Changed";
    case REQ_DELETE:
      return "Press Enter to Delete";
    default:
      return std::nullopt;
  }
}

bool is_write_request(int request) { return request == REQ_ADD || request == REQ_CHANGE || request == REQ_DELETE; }

// What a failed write was doing, for the stop screen.
std::string write_text(int request, std::string_view file_name) {
  switch (request) {
    case REQ_ADD:
      return "Adding to " + std::string(file_name);
    case REQ_CHANGE:
      return "Changing " + std::string(file_name);
    default:
      return "Deleting from " + std::string(file_name);
  }
}

class FormLoop {
 public:
  FormLoop(Kit& kit, const FormDescription& form) : kit_(kit), form_(form), statements_(kit) {}

  void run() {
    kit_.open(form_.screen);
    kit_.hide_cursor();
    kit_.display();
    remember_opening_record();
    for (;;) {
      kit_.assign(kit_.globals.form_message, qvx::text_center(kit_.text_of(kit_.globals.form_message), 30));
      if (!being_completed()) {
        if (form_.message_line != kNoVariable) kit_.assign(form_.message_line, kit_.globals.form_message);
        if (form_.each_turn) form_.each_turn(kit_);
      }
      const EntryTurn turn = kit_.entry_turn(form_.extra_exit_keys);
      if (turn == EntryTurn::kCtrlEsc) return;
      set_request_message();
      if (turn == EntryTurn::kCompleting) continue;
      const int key = kit_.keycode();
      if (is_extra_exit_key(key)) {
        exit_key_step(key);
        continue;
      }
      if (field_step()) return;
    }
  }

 private:
  // True while the fields pass one by one after Ctrl-Enter: the message and the problem text are
  // not shown again for every field passed.
  bool being_completed() {
    const int field = kit_.field();
    return field > 1 && kit_.keycode() == 0 && statements_.pending_field() > field;
  }

  bool is_extra_exit_key(int key) const {
    return std::find(form_.extra_exit_keys.begin(), form_.extra_exit_keys.end(), key) != form_.extra_exit_keys.end();
  }

  void set_request_message() {
    if (std::optional<std::string_view> message = request_message(kit_.request())) {
      kit_.assign(kit_.globals.form_message, *message);
    }
  }

  // An exit key besides Ctrl-Enter and Ctrl-Esc: F2 on a look-up field runs the look-up. On any
  // other field the editor left without storing what was typed (and without a required field's
  // check): the field is stored as typed and edited again.
  void exit_key_step(int key) {
    const int field = kit_.field();
    for (const FormLookup& lookup : form_.lookups) {
      if (key == keys::f(2) && lookup.field == field) return run_lookup(lookup);
    }
    statements_.update(field);
    kit_.select(field);
    kit_.beep();
  }

  // The look-up list starts at the value typed; a radio chosen there fills both identifiers,
  // which are shown again so that the screen and the record agree (a later Ctrl-Enter copies the
  // screen into the record). Nothing chosen: back in the field as it was.
  void run_lookup(const FormLookup& lookup) {
    kit_.update();
    kit_.assign(lookup.radio_value, lookup.form_value);
    statements_.get(kit_.globals.files.radio.file, lookup.key);
    const int request = kit_.request();
    kit_.set_request(REQ_LOOKUP);
    kit_.call(lookup.list);
    if (kit_.request() != REQ_DONE) {
      kit_.select(lookup.field);
    } else {
      kit_.assign(lookup.form_value, lookup.radio_value);
      if (!qvx::text_clip(kit_.text_of(lookup.form_value)).empty()) kit_.assign(lookup.form_other, lookup.radio_other);
      statements_.display(lookup.field);
      statements_.display(lookup.other_field);
    }
    kit_.set_request(request);
    set_request_message();
  }

  // The step of the field ACCEPT returned; true when the form is done.
  bool field_step() {
    const int field = kit_.field();
    const int key = kit_.keycode();
    if (field == 1) {
      if (key == keys::kEsc) return true;
      if (kit_.request() == REQ_DELETE) kit_.select(form_.confirm_field);
    } else if (field == form_.unique_field) {
      if (statements_.duplicate(form_.unique_key)) {
        kit_.assign(kit_.globals.form_message, "CREATES DUPLICATE ENTRY");
        kit_.select(field);
        kit_.beep();
      }
    } else if (field == form_.pause_field) {
      if (!is_enter(key)) {
        kit_.beep();
        kit_.select(field);
      }
    } else if (field == form_.confirm_field) {
      // Ctrl-Enter on the confirmation comes back through complete mode, with KEYCODE() 0.
      if (is_enter(key)) {
        kit_.select(form_.write_field);
      } else {
        kit_.beep();
      }
    } else if (field == form_.write_field) {
      return write_step();
    }
    return false;
  }

  static bool is_enter(int key) { return key == keys::kEnter || key == keys::kCtrlEnter || key == 0; }

  // The write; true when the form is done.
  bool write_step() {
    const int request = kit_.request();
    if (form_.policy == WritePolicy::kWhenReadAndChanged && is_write_request(request) && !worth_writing(request)) {
      // Nothing written: a look at a record that was read is done, anything else is left undone.
      if (request == REQ_CHANGE && opened_on_record_) kit_.set_request(REQ_DONE);
      return true;
    }
    switch (request) {
      case REQ_ADD:
        statements_.add(form_.file);
        break;
      case REQ_CHANGE:
        statements_.put(form_.file);
        break;
      case REQ_DELETE:
        statements_.erase(form_.file);
        break;
      default:
        break;
    }
    const int code = kit_.error_code();
    if (code == kCreatesDuplicateKey) {
      kit_.assign(kit_.globals.form_message, kit_.error());
      back_to(form_.first_data_field);
      return false;
    }
    if (code != 0) {
      const std::string error = kit_.error();
      kit_.stop("Error: " + error + " " + write_text(request, form_.file_name));
      kit_.assign(kit_.globals.form_message, error);
      back_to(request == REQ_DELETE ? form_.confirm_field : form_.first_data_field);
      return false;
    }
    kit_.set_request(REQ_DONE);
    return true;
  }

  // After a refused write the user is back at `field`, also when the form was being completed:
  // selecting the write field itself first ends complete mode, which would otherwise pass every
  // field again and repeat the refused write without end.
  void back_to(int field) {
    kit_.select(relative_field(0));
    kit_.select(field);
  }

  void remember_opening_record() {
    if (form_.policy != WritePolicy::kWhenReadAndChanged) return;
    opened_on_record_ = statements_.pointer(form_.file) != 0;
    opening_record_ = record_bytes();
  }

  std::string record_bytes() {
    std::string bytes = kit_.text_of(form_.record);
    if (form_.memo != kNoVariable) bytes += kit_.text_of(form_.memo);
    return bytes;
  }

  // kWhenReadAndChanged: a change or deletion needs the record the window was opened on, and an
  // addition or change a record that is not what the window was opened with.
  // REQUIRES: request is REQ_ADD, REQ_CHANGE or REQ_DELETE.
  bool worth_writing(int request) {
    const bool changed = record_bytes() != opening_record_;
    switch (request) {
      case REQ_ADD:
        return changed;
      case REQ_CHANGE:
        return opened_on_record_ && changed;
      default:
        return opened_on_record_;
    }
  }

  static constexpr int kCreatesDuplicateKey = 40;

  Kit& kit_;
  const FormDescription& form_;
  FormStatements statements_;
  bool opened_on_record_ = false;
  std::string opening_record_;
};

}  // namespace

void run_form(Kit& kit, const FormDescription& form) { FormLoop(kit, form).run(); }

}  // namespace kelvano

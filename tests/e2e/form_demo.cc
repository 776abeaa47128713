// kelvano-form: a small form on the real terminal for the end-to-end tests of field entry. Field 1
// is a control point (Esc in the first editable field gives the program control there and ends
// it); then a required upper-case name, a price, a date kept in a plain string and a notes text
// with word wrap. Ctrl-Enter copies the screen into the variables and passes every field in
// complete mode, which either reaches the end ("SAVED") or stops at a field that refuses its value;
// Ctrl-Esc is an exit key that does nothing more. Below the form the program shows FIELD(),
// KEYCODE() and the variables after every ACCEPT.
//
// --blank-ticks=n sets the screen blanker's delay in timer ticks (the V option counts in minutes).
#include <cstdio>
#include <memory>
#include <string>

#include "core/calls/declaration_builder.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "engines/set_up_engines.h"
#include "entry/accept.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "picture/picture_builder.h"
#include "platform/posix_platform.h"
#include "screen/screen_builder.h"
#include "screen/screen_engine.h"
#include "screen/screen_open.h"
#include "screen/screen_statements.h"

namespace kelvano {
namespace {

using qvx::Runtime;
using qvx::VariableRef;
namespace screen = qvx::screen;
namespace keys = qvx::screen::keys;

// Builds a five-field screen in memory and drives it with one ACCEPT loop until Esc is reported at
// field 1. The constructor binds the runtime to this object's declaration and data blocks, and
// build() must follow, since it fills those blocks and sets the references that run() uses. run()
// opens the form, registers the exit keys and then reacts to each ACCEPT by field number and key
// code. A save spans several turns of that loop, with saving_ carrying the state between them. The
// free function run() owns the host and the runtime, both of which outlive the form.
class FormDemo {
 public:
  explicit FormDemo(Runtime& runtime) : runtime_(runtime) {
    // The contexts hold the addresses of members, so this object must stay in place for as long as
    // the runtime works with them.
    runtime.contexts.current = {&declarations_, &data_};
    runtime.contexts.global = {&global_declarations_, &global_data_};
    qvx::set_up_engines(runtime);
    build();
  }

  int run() {
    screen::screen_open(runtime_, form_);
    screen::op_exitkey(runtime_, kNoArgument, kNoArgument);
    screen::op_exitkey(runtime_, ctrl_enter_);
    screen::op_exitkey(runtime_, ctrl_esc_);
    for (;;) {
      screen::op_accept(runtime_);
      const int field = screen::fn_field(runtime_);
      const int key = screen::fn_keycode(runtime_);
      show_state(field, key);
      // Esc at any other field does not end the loop. The opening ACCEPT also returns field 1, but
      // with key code 0, so the form carries on.
      if (field == 1 && key == keys::kEsc) return 0;
      // A Ctrl-Enter code without the exit flag falls through to the saving check and does not
      // start another pass.
      if (key == keys::kCtrlEnter && exit_key_seen()) {
        // An exit key leaves typed text on the screen only: ABC ended by Ctrl-Esc still leaves the
        // name variable blank. This copy has to come before the fields are passed.
        screen::op_update(runtime_);
        // op_select takes a variable reference, so the field number travels through which_.
        set_long(which_, field);
        screen::op_select(runtime_, which_);
        screen::op_select(runtime_);
        saving_ = true;
        put(24, "                    ");
        continue;
      }
      // While complete mode lasts, each ACCEPT just loops again. The result is shown by the first
      // ACCEPT that returns with the mode off: a blank name stops the pass, and once OK and Enter
      // are typed there, field 2 is not the last field, giving "STOPPED AT FIELD 2".
      if (saving_ && !current().complete) {
        const bool reached_end = field == current().field_count();
        put(24, reached_end ? std::string("SAVED") : "STOPPED AT FIELD " + std::to_string(field));
        saving_ = false;
      }
    }
  }

 private:
  static constexpr VariableRef kNoArgument = qvx::kNoVariable;

  void build() {
    qvx::DeclarationBuilder b(declarations_, data_, false);
    ctrl_enter_ = b.long_constant(keys::kCtrlEnter);
    ctrl_esc_ = b.long_constant(keys::kCtrlEsc);
    which_ = b.long_variable();
    name_ = b.string_variable(12);
    price_ = b.real_variable();
    // Typing 011590 stores " 1/15/90", exactly eight characters.
    date_ = b.string_variable(8);
    notes_ = b.string_variable(40);
    const VariableRef name_picture = b.picture(qvx::string_picture(12));
    qvx::NumberPictureOptions price;
    // Four digits and two places: 123456 typed without a point becomes 1234.56.
    price.integer_digits = 4;
    price.places = 2;
    price.blank_left = true;
    const VariableRef price_picture = b.picture(qvx::number_picture(price));
    const VariableRef date_picture = b.picture(qvx::date_picture(1));
    const VariableRef notes_picture = b.picture(qvx::string_picture(40));
    screen::ScreenBuilder s(b);
    form_ = s.begin_screen(screen::ScreenSpec{});
    s.text(at(2, 3), "Kelvano form");
    s.text(at(4, 3), "Name:");
    s.text(at(5, 3), "Price:");
    s.text(at(6, 3), "Date:");
    s.text(at(8, 3), "Notes:");
    // Entry fields are numbered in the order they are added and the texts take no number. This one
    // has no variable and must stay first, because run() tests for field 1; the name is then field
    // 2 and the notes field 5.
    s.entry_field(at(1, 1), screen::FieldSpec{});
    s.entry_field(at(4, 12, screen::kEntryRequired | screen::kEntryUpperCase), field(name_picture, name_));
    s.entry_field(at(5, 12), field(price_picture, price_));
    s.entry_field(at(6, 12), field(date_picture, date_));
    // The 2 by 20 area holds the 40 characters of notes_.
    s.text_field(at(8, 12, screen::kEntryLeftJustify), field(notes_picture, notes_), 2, 20);
  }

  static screen::ItemSpec at(int row, int column, std::uint8_t flags = 0) {
    screen::ItemSpec item;
    item.row = static_cast<std::uint8_t>(row);
    item.column = static_cast<std::uint8_t>(column);
    item.entry_flags = flags;
    return item;
  }
  static screen::FieldSpec field(VariableRef picture, VariableRef variable) {
    screen::FieldSpec spec;
    spec.picture = picture;
    spec.variable = variable;
    return spec;
  }

  // Dereferences the engine's current screen, so it is used only after screen_open().
  screen::ScreenContext& current() { return *screen::screen_engine(runtime_).current(); }
  bool exit_key_seen() { return screen::entry_state(runtime_).exit_flag; }

  void set_long(VariableRef ref, int value) {
    qvx::ValueDescriptor variable = qvx::describe_variable(runtime_, ref, qvx::Access::kWrite);
    qvx::ValueDescriptor number = qvx::long_temp(value);
    qvx::convert_value(runtime_, number, variable);
  }

  std::string text(VariableRef ref) {
    char buffer[qvx::kValueTextBuffer];
    // The length comes from the call, not from a terminator. Trailing blanks are kept, so RADIO in
    // the 12-character name shows as "RADIO" and seven spaces.
    const std::size_t length = qvx::value_as_text(runtime_, ref, buffer);
    return std::string(buffer, length);
  }

  // Writes straight into the platform's cells, outside the form's own fields. The row counts from
  // 1 and the cells from 0. A short line is padded to the full width, which wipes older text, and
  // a long one is cut.
  void put(int row, const std::string& line) {
    qvx::platform::ScreenBuffer& cells = runtime_.platform.screen;
    for (int column = 0; column < qvx::platform::kScreenColumns; ++column) {
      const char c = column < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(column)] : ' ';
      cells.at(row - 1, column) = qvx::platform::Cell{static_cast<std::uint8_t>(c), 0x07};
    }
  }

  void show_state(int field, int key) {
    char status[64];
    std::snprintf(status, sizeof status, "FIELD %d KEYCODE %04X", field, key);
    put(20, status);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", qvx::value_as_real(runtime_, price_));
    put(21, "NAME [" + text(name_) + "] PRICE [" + price + "] DATE [" + text(date_) + "]");
    put(22, "NOTES [" + text(notes_) + "]");
  }

  Runtime& runtime_;
  qvx::DeclarationBlock declarations_;
  qvx::DataBlock data_;
  qvx::DeclarationBlock global_declarations_;
  qvx::DataBlock global_data_;
  VariableRef form_ = kNoArgument;
  VariableRef ctrl_enter_ = kNoArgument;
  VariableRef ctrl_esc_ = kNoArgument;
  VariableRef which_ = kNoArgument;
  VariableRef name_ = kNoArgument;
  VariableRef price_ = kNoArgument;
  VariableRef date_ = kNoArgument;
  VariableRef notes_ = kNoArgument;
  // True from a Ctrl-Enter save until its result has been shown.
  bool saving_ = false;
};

// Returns 2 for an unknown argument, 1 when the terminal cannot be opened, the error's own exit
// code after a fatal error, and otherwise the form's 0.
int run(int argc, char** argv) {
  std::uint16_t blank_ticks = qvx::kDefaultBlankTicks;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--blank-ticks=", 0) != 0) {
      std::fprintf(stderr, "usage: kelvano-form [--blank-ticks=n]\n");
      return 2;
    }
    // The prefix is 14 characters long, so "--blank-ticks=36" leaves "36". If the option is
    // repeated, the last one counts.
    blank_ticks = static_cast<std::uint16_t>(std::stoi(argument.substr(14)));
  }
  try {
    std::string error;
    // Declared before the runtime, which uses its platform, so it is destroyed after it. On a
    // fatal error both are gone before the handler prints its message.
    std::unique_ptr<qvx::platform::PosixHost> host = qvx::platform::PosixHost::open(error);
    if (!host) {
      std::fprintf(stderr, "kelvano-form: %s\n", error.c_str());
      return 1;
    }
    Runtime runtime(host->platform());
    runtime.options.blank_ticks = blank_ticks;
    return FormDemo(runtime).run();
  } catch (const qvx::FatalError& error) {
    std::fprintf(stderr, "Program Halt: %s (error %d)\n", error.message_line().c_str(), error.code());
    return error.exit_code();
  }
}

}  // namespace
}  // namespace kelvano

int main(int argc, char** argv) { return kelvano::run(argc, argv); }

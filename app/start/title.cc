// TITLE: the title screen. Enter on its "[ENTER]" field starts the main menu, which the title waits
// for again afterwards as long as the request code is not 0; Esc on it (the program's control
// point in front of it) or Ctrl-Esc anywhere ends the program.
#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "app/screens/colours.h"
#include "app/screens/shaded_frame.h"
#include "screen/screen_builder.h"

namespace kelvano {
namespace {

// These numbers follow the order in which declare() adds the fields, not their places on the
// screen. Adding or moving a field there means renumbering here, or run() handles the wrong one.
constexpr int kFirstControlPoint = 1;
constexpr int kEnterField = 2;
constexpr int kLastControlPoint = 3;

class Title : public Procedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals&) override {
    const VariableRef enter = own.string_constant("[ENTER]");
    qvx::screen::ScreenSpec spec;
    spec.colour = colours::kTitleInside;
    qvx::screen::ScreenBuilder screen(own);
    screen_ = screen.begin_screen(spec);
    // Columns 20 to 61 leave 19 free on either side of the 80. The separator row is not given, so
    // it stays 0 and no line is drawn.
    add_shaded_frame(screen, ShadedFrame{6, 20, 19, 61, colours::kTitleFrame, colours::kTitleInside});
    screen.text(at(8, 35, colours::kTitleHeading), "RADIO  VANTOR");
    screen.text(at(10, 36, colours::kTitleText), "Version 1.0");
    screen.text(at(12, 28, colours::kTitleText), "Radio Maintenance Database");
    screen.text(at(14, 36, colours::kTitleText), "Written By");
    screen.text(at(15, 35, colours::kTitleText), "the Kelvano team");
    screen.text(at(17, 29, colours::kTitlePrompt), "Press");
    screen.text(at(17, 43, colours::kTitlePrompt), "to Continue");
    qvx::screen::FieldSpec control_point;
    screen.entry_field(at(18, 61, colours::kTitleInside), control_point);
    qvx::screen::FieldSpec pause;
    pause.variable = enter;
    // The seven characters of "[ENTER]" fill columns 35 to 41, between "Press" and "to Continue";
    // the last control point sits in the blank at column 42.
    screen.pause_field(at(17, 35, colours::kTitlePause), pause);
    screen.entry_field(at(17, 42, colours::kTitleInside), control_point);
  }

  void run(Kit& kit) override {
    kit.open(screen_);
    kit.hide_cursor();
    kit.display();
    for (;;) {
      const EntryTurn turn = kit.entry_turn();
      if (turn == EntryTurn::kCtrlEsc) return;
      if (turn == EntryTurn::kCompleting) continue;
      switch (kit.field()) {
        case kFirstControlPoint:
          if (kit.keycode() == keys::kEsc) return;
          break;
        case kEnterField:
          // Another key beeps and selects this field again, so the last control point is reached
          // only after a key accepted here, or key code 0.
          if (kit.keycode() != keys::kEnter && kit.keycode() != keys::kCtrlEnter && kit.keycode() != 0) {
            kit.beep();
            kit.select(kEnterField);
          }
          break;
        case kLastControlPoint:
          if (kit.request() != REQ_DELETE) {
            // The request is set before the call so that, unless the menu procedure leaves
            // REQ_DONE behind, the title stays and waits on its Enter field again.
            kit.set_request(REQ_CHANGE);
            kit.call(Proc::MAIN_MNU);
            if (kit.request() != REQ_DONE) {
              kit.select(kEnterField);
              // Leaves only the switch; the loop then takes the next turn.
              break;
            }
          }
          kit.set_request(REQ_DONE);
          return;
        default:
          break;
      }
    }
  }

 private:
  // Filled by declare() and opened by run(), so declare() has to come first.
  VariableRef screen_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_TITLE() { return std::make_unique<Title>(); }

}  // namespace kelvano

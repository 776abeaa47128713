// ST_SP: the small window that asks the date reports for their start and stop dates.
//
// A window of 9 rows by 28 columns, bright white on blue, placed where windows go, help topic
// "ST_SP": a double-line frame 26 wide over rows 1-8 with a shadow below and right of it;
// "Start Date:" at row 3, column 4 and "Stop Date:" at row 5, column 5. Its fields:
//   1  a control point at row 5, column 15
//   2  start_date at row 3, column 16 through the date picture (help topic "START")
//   3  stop_date at row 5, column 16 through the date picture (help topic "STOP")
//   4  a control point at row 5, column 24
//
// Completing the stop date (Enter, or Ctrl-Enter anywhere) zeroes warranty_total and fills an
// empty stop date with today's date; reaching field 4 sets update_request to 0 and returns. Esc on
// the first field and Ctrl-Esc anywhere leave without touching update_request: the report that
// called is not printed. A date that cannot be a date (13/45/89) is refused with a beep and edited
// again.
#include <string>

#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "app/screens/shaded_frame.h"
#include "core/operations/text_operations.h"
#include "entry/accept_state.h"
#include "picture/picture_operations.h"
#include "screen/screen_builder.h"

namespace kelvano {
namespace {

constexpr std::uint8_t kColour = 0x1F;
constexpr int kRows = 9;
constexpr int kColumns = 28;
constexpr int kFrameRows = 8;
constexpr int kFrameColumns = 26;

constexpr int kFirstControlPoint = 1;
constexpr int kStartField = 2;
constexpr int kStopField = 3;
constexpr int kLastControlPoint = 4;

qvx::screen::ItemSpec item_at(int row, int column) { return at(row, column, kColour); }

// One line of the double-line frame.
std::string frame_line(char left, char fill, char right) { return box_line(kFrameColumns, left, fill, right); }

class DateWindow : public Procedure {
 public:
  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override {
    empty_date_ = own.string_constant("  /  /  ");
    const VariableRef start_topic = own.string_constant("START");
    const VariableRef stop_topic = own.string_constant("STOP");
    qvx::screen::ScreenSpec spec;
    spec.capture = true;
    spec.colour = kColour;
    spec.height = kRows;
    spec.width = kColumns;
    spec.help_topic = own.string_constant("ST_SP");
    qvx::screen::ScreenBuilder screen(own);
    screen_ = screen.begin_screen(spec);
    screen.text(item_at(1, 1), frame_line('\xC9', '\xCD', '\xBB'));
    for (int row = 2; row < kFrameRows; ++row) screen.text(item_at(row, 1), frame_line('\xBA', ' ', '\xBA'));
    screen.text(item_at(kFrameRows, 1), frame_line('\xC8', '\xCD', '\xBC'));
    screen.shadow(1, 1, kFrameRows, kFrameColumns);
    screen.text(item_at(3, 4), "Start Date:");
    screen.text(item_at(5, 5), "Stop Date:");
    screen.entry_field(item_at(5, 15), qvx::screen::FieldSpec{});
    screen.entry_field(item_at(3, 16), date_field(globals, globals.start_date, start_topic));
    screen.entry_field(item_at(5, 16), date_field(globals, globals.stop_date, stop_topic));
    screen.entry_field(item_at(5, 24), qvx::screen::FieldSpec{});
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
        case kStartField:
          refuse_impossible_date(kit);
          break;
        case kStopField:
          if (refuse_impossible_date(kit)) break;
          kit.assign(kit.globals.warranty_total, kit.number(0));
          if (kit.text_of(kit.globals.stop_date) == kit.text_of(empty_date_)) fill_in_today(kit);
          break;
        case kLastControlPoint:
          kit.set_request(REQ_DONE);
          return;
        default:
          break;
      }
    }
  }

 private:
  static qvx::screen::FieldSpec date_field(const KelvanoGlobals& globals, VariableRef date, VariableRef topic) {
    qvx::screen::FieldSpec field;
    field.help_topic = topic;
    field.picture = globals.files.date_picture;
    field.variable = date;
    return field;
  }

  // A date field left with digits that make no date: a beep, and the field is edited again.
  static bool refuse_impossible_date(Kit& kit) {
    if (!qvx::screen::entry_state(kit.runtime).impossible_date) return false;
    kit.beep();
    kit.select(kit.field());
    return true;
  }

  void fill_in_today(Kit& kit) {
    qvx::fn_today(kit.runtime);
    qvx::fn_format(kit.runtime, qvx::kLongStack, kit.globals.files.date_picture);
    kit.assign(kit.globals.stop_date, qvx::kStringStack);
  }

  VariableRef screen_ = kNoVariable;
  VariableRef empty_date_ = kNoVariable;
};

}  // namespace

std::unique_ptr<Procedure> make_ST_SP() { return std::make_unique<DateWindow>(); }

}  // namespace kelvano

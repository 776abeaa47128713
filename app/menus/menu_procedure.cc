/*
 * Turns a layout table into a screen and runs it as a menu. declare() builds the screen once, and
 * run() opens it and loops over entry turns, acting on the number of the field that ACCEPT stopped
 * at. Those numbers come from the order in which declare() adds the fields, so the two must change
 * together. take_choice() maps the chosen position back to the layout's item and tells run()
 * whether to return.
 */
#include "app/menus/menu_procedure.h"

#include "app/screens/colours.h"
#include "app/screens/shaded_frame.h"
#include "screen/screen_builder.h"

namespace kelvano {
namespace {

constexpr int kFirstControlPoint = 1;
constexpr int kSecondControlPoint = 2;
constexpr int kMenuField = 3;
constexpr std::uint8_t kChoiceTextLength = 32;

}  // namespace

void MenuProcedure::declare(qvx::DeclarationBuilder& own, const KelvanoGlobals&) {
  choice_text_ = own.string_variable(kChoiceTextLength);
  qvx::screen::ScreenSpec spec;
  spec.colour = colours::kMenuFrame;
  spec.help_topic = own.string_constant("MENU");
  qvx::screen::ScreenBuilder screen(own);
  screen_ = screen.begin_screen(spec);
  ShadedFrame frame{layout_.top, layout_.left, layout_.bottom, layout_.right, colours::kMenuFrame,
                    colours::kMenuFrame};
  // Needs at least one title, as back() on an empty span is undefined. A last title on row 6 puts
  // the separator on row 7.
  if (layout_.separator_under_title) frame.separator_row = layout_.titles.back().row + 1;
  add_shaded_frame(screen, frame);
  for (const MenuText& title : layout_.titles) {
    screen.text(at(title.row, title.column, colours::kMenuTitle), title.text);
  }
  for (const MenuText& text : layout_.texts) screen.text(at(text.row, text.column, colours::kMenuItem), text.text);
  qvx::screen::FieldSpec control_point;
  // The two control points are added first and so become fields 1 and 2, which leaves 3 for the
  // menu field.
  screen.entry_field(at(layout_.bottom, layout_.right, colours::kMenuFrame), control_point);
  screen.entry_field(at(layout_.bottom, layout_.right, colours::kMenuFrame), control_point);
  const MenuItem& first = layout_.items.front();
  screen.menu_field(at(first.row, first.column, colours::kMenuItem), qvx::screen::FieldSpec{},
                    static_cast<std::uint16_t>(layout_.items.size()));
  qvx::screen::FieldSpec choice;
  choice.select_colour = colours::kMenuHighlight;
  // Choices are added in item order, so choice n is items[n - 1] in take_choice().
  for (const MenuItem& item : layout_.items) {
    screen.choice(at(item.row, item.column, colours::kMenuItem), choice, item.text);
  }
}

void MenuProcedure::run(Kit& kit) {
  kit.open(screen_);
  kit.hide_cursor();
  kit.assign(choice_text_, "");
  for (;;) {
    const EntryTurn turn = kit.entry_turn();
    if (turn == EntryTurn::kCtrlEsc) return;
    if (turn == EntryTurn::kCompleting) continue;
    switch (kit.field()) {
      case kFirstControlPoint:
        if (kit.keycode() == keys::kEsc) return;
        break;
      case kSecondControlPoint:
        // Esc passes relative_field(-1), which is -16385; other keys pass relative_field(+1),
        // which is -16383.
        kit.select(relative_field(kit.keycode() == keys::kEsc ? -1 : +1));
        break;
      case kMenuField:
        if (take_choice(kit)) return;
        break;
      default:
        break;
    }
  }
}

bool MenuProcedure::take_choice(Kit& kit) {
  const int chosen = kit.choice();
  const int count = static_cast<int>(layout_.items.size());
  // Choice numbers start at 1. With 8 items, 0 or 9 is ignored here and the menu stays open.
  if (chosen < 1 || chosen > count) return false;
  const MenuItem& item = layout_.items[static_cast<std::size_t>(chosen - 1)];
  if (!item.calls) return true;
  kit.call(*item.calls);
  return false;
}

}  // namespace kelvano

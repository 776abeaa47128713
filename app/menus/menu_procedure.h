// The menu procedure pattern, written once: MAIN_MNU, REPORTS, REPAIR_MNU and SHO_HIST are this
// procedure with their own layout. The menu screen is a shaded full screen with a double frame, the
// menu's title, two control points, then the menu field whose choices are the items; its help topic
// is "MENU". Each choice but the last calls its procedure; the last returns to the caller.
//
// The loop: EXITKEY(), EXITKEY(Ctrl-Esc), EXITKEY(Ctrl-Enter), ACCEPT; Ctrl-Esc returns; Ctrl-Enter
// completes the remaining fields; on the first control point Esc returns; on the second Esc goes
// back a field and any other key on to the menu field. After a called procedure returns, ACCEPT
// starts again at the first control point with the key code the procedure left behind, so Esc or
// Ctrl-Esc there leave this menu too, and anything else brings the menu field back.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/program/kit.h"
#include "app/program/procedure.h"

namespace kelvano {

struct MenuItem {
  int row;
  int column;
  std::string_view text;
  std::optional<Proc> calls;  // nothing: the item returns (the last one)
};

// A plain text inside the frame.
struct MenuText {
  int row;
  int column;
  std::string_view text;
};

struct MenuLayout {
  int top;
  int left;
  int bottom;
  int right;
  // The menu's title lines (the last one is the one a separator line goes under).
  std::span<const MenuText> titles;
  bool separator_under_title;
  std::span<const MenuItem> items;
  std::span<const MenuText> texts = {};
};

class MenuProcedure : public Procedure {
 public:
  explicit MenuProcedure(const MenuLayout& layout) : layout_(layout) {}

  void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals) override;
  void run(Kit& kit) override;

 private:
  // Takes the chosen item: true when the menu returns.
  bool take_choice(Kit& kit);

  const MenuLayout& layout_;
  VariableRef screen_ = kNoVariable;
  VariableRef choice_text_ = kNoVariable;
};

}  // namespace kelvano

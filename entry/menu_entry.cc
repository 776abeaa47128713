// Entry of a menu field, in order:
//   1. CHOICE() 0 and the changed flag cleared. A field none of whose choices shows on the screen
//      is passed forward, its variable blanked, and not visited.
//   2. The starting choice: the first that equals the variable (the first choice when none does);
//      a field without a variable starts where it was left last. Hidden choices are passed over.
//   3. For every key: the current choice is CHOICE(), its text the field's screen value, the last
//      area and the help topic (its own, else the field's); it shows in its highlight while one key
//      is read (in complete mode the key is Enter, nothing is read or painted).
//   4. The key moves to another choice (the changed flag set), takes the current one, or leaves.
// Leaving forward or back without taking a choice leaves the field showing its variable's value,
// so that the screen never shows a value the variable does not hold; only Esc shows the choice the
// field was entered on, and an exit key leaves the current choice shown (UPDATE then takes it).
#include "entry/menu_entry.h"

#include <optional>

#include "core/runtime/runtime.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "entry/menu_choices.h"
#include "screen/paint_cells.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

namespace {

class MenuEntry {
 public:
  MenuEntry(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number)
      : edit_{runtime, screen, field, number, repeat_index(runtime, screen, field.item),
              item_area(runtime, screen, field.item, 0)} {}

  int run() {
    entry().choice = 0;
    entry().changed = false;
    if (!any_choice_shown(edit_.runtime, edit_.field)) return pass();
    current_ = on_entry_ = starting_choice();
    for (;;) {
      make_current();
      if (const std::optional<int> next = apply(read_key())) return *next;
    }
  }

 private:
  EntryState& entry() const { return edit_.entry(); }
  int count() const { return static_cast<int>(edit_.field.choices.size()); }
  const ChoiceEntry& choice(int i) const { return edit_.field.choices[static_cast<std::size_t>(i)]; }
  bool shown(int i) const { return !choice_hidden(edit_.runtime, choice(i)); }
  bool wraps() const { return (edit_.flags() & kMenuWrap) != 0; }
  std::string text(int i) const { return choice_text(edit_.runtime, edit_.screen, choice(i)); }

  // Step 1 for a field with nothing to choose.
  int pass() {
    store_text(edit_, "");
    field_load(edit_.runtime, edit_.screen, edit_.field, edit_.index);
    edit_.field.visited = false;
    return edit_.number + 1;
  }

  // The choice that equals the variable's value, or -1.
  int variable_choice() const {
    const std::string value = structure_text(edit_.runtime, edit_.screen, field_variable(edit_.field.item));
    return choice_matching(edit_.runtime, edit_.screen, edit_.field, value);
  }

  int starting_choice() const {
    int start = edit_.has_variable() ? variable_choice() : edit_.field.current_choice;
    if (start < 0 || start >= count()) start = 0;
    if (shown(start)) return start;
    return follow(start, [this](int i) { return (i + 1) % count(); });
  }

  // Step 3.
  void make_current() {
    const ChoiceEntry& at = choice(current_);
    entry().choice = static_cast<std::uint16_t>(current_ + 1);
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, text(current_));
    last_area_set(edit_.runtime, at.row, at.column, 1, at.width);
    VariableRef topic = field_help_topic(at.item);
    if (topic == kNoVariable) topic = field_help_topic(edit_.field.item);
    edit_.screen.field_help_topic = topic;
    if (topic == kNoVariable) topic = edit_.screen.help_topic;
    // Without a topic of its own, of its field or of the screen, a choice has the default topic
    // HELP set, never the topic of the field worked on before.
    screen_engine(edit_.runtime).help_topic = help_topic_or_default(edit_.runtime, edit_.screen, topic);
  }

  std::uint16_t read_key() {
    if (edit_.screen.complete) return keys::kEnter;
    const ChoiceEntry& at = choice(current_);
    platform::ScreenBuffer& cells = edit_.runtime.platform.screen;
    recolour_cells(cells, at.row, at.column, at.width, field_select_colour(at.item));
    const std::uint16_t key = edit_key(edit_);
    recolour_cells(cells, at.row, at.column, at.width, item_colour(at.item));
    return key;
  }

  // Follows `next` from choice `from` past hidden choices: the first choice that shows, -1 when the
  // way ends first, `from` itself when hidden choices only lead to each other.
  template <class Next>
  int follow(int from, Next next) const {
    int at = from;
    for (int steps = 0; steps < count(); ++steps) {
      at = next(at);
      if (at < 0) return -1;
      if (shown(at)) return at;
    }
    return from;
  }

  auto link(int ChoiceEntry::*member) const {
    return [this, member](int i) { return choice(i).*member; };
  }
  int next_in_list(int i) const { return i + 1 < count() ? i + 1 : (wraps() ? 0 : -1); }
  int previous_in_list(int i) const { return i > 0 ? i - 1 : (wraps() ? count() - 1 : -1); }
  auto in_list(int step) const {
    return [this, step](int i) { return step > 0 ? next_in_list(i) : previous_in_list(i); };
  }

  // The last choice of the chain of `member` links from the current one.
  int chain_end(int ChoiceEntry::*member) const {
    int at = current_;
    for (int steps = 0; steps < count() && choice(at).*member >= 0; ++steps) at = choice(at).*member;
    return at;
  }

  // Makes choice `to` current when it shows; nothing else.
  std::optional<int> move_to(int to) {
    if (to >= 0 && shown(to) && to != current_) {
      current_ = to;
      entry().changed = true;
    }
    return std::nullopt;
  }

  // Enter: the current choice is taken (an exit key takes none and stores nothing).
  int take() {
    if (entry().exit_flag) {
      entry().choice = 0;
    } else {
      entry().choice = static_cast<std::uint16_t>(current_ + 1);
      store_text(edit_, text(current_));
    }
    entry().changed = true;
    edit_.field.current_choice = current_;
    return edit_.number + 1;
  }

  // Esc: the choice the field was entered on is shown again.
  int back_out() {
    entry().choice = 0;
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, text(on_entry_));
    edit_.field.current_choice = on_entry_;
    return edit_.number - 1;
  }

  // Leaves in `direction` without taking a choice, the field showing its variable's value.
  int leave_untaken(int direction) {
    entry().choice = 0;
    if (edit_.has_variable()) {
      field_load(edit_.runtime, edit_.screen, edit_.field, edit_.index);
      edit_.field.current_choice = variable_choice();
    } else {
      edit_.field.current_choice = current_;
    }
    return edit_.number + direction;
  }

  // Any other key: the next choice after the current one (the current one last) that shows and
  // whose key character is the key's; a beep when there is none.
  std::optional<int> by_key_character(std::uint16_t key) {
    const char wanted = upper_case(edit_.runtime, static_cast<char>(key & 0xFF));
    for (int step = 1; wanted != 0 && step <= count(); ++step) {
      const int i = (current_ + step) % count();
      if (!shown(i) || choice_key(edit_.runtime, edit_.screen, choice(i)) != wanted) continue;
      move_to(i);
      if ((edit_.flags() & kMenuImmediate) != 0) return take();
      return std::nullopt;
    }
    beep(edit_.runtime);
    return std::nullopt;
  }

  std::optional<int> apply(std::uint16_t key) {
    switch (key) {
      case keys::kEnter: return take();
      case keys::kEsc: return back_out();
      case keys::kUp: {
        const int to = follow(current_, link(&ChoiceEntry::up));
        return to >= 0 ? move_to(to) : back_out();
      }
      case keys::kDown: {
        const int to = follow(current_, link(&ChoiceEntry::down));
        if (to >= 0) return move_to(to);
        return wraps() ? take() : leave_untaken(1);
      }
      case keys::kLeft: {
        const int to = follow(current_, link(&ChoiceEntry::left));
        return move_to(to >= 0 ? to : chain_end(&ChoiceEntry::right));
      }
      case keys::kRight: {
        const int to = follow(current_, link(&ChoiceEntry::right));
        return move_to(to >= 0 ? to : chain_end(&ChoiceEntry::left));
      }
      case keys::kTab: {
        const int to = follow(current_, in_list(1));
        return to >= 0 ? move_to(to) : leave_untaken(1);
      }
      case keys::kShiftTab: {
        const int to = follow(current_, in_list(-1));
        return to >= 0 ? move_to(to) : leave_untaken(-1);
      }
      case keys::kHome: return move_to(shown(0) ? 0 : follow(0, in_list(1)));
      case keys::kEnd: return move_to(shown(count() - 1) ? count() - 1 : follow(count() - 1, in_list(-1)));
      default: return by_key_character(key);
    }
  }

  FieldEdit edit_;
  int current_ = 0;
  int on_entry_ = 0;
};

}  // namespace

int menu_entry(Runtime& runtime, ScreenContext& screen, FieldEntry& field, int number) {
  return MenuEntry(runtime, screen, field, number).run();
}

void install_menu_entry(Runtime& runtime) { entry_state(runtime).menu_editor = menu_entry; }

}  // namespace qvx::screen

// The point field editor. Items are numbered down the group's first column, then down the next:
// with R rows and K columns, item n stands in column (n - 1) div R + 1, row (n - 1) mod R + 1, and
// there are T = R x K items.
#include "list/edit_point.h"

#include <algorithm>

#include "core/runtime/runtime.h"
#include "core/values/conversion.h"
#include "entry/accept_state.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {

void PaintedRows::mark(int item) {
  if (item >= 1 && item <= count()) marks_[static_cast<std::size_t>(item - 1)] = true;
}

void PaintedRows::clear() { std::fill(marks_.begin(), marks_.end(), false); }

void PaintedRows::scroll(int count_up) {
  std::vector<bool> moved(marks_.size(), false);
  for (int item = 1; item <= count(); ++item) {
    const int from = item + count_up;
    if (from >= 1 && from <= count()) moved[static_cast<std::size_t>(item - 1)] = painted(from);
  }
  marks_ = std::move(moved);
}

bool PaintedRows::painted(int item) const {
  return item >= 1 && item <= count() && marks_[static_cast<std::size_t>(item - 1)];
}

namespace {

// What one key does to the bar.
enum class Outcome { kMoved, kForward, kBack, kBeep };

struct Step {
  Outcome outcome;
  int item;
};

class PointBar {
 public:
  PointBar(FieldEdit& edit, const PaintedRows* painted) : edit_(edit), painted_(painted) {
    group_ = structure_record(edit.runtime, edit.screen, item_repeat(edit.field.item));
    if (group_ != nullptr && group_[0] != DK_REPEAT) group_ = nullptr;
    rows_ = group_ == nullptr ? 1 : std::max(repeat_rows(group_), 1);
    columns_ = group_ == nullptr ? 1 : std::max(repeat_columns(group_), 1);
    total_ = rows_ * columns_;
    wraps_ = edit.has(kPointWrap);
  }

  int run();

 private:
  Area bar_at(int item) const {
    Area at = item_area(edit_.runtime, edit_.screen, edit_.field.item, group_ == nullptr ? 1 : item);
    at.height = std::max(field_height(edit_.field.item), 1);
    at.width = field_width(edit_.field.item);
    return at;
  }
  bool blank(int item) const;
  int first_filled() const;
  std::uint16_t read_at(int item);
  Step walk(std::uint16_t key, int item) const;
  Step apply(std::uint16_t key, int item) const;
  Step wrap(int target, int item) const { return wraps_ ? Step{Outcome::kMoved, target} : Step{Outcome::kForward, item}; }
  void store(int item);

  FieldEdit& edit_;
  const PaintedRows* painted_;
  const std::uint8_t* group_ = nullptr;
  int rows_ = 1;
  int columns_ = 1;
  int total_ = 1;
  bool wraps_ = false;
};

bool PointBar::blank(int item) const {
  if (painted_ != nullptr) return !painted_->painted(item);
  const platform::ScreenBuffer& cells = edit_.runtime.platform.screen;
  const Area at = bar_at(item);
  for (int row = at.row; row < at.row + at.height && row <= platform::kScreenRows; ++row) {
    for (int column = at.column; column < at.column + at.width && column <= platform::kScreenColumns; ++column) {
      if (cells.at(row - 1, column - 1).character != ' ') return false;
    }
  }
  return true;
}

int PointBar::first_filled() const {
  for (int item = 1; item <= total_; ++item) {
    if (!blank(item)) return item;
  }
  return 0;
}

// Shows the bar at `item` in the select colour while one key is read (none in complete mode), and
// gives the cells back. The last area follows the bar, so windows open beside it.
std::uint16_t PointBar::read_at(int item) {
  Runtime& runtime = edit_.runtime;
  platform::ScreenBuffer& cells = runtime.platform.screen;
  const Area at = bar_at(item);
  last_area_set(runtime, at.row, at.column, at.height, at.width);
  const int last_row = std::min(at.row + at.height - 1, platform::kScreenRows);
  const int last_column = std::min(at.column + at.width - 1, platform::kScreenColumns);
  std::vector<platform::Cell> under;
  const std::uint8_t select = field_select_colour(edit_.field.item);
  for (int row = at.row; row <= last_row; ++row) {
    for (int column = at.column; column <= last_column; ++column) {
      platform::Cell& cell = cells.at(row - 1, column - 1);
      under.push_back(cell);
      cell.attribute = select;
    }
  }
  const std::uint16_t key = edit_key(edit_);
  std::size_t next = 0;
  for (int row = at.row; row <= last_row; ++row) {
    for (int column = at.column; column <= last_column; ++column) cells.at(row - 1, column - 1) = under[next++];
  }
  return key;
}

// One application of a moving key to the bar at `item`.
Step PointBar::walk(std::uint16_t key, int item) const {
  const int r = rows_;
  switch (key) {
    case keys::kTab: return item == total_ ? wrap(1, item) : Step{Outcome::kMoved, item + 1};
    case keys::kShiftTab:
      if (item > 1) return {Outcome::kMoved, item - 1};
      return wraps_ ? Step{Outcome::kMoved, total_} : Step{Outcome::kBack, item};
    case keys::kUp: return r == 1 || item % r == 1 ? wrap(item + r - 1, item) : Step{Outcome::kMoved, item - 1};
    case keys::kDown: return item % r != 0 ? Step{Outcome::kMoved, item + 1} : wrap(item - r + 1, item);
    case keys::kLeft: return {Outcome::kMoved, item > r ? item - r : item + r * (columns_ - 1)};
    case keys::kRight: return {Outcome::kMoved, item > total_ - r ? item - r * (columns_ - 1) : item + r};
    default: return {Outcome::kBeep, item};
  }
}

// A moving key with the retries: a move that changes nothing is retried as Tab or Shift-Tab, and a
// move onto a blank item applies the key again, so the bar jumps over blank rows. Every walk ends,
// as the item the bar started on is filled; the bound only keeps a malformed group from looping.
Step PointBar::apply(std::uint16_t key, int item) const {
  const int start = item;
  Step step{Outcome::kMoved, item};
  if (key == keys::kHome || key == keys::kEnd) {
    step.item = key == keys::kHome ? 1 : total_;
    key = key == keys::kHome ? keys::kTab : keys::kShiftTab;
  } else {
    step = walk(key, item);
  }
  for (int tries = 0; step.outcome == Outcome::kMoved; ++tries) {
    if (tries > 4 * total_) return {Outcome::kMoved, start};
    if (step.item == item && key != keys::kTab && key != keys::kShiftTab) {
      key = key == keys::kUp || key == keys::kLeft ? keys::kShiftTab : keys::kTab;
      step = walk(key, item);
      continue;
    }
    item = step.item;
    if (!blank(item)) return step;
    step = walk(key, item);
  }
  return step;
}

void PointBar::store(int item) {
  const VariableRef ref = group_ == nullptr ? field_variable(edit_.field.item) : repeat_index_variable(group_);
  if (ref == kNoVariable) return;
  in_structure(edit_.runtime, edit_.screen, [&] {
    ValueDescriptor variable = describe_variable(edit_.runtime, ref, Access::kWrite);
    ValueDescriptor number = long_temp(item);
    convert_value(edit_.runtime, number, variable);
    return 0;
  });
}

bool ends_field(std::uint16_t key) {
  switch (key) {
    case keys::kEnter:
    case keys::kBackspace:
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kIns:
    case keys::kDel:
    case keys::kCtrlPgUp:
    case keys::kCtrlPgDn: return true;
    default: return key >= 32 && key <= 255;
  }
}

int PointBar::run() {
  EntryState& entry = edit_.entry();
  entry.choice = 0;
  const std::int32_t index = group_ == nullptr ? 1 : structure_long(edit_.runtime, edit_.screen, repeat_index_variable(group_));
  int item = index < 1 || index > total_ ? 1 : static_cast<int>(index);
  if (blank(item)) item = first_filled();
  if (item == 0) {
    edit_.field.visited = false;
    screen_engine(edit_.runtime).keycode = 0;
    return edit_.number + 1;
  }
  for (;;) {
    const std::uint16_t key = read_at(item);
    if (key == keys::kEsc) return edit_.number - 1;
    Step step = ends_field(key) ? Step{Outcome::kForward, item} : apply(key, item);
    if (step.outcome == Outcome::kBeep) beep(edit_.runtime);
    if (step.outcome == Outcome::kBack) return edit_.number - 1;
    if (step.outcome == Outcome::kForward) {
      store(step.item);
      if (!entry.exit_flag) entry.choice = static_cast<std::uint16_t>(step.item);
      return edit_.number + 1;
    }
    item = step.item;
  }
}

}  // namespace

int edit_point(FieldEdit& edit, const PaintedRows* painted) { return PointBar(edit, painted).run(); }

void install_point_field(Runtime& runtime) {
  entry_state(runtime).point_editor = [](Runtime& rt, ScreenContext& screen, FieldEntry& field, int number) {
    const int index = repeat_index(rt, screen, field.item);
    FieldEdit edit{rt, screen, field, number, index, item_area(rt, screen, field.item, index)};
    return edit_point(edit);
  };
}

}  // namespace qvx::screen

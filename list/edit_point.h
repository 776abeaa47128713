// The list point field: the highlight bar over the items of its repeat group. The bar moves with
// the arrow keys, Tab, Shift-Tab, Home and End, jumps over blank items, and ends the field on the
// keys a list handles itself (Enter, the paging keys, Ins, Del, typed characters, exit keys), with
// the item under the bar stored into the group's index variable.
#pragma once

#include <vector>

#include "entry/edit_field.h"

namespace qvx::screen {

// Entry flag of a point field: the bar wraps around at the ends instead of ending the field.
inline constexpr std::uint8_t kPointWrap = 0x01;

// Which items of a point field were painted since its list area was last blanked. A list keeps
// these marks so that a row painted with nothing but blanks still counts as filled.
class PaintedRows {
 public:
  // REQUIRES: count >= 0.
  explicit PaintedRows(int count) : marks_(static_cast<std::size_t>(count), false) {}
  // Item `item` (1-based) was painted; outside 1..count nothing happens.
  void mark(int item);
  // The list area was blanked: no item is painted.
  void clear();
  // The list area was scrolled up by `count` items (down when negative): the marks move with the
  // rows and the items that came free are unpainted.
  void scroll(int count);
  // True when item `item` was painted (false outside 1..count).
  bool painted(int item) const;
  int count() const { return static_cast<int>(marks_.size()); }

 private:
  std::vector<bool> marks_;
};

// Edits the point field of `edit` and returns the field to go to (number + 1 forward, number - 1
// back). With `painted`, an item is blank when it was not painted; without, when every cell of the
// bar's area at the item is a space. A field whose items are all blank is passed with no key read:
// it loses its visited mark and KEYCODE() becomes 0.
int edit_point(FieldEdit& edit, const PaintedRows* painted = nullptr);

// Installs edit_point (with the cell rule for blank items) as the point field editor of ACCEPT.
void install_point_field(Runtime& runtime);

}  // namespace qvx::screen

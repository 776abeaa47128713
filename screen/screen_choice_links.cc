// Neighbour links, for every choice A against every other choice B:
//   1. Same row: right is the nearest B to the right, else the leftmost of the row; left the nearest
//      B to the left, else the rightmost of the row.
//   2. Up and down among the B whose column span overlaps A's: the nearest B below (down) or above
//      (up); with wrap, when there is none, the topmost above (down) or the bottom-most below (up).
//      Equal row distances go to the smaller column distance, then down to a B right of A and up
//      to a B left of A.
//   3. Links still missing take the nearest B by d = ((row A - row B) x 80 div 25)^2 +
//      (column A - column B)^2 below 9999, in the link's direction; left and right still missing
//      take the nearest B of all (A itself when it is alone).
#include "screen/screen_choice_links.h"

#include <cstdlib>
#include <limits>

namespace qvx::screen {

namespace {

constexpr int kFarAway = 9999;

bool overlaps(const ChoiceEntry& a, const ChoiceEntry& b) {
  const int a_last = a.column + a.width - 1;
  const int b_last = b.column + b.width - 1;
  auto within_b = [&](int column) { return column >= b.column && column <= b_last; };
  return within_b(a.column) || within_b(a_last) || (b.column >= a.column && b_last <= a_last);
}

int distance(const ChoiceEntry& a, const ChoiceEntry& b) {
  const int rows = (a.row - b.row) * 80 / 25;
  const int columns = a.column - b.column;
  return rows * rows + columns * columns;
}

// Same-row links of choice `a`.
void link_row(std::vector<ChoiceEntry>& choices, int a) {
  const ChoiceEntry& from = choices[static_cast<std::size_t>(a)];
  int right = -1, left = -1, leftmost = -1, rightmost = -1;
  for (int b = 0; b < static_cast<int>(choices.size()); ++b) {
    const ChoiceEntry& to = choices[static_cast<std::size_t>(b)];
    if (b == a || to.row != from.row) continue;
    auto column_of = [&](int i) { return choices[static_cast<std::size_t>(i)].column; };
    if (to.column > from.column && (right < 0 || to.column < column_of(right))) right = b;
    if (to.column < from.column && (left < 0 || to.column > column_of(left))) left = b;
    if (leftmost < 0 || to.column < column_of(leftmost)) leftmost = b;
    if (rightmost < 0 || to.column > column_of(rightmost)) rightmost = b;
  }
  ChoiceEntry& entry = choices[static_cast<std::size_t>(a)];
  entry.right = right >= 0 ? right : leftmost;
  entry.left = left >= 0 ? left : rightmost;
}

// True when `b` is a better vertical neighbour of `from` than `best` at the same kind of search:
// nearer in rows (`row_order` gives the ordering), then in columns, then on the preferred side.
bool better_vertical(const ChoiceEntry& from, const ChoiceEntry& b, const ChoiceEntry* best, int row_order,
                     bool prefer_right) {
  if (best == nullptr) return true;
  const int b_rows = (b.row - best->row) * row_order;
  if (b_rows != 0) return b_rows < 0;
  const int b_columns = std::abs(b.column - from.column);
  const int best_columns = std::abs(best->column - from.column);
  if (b_columns != best_columns) return b_columns < best_columns;
  return prefer_right ? b.column > from.column && best->column <= from.column
                      : b.column < from.column && best->column >= from.column;
}

// The overlapping choice in the rows selected by `in_rows`, nearest by `row_order` (1: smallest
// row first, -1: largest first), or -1.
template <class InRows>
int vertical(const std::vector<ChoiceEntry>& choices, int a, InRows in_rows, int row_order, bool prefer_right) {
  const ChoiceEntry& from = choices[static_cast<std::size_t>(a)];
  int best = -1;
  for (int b = 0; b < static_cast<int>(choices.size()); ++b) {
    const ChoiceEntry& to = choices[static_cast<std::size_t>(b)];
    if (b == a || !in_rows(to) || !overlaps(from, to)) continue;
    if (better_vertical(from, to, best < 0 ? nullptr : &choices[static_cast<std::size_t>(best)], row_order,
                        prefer_right)) {
      best = b;
    }
  }
  return best;
}

void link_vertical(std::vector<ChoiceEntry>& choices, int a, bool wrap) {
  const int row = choices[static_cast<std::size_t>(a)].row;
  auto below = [&](const ChoiceEntry& b) { return b.row > row; };
  auto above = [&](const ChoiceEntry& b) { return b.row < row; };
  int down = vertical(choices, a, below, 1, true);
  if (down < 0 && wrap) down = vertical(choices, a, above, 1, true);
  int up = vertical(choices, a, above, -1, false);
  if (up < 0 && wrap) up = vertical(choices, a, below, -1, false);
  choices[static_cast<std::size_t>(a)].down = down;
  choices[static_cast<std::size_t>(a)].up = up;
}

// The nearest choice by distance among those `wanted` accepts, below `limit`, or -1.
template <class Wanted>
int nearest(const std::vector<ChoiceEntry>& choices, int a, Wanted wanted, int limit) {
  const ChoiceEntry& from = choices[static_cast<std::size_t>(a)];
  int best = -1;
  int best_distance = limit;
  for (int b = 0; b < static_cast<int>(choices.size()); ++b) {
    const ChoiceEntry& to = choices[static_cast<std::size_t>(b)];
    if (b == a || !wanted(to)) continue;
    const int d = distance(from, to);
    if (d < best_distance) {
      best = b;
      best_distance = d;
    }
  }
  return best;
}

void link_by_distance(std::vector<ChoiceEntry>& choices, int a) {
  ChoiceEntry& entry = choices[static_cast<std::size_t>(a)];
  const ChoiceEntry from = entry;
  if (entry.up < 0) entry.up = nearest(choices, a, [&](const ChoiceEntry& b) { return b.row < from.row; }, kFarAway);
  if (entry.down < 0) {
    entry.down = nearest(choices, a, [&](const ChoiceEntry& b) { return b.row > from.row; }, kFarAway);
  }
  if (entry.left < 0) {
    entry.left = nearest(choices, a, [&](const ChoiceEntry& b) { return b.column < from.column; }, kFarAway);
  }
  if (entry.right < 0) {
    entry.right = nearest(choices, a, [&](const ChoiceEntry& b) { return b.column > from.column; }, kFarAway);
  }
  auto any = [](const ChoiceEntry&) { return true; };
  const int all = choices.size() == 1 ? a : nearest(choices, a, any, std::numeric_limits<int>::max());
  if (entry.left < 0) entry.left = all;
  if (entry.right < 0) entry.right = all;
}

}  // namespace

void link_choices(std::vector<ChoiceEntry>& choices, bool wrap) {
  for (int a = 0; a < static_cast<int>(choices.size()); ++a) {
    link_row(choices, a);
    link_vertical(choices, a, wrap);
    link_by_distance(choices, a);
  }
}

}  // namespace qvx::screen

// The digit field editor (numbers, exponent numbers, dates, times, patterns). The field's text is
// its value formatted through the editing picture (zero shown as digits, sign and currency at fixed
// places); keys work on the digit positions, literals are skipped. A cursor is an index into the
// layout's digit positions.
//
// Shift mode types like a calculator: digits come in at the last integer digit and push the others
// left. Overwrite mode moves over the digit positions and replaces the digit under the cursor.
//
// What the variable receives: a number, or a string shown through a picture of its own, gets the
// value read back from the text as a number (the picture string formats it itself); a plain string
// gets that value formatted back through the field's picture, so that it keeps the picture's form.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/values/conversion.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "picture/digit_layout.h"
#include "picture/picture.h"
#include "screen/paint_cells.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {
namespace {

double parsed_number(std::span<const std::uint8_t> picture, std::string_view text) {
  const std::string value = picture_parse(picture, text);
  return std::strtod(value.c_str(), nullptr);
}

bool holds_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_plain_string(ValueKind kind) {
  return kind == VK_STRING_VAR || kind == VK_STRING_TEMP || kind == VK_SCREEN_TEXT;
}

class DigitEditor {
 public:
  DigitEditor(FieldEdit& edit, std::span<const std::uint8_t> picture)
      : edit_(edit),
        picture_(picture),
        editing_(editing_picture(picture)),
        view_(editing_),
        layout_(digit_layout(editing_)) {
    number_ = view_.kind() == PictureKind::kNumber || view_.kind() == PictureKind::kExponent;
    fixed_mode_ = edit.has(kEntryOverwrite) || edit.has(kEntryInsert);
    initial_ = initial_value();
    overflowed_ = overflows(initial_);
    original_ = format(initial_);
    start();
  }

  int run() {
    for (;;) {
      show();
      const std::uint16_t key = edit_key(edit_);
      const Action action = key_action(key);
      if (action == Action::kBack) return leave_back();
      if (action == Action::kForward && leave_forward()) return edit_.number + 1;
    }
  }

 private:
  enum class Action { kStay, kForward, kBack };

  // The value the field starts from: the variable's (read back through the field's picture when it
  // is a plain string), or the screen value's.
  double initial_value() {
    if (!edit_.has_variable()) return parsed_number(picture_, edit_.shown());
    ValueDescriptor variable = variable_of(edit_, Access::kRead);
    if (is_plain_string(variable.kind)) return parsed_number(picture_, variable.text());
    ValueDescriptor number = real_temp(0);
    convert_value(edit_.runtime, variable, number);
    return temp_real(number);
  }

  bool overflows(double value) const {
    return picture_format(editing_, value).find_first_not_of('*') == std::string::npos;
  }

  // The value through the editing picture; a value that does not fit shows as zero.
  std::string format(double value) const {
    return overflows(value) ? picture_format(editing_, 0) : picture_format(editing_, value);
  }

  void start() {
    text_ = original_;
    modified_ = false;
    sign_.reset();
    chosen_mode_.reset();
    fresh_ = true;
    const bool overwrite = edit_.has(kEntryOverwrite) || (!edit_.has(kEntryInsert) && !edit_.entry().insert_mode);
    shift_ = !overwrite && !no_integers();
    cursor_ = mode_start();
  }

  // A picture without integer digits (a number of decimals only) has no shift mode.
  bool no_integers() const { return layout_.integers.empty(); }
  int last() const { return static_cast<int>(layout_.digits.size()) - 1; }
  // The position of digit index k, and of the cursor.
  int digit_at(int k) const { return layout_.digits[static_cast<std::size_t>(k)]; }
  int position() const { return digit_at(cursor_); }
  int index_of(int pos) const {
    const auto found = std::find(layout_.digits.begin(), layout_.digits.end(), pos);
    return found == layout_.digits.end() ? 0 : static_cast<int>(found - layout_.digits.begin());
  }
  int mode_start() const { return shift_ && !layout_.integers.empty() ? index_of(layout_.integers.back()) : 0; }
  char& at(int pos) { return text_[static_cast<std::size_t>(pos)]; }

  // The text in the select colour, the cursor on its digit in the shape of the mode.
  void show() {
    const std::uint8_t colour = field_select_colour(edit_.field.item);
    platform::ScreenBuffer& cells = edit_.runtime.platform.screen;
    paint_text(cells, edit_.at.row, edit_.at.column, text_, colour, WriteMode{AttributeMode::kGiven, ZeroMode::kSpace});
    cells.cursor_row = edit_.at.row - 1;
    cells.cursor_column = edit_.at.column - 1 + position();
    cells.cursor_shape = shift_ ? platform::kCursorInsert : platform::kCursorNormal;
  }

  void changed() {
    edit_.entry().changed = true;
    modified_ = true;
  }

  // The character a zero shows as at `pos` when it leads: a blank where the picture blanks leading
  // zeros, else "0".
  char leading_zero(int pos) const { return (view_.code(pos) & kCodeBlankZero) != 0 ? ' ' : '0'; }

  // A number's text shown again as the editing picture shows its value (leading zeros, group
  // separators); digits of a number stand at fixed places, so nothing moves under the cursor.
  void tidy() {
    if (number_) text_ = format(parsed_number(editing_, text_));
  }

  void clear_field() {
    text_ = format(0);
    sign_.reset();
    changed();
  }

  Action refuse() {
    beep(edit_.runtime);
    return Action::kStay;
  }

  void overwrite_at(int index) {
    shift_ = false;
    cursor_ = std::clamp(index, 0, last());
  }

  Action key_action(std::uint16_t key) {
    switch (key) {
      case keys::kEnter:
      case keys::kDown: return Action::kForward;
      case keys::kUp: text_ = original_; return Action::kBack;
      case keys::kEsc:
        if (!modified_) return Action::kBack;
        start();
        return Action::kStay;
      case keys::kBackspace: return backspace();
      case keys::kLeft:
        if (cursor_ == 0) return refuse();
        overwrite_at(cursor_ - 1);
        return Action::kStay;
      case keys::kRight:
        if (cursor_ < last()) {
          overwrite_at(cursor_ + 1);
          return Action::kStay;
        }
        return edit_.has(kEntryAutoAdvance) ? Action::kForward : refuse();
      case keys::kHome: cursor_ = mode_start(); return Action::kStay;
      case keys::kEnd: overwrite_at(last()); return Action::kStay;
      case keys::kTab: return next_group();
      case keys::kShiftTab: return previous_group();
      case keys::kCtrlHome:
        clear_field();
        cursor_ = mode_start();
        return Action::kStay;
      case keys::kCtrlEnd:
        for (int k = cursor_; k <= last(); ++k) at(layout_.digits[static_cast<std::size_t>(k)]) = '0';
        tidy();
        changed();
        return Action::kStay;
      case keys::kIns: return toggle_mode();
      case keys::kPadMinus: return number_ ? sign(true) : Action::kForward;
      case keys::kPadPlus: return number_ ? sign(false) : Action::kForward;
      default: return typed(key);
    }
  }

  Action typed(std::uint16_t key) {
    if (!keys::is_character(key) && key != keys::kShiftSpace) return refuse();
    const char c = key == keys::kShiftSpace ? ' ' : static_cast<char>(key);
    if ((c >= '0' && c <= '9') || c == ' ') return digit(c == ' ' ? '0' : c);
    if (number_ && c == '-') return sign(true);
    if (number_ && c == '+') return sign(false);
    if (number_ && c == static_cast<char>(view_.byte(picture_field::kPointChar))) return point();
    if (view_.kind() == PictureKind::kExponent && (c == 'E' || c == 'e')) return exponent();
    return literal(c);
  }

  Action sign(bool negative) {
    if (negative && !layout_.accepts_minus) return refuse();
    sign_ = negative;
    changed();
    return Action::kForward;
  }

  Action digit(char d) {
    changed();
    if (!shift_) {
      at(position()) = d;
      fresh_ = false;
      if (cursor_ < last()) {
        ++cursor_;
        return Action::kStay;
      }
      return edit_.has(kEntryAutoAdvance) ? Action::kForward : Action::kStay;
    }
    if (fresh_) clear_field();
    fresh_ = false;
    switch (shift_in_digit(layout_, text_, d)) {
      case ShiftResult::kRefused: return refuse();
      case ShiftResult::kIntoDecimals:
        overwrite_at(index_of(layout_.decimals.front()) + 1);
        return Action::kStay;
      case ShiftResult::kShifted: break;
    }
    tidy();
    const char first = at(layout_.integers.front());
    const bool full = first >= '1' && first <= '9';
    return full && layout_.decimals.empty() && edit_.has(kEntryAutoAdvance) ? Action::kForward : Action::kStay;
  }

  Action point() {
    if (layout_.decimals.empty()) return Action::kStay;
    if (!shift_ && position() >= layout_.point) return refuse();
    if (!shift_) {
      // The digits typed so far move right so that they end at the last integer digit.
      std::string typed;
      for (int pos : layout_.integers) {
        if (pos < position()) typed += at(pos) == ' ' ? '0' : at(pos);
      }
      for (int pos : layout_.integers) at(pos) = '0';
      for (std::size_t k = 0; k < typed.size(); ++k) {
        at(layout_.integers[layout_.integers.size() - typed.size() + k]) = typed[k];
      }
      tidy();
      changed();
    }
    overwrite_at(index_of(layout_.decimals.front()));
    return Action::kStay;
  }

  Action exponent() {
    const int mantissa_end = view_.byte(picture_field::kLeadingSign);
    for (int k = 0; k <= last(); ++k) {
      if (layout_.digits[static_cast<std::size_t>(k)] >= mantissa_end) {
        overwrite_at(k);
        return Action::kStay;
      }
    }
    return refuse();
  }

  // The first digit index of the group (a run of digit positions without a literal between) that
  // holds index k.
  int group_start(int k) const {
    while (k > 0 && digit_at(k - 1) + 1 == digit_at(k)) --k;
    return k;
  }
  int group_end(int k) const {
    while (k < last() && digit_at(k) + 1 == digit_at(k + 1)) ++k;
    return k;
  }

  Action next_group() {
    const int next = group_end(cursor_) + 1;
    if (next > last()) return refuse();
    overwrite_at(next);
    return Action::kStay;
  }

  Action previous_group() {
    const int start = group_start(cursor_);
    if (start == 0) return refuse();
    overwrite_at(group_start(start - 1));
    return Action::kStay;
  }

  bool is_literal(int pos, char c) const {
    return pos >= 0 && pos < view_.width() && !view_.is_digit(pos) && view_.stored_char(pos) == c;
  }

  Action literal(char c) {
    const int here = position();
    if (is_literal(here - 1, c) && !shift_) return Action::kStay;
    int found = -1;
    for (int pos = here + 1; pos < view_.width() && found < 0; ++pos) {
      if (is_literal(pos, c)) found = pos;
    }
    const auto after = std::find_if(layout_.digits.begin(), layout_.digits.end(), [&](int pos) { return pos > found; });
    if (found < 0 || after == layout_.digits.end()) return refuse();
    if (!shift_) {
      // The digits typed in this group move right to its end.
      const int start = group_start(cursor_);
      const int end = group_end(cursor_);
      const int typed = cursor_ - start;
      for (int k = end; k >= start; --k) {
        const int from = k - (end + 1 - start - typed);
        const int pos = layout_.digits[static_cast<std::size_t>(k)];
        at(pos) = from >= start ? at(layout_.digits[static_cast<std::size_t>(from)]) : '0';
      }
      for (int k = start; k <= end && at(layout_.digits[static_cast<std::size_t>(k)]) == '0'; ++k) {
        at(layout_.digits[static_cast<std::size_t>(k)]) = leading_zero(layout_.digits[static_cast<std::size_t>(k)]);
      }
      changed();
    }
    overwrite_at(static_cast<int>(after - layout_.digits.begin()));
    return Action::kStay;
  }

  Action backspace() {
    changed();
    if (shift_) {
      for (std::size_t k = layout_.integers.size(); k-- > 1;) at(layout_.integers[k]) = at(layout_.integers[k - 1]);
      at(layout_.integers.front()) = '0';
      tidy();
      return Action::kStay;
    }
    if (cursor_ == 0) return refuse();
    --cursor_;
    at(position()) = '0';
    return Action::kStay;
  }

  Action toggle_mode() {
    if (no_integers()) {
      cursor_ = 0;
      return Action::kStay;
    }
    shift_ = !shift_;
    chosen_mode_ = shift_;
    cursor_ = mode_start();
    return Action::kStay;
  }

  // The mode Ins chose becomes the global insert mode; the moves into overwrite mode that the
  // point, the arrows or a full integer part make belong to this field alone.
  void keep_mode() {
    if (!fixed_mode_ && !no_integers() && chosen_mode_) edit_.entry().insert_mode = *chosen_mode_;
  }

  double value() const {
    double number = parsed_number(editing_, text_);
    if (sign_) number = *sign_ ? -std::abs(number) : std::abs(number);
    return number;
  }

  bool date_or_time() const { return view_.kind() == PictureKind::kDate || view_.kind() == PictureKind::kTime; }

  // False: the value was refused and the field is edited again.
  bool leave_forward() {
    edit_.entry().impossible_date = false;
    if (overflowed_ && !modified_) {
      // Edited as zero only because it does not fit: left unchanged, the variable keeps its value.
      field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, picture_format(picture_, initial_));
      keep_mode();
      return true;
    }
    const double number = value();
    edit_.entry().impossible_date = view_.kind() == PictureKind::kDate && number == 0 && holds_digit(text_);
    const bool exit = edit_.entry().exit_flag;
    const bool required = edit_.has(kEntryRequired);
    if (required && date_or_time() && !exit && number == 0) {
      // Refused: entry starts again at the start, and the next digit clears the field as on entry.
      edit_.screen.complete = false;
      fresh_ = true;
      cursor_ = mode_start();
      beep(edit_.runtime);
      return false;
    }
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index,
               exit ? text_ : picture_format(picture_, number));
    keep_mode();
    if (exit) return true;
    const bool plain_string = edit_.has_variable() && is_plain_string(variable_of(edit_, Access::kRead).kind);
    const bool numeric =
        edit_.has_variable() && !plain_string && variable_of(edit_, Access::kRead).kind != VK_PICTURE_VAR;
    if (numeric) store_number(edit_, number);
    if (required && number == 0) {
      field_flash(edit_.runtime, edit_.screen, edit_.field, edit_.index);
      edit_.screen.complete = false;
      fresh_ = true;
      cursor_ = mode_start();
      return false;
    }
    if (plain_string) {
      store_text(edit_, picture_format(picture_, number));
    } else if (!numeric) {
      store_number(edit_, number);
    }
    return true;
  }

  int leave_back() {
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, picture_format(picture_, initial_));
    keep_mode();
    return edit_.number - 1;
  }

  FieldEdit& edit_;
  std::span<const std::uint8_t> picture_;
  std::vector<std::uint8_t> editing_;
  PictureView view_;
  DigitLayout layout_;
  bool number_ = false;
  bool fixed_mode_ = false;
  double initial_ = 0;
  bool overflowed_ = false;  // the initial value does not fit the picture
  std::string original_;
  std::string text_;
  std::optional<bool> sign_;
  std::optional<bool> chosen_mode_;  // the mode Ins last switched to (shift mode: true)
  bool fresh_ = true;
  bool modified_ = false;
  bool shift_ = true;
  int cursor_ = 0;
};

}  // namespace

int edit_digits(FieldEdit& edit) {
  const std::uint8_t* record = item_picture(edit.runtime, edit.screen, edit.field.item);
  if (record == nullptr) return edit.number + 1;
  const std::span<const std::uint8_t> picture = compiled_picture(record);
  if (!picture_is_well_formed(picture) || digit_layout(picture).digits.empty()) return edit.number + 1;
  const int designed_column = edit.screen.left + item_column(edit.field.item) - 1;
  if (designed_column + PictureView(picture).width() - 1 > platform::kScreenColumns) return edit.number + 1;
  DigitEditor editor(edit, picture);
  return editor.run();
}

}  // namespace qvx::screen

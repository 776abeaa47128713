// The string field editor. The text is the variable's (as long as its value, at least one
// character), edited in a buffer and shown through a window of the field's width that scrolls
// sideways to keep the cursor in view.
#include <algorithm>

#include "core/values/conversion.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "screen/paint_cells.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {
namespace {

// These kinds turn on the numeric rules of the editor: typed characters are filtered, the text
// takes the field's width and a required field refuses zero.
bool is_numeric_kind(ValueKind kind) {
  return kind == VK_DECIMAL_VAR || kind == VK_REAL_VAR || kind == VK_LONG_VAR || kind == VK_SHORT_VAR ||
         kind == VK_BYTE_VAR;
}

// Judges a character by itself, not by its place in the number. Both cases of "e" pass, so an
// exponent can still be typed when the field turns letters into capitals.
bool numeric_character(int c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E'; }

// The text keeps its length during key handling: a character put in pushes a blank off the end,
// and one taken out is made up with a blank there. The cursor can therefore stay within 0 and
// last() without a check after every change. Key actions move only the cursor; show() then lets
// the window follow.
class StringEditor {
 public:
  StringEditor(FieldEdit& edit, int width) : edit_(edit), width_(width) {
    // Set before initial_text() runs, which sizes the text by it.
    numeric_ = edit.has_variable() && is_numeric_kind(variable_of(edit, Access::kRead).kind);
    original_ = initial_text();
    text_ = original_;
    // The field's overwrite flag wins over its insert flag; with neither, the mode last chosen
    // with Ins carries over from field to field.
    insert_ = edit.has(kEntryOverwrite) ? false : edit.has(kEntryInsert) ? true : edit.entry().insert_mode;
  }

  int run() {
    for (;;) {
      show();
      const std::uint16_t key = edit_key(edit_);
      switch (key_action(key)) {
        case Action::kStay: break;
        case Action::kBack: return leave_back();
        case Action::kForward:
          // A refused field falls through to another round of the loop, with the text as typed
          // still in the buffer.
          if (leave_forward()) return edit_.number + 1;
          break;
      }
    }
  }

 private:
  enum class Action { kStay, kForward, kBack };

  // The variable's text (a number as its text, in the field's width); the screen value for a
  // field without a variable.
  std::string initial_text() {
    std::string text(edit_.shown());
    if (edit_.has_variable()) {
      ValueDescriptor variable = variable_of(edit_, Access::kRead);
      ValueDescriptor characters = string_temp({});
      convert_value(edit_.runtime, variable, characters);
      text = std::string(characters.text());
      // A string gets the variable's full length, so a 30-character variable in a field of 10 can
      // be edited to its end by scrolling.
      text.resize(numeric_ ? edit_.field.screen_value.length : variable.length, ' ');
    }
    // One character at least keeps last() from going below 0 and gives text_.back() something to
    // read.
    if (text.empty()) text = " ";
    return text;
  }

  int last() const { return static_cast<int>(text_.size()) - 1; }

  // The window over the text, scrolled to keep the cursor in view, in the select colour.
  void show() {
    Runtime& runtime = edit_.runtime;
    if (cursor_ < offset_) offset_ = cursor_;
    // With a width of 10 and the cursor at 12 the window starts at 3 and shows positions 3 to 12,
    // the cursor in its last column.
    if (cursor_ >= offset_ + width_) offset_ = cursor_ - width_ + 1;
    const std::string window = text_.substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(width_));
    const std::uint8_t colour = field_select_colour(edit_.field.item);
    paint_text(runtime.platform.screen, edit_.at.row, edit_.at.column, window, colour,
               WriteMode{AttributeMode::kGiven, ZeroMode::kSpace, false});
    platform::ScreenBuffer& cells = runtime.platform.screen;
    cells.cursor_row = edit_.at.row - 1;
    cells.cursor_column = edit_.at.column - 1 + cursor_ - offset_;
    cells.cursor_shape = numeric_ ? platform::kCursorTall : insert_ ? platform::kCursorInsert : platform::kCursorNormal;
  }

  void changed() { edit_.entry().changed = true; }

  Action key_action(std::uint16_t key) {
    switch (key) {
      case keys::kEnter:
      case keys::kDown: return Action::kForward;
      case keys::kUp: text_ = original_; return Action::kBack;
      case keys::kEsc:
        // The first Esc undoes the edit and the next one leaves. Texts are compared, not
        // keystrokes, so a change typed back by hand counts as none.
        if (text_ == original_) return Action::kBack;
        text_ = original_;
        cursor_ = 0;
        return Action::kStay;
      case keys::kLeft:
        if (cursor_ == 0) return refuse();
        --cursor_;
        return Action::kStay;
      case keys::kRight:
        if (cursor_ < last()) {
          ++cursor_;
          return Action::kStay;
        }
        return edit_.has(kEntryAutoAdvance) ? Action::kForward : refuse();
      // Home goes to the left edge of the window first, then to the start of the text: from 9 with
      // the window at 5 it goes to 5, then to 0.
      case keys::kHome: cursor_ = cursor_ != offset_ ? offset_ : 0; return Action::kStay;
      case keys::kEnd: end(); return Action::kStay;
      case keys::kTab: return tab();
      case keys::kShiftTab:
        if (cursor_ == 0) return refuse();
        // Stops stand at multiples of 8, and the subtraction makes a cursor already on a stop go
        // to the one before: 17 gives 16, 16 gives 8.
        cursor_ = (cursor_ - 1) / 8 * 8;
        return Action::kStay;
      case keys::kBackspace: return backspace();
      case keys::kDel: return del();
      case keys::kPadStar:
        // The last character would be pushed off the end, so it has to be a blank.
        if (text_.back() != ' ') return refuse();
        text_.insert(static_cast<std::size_t>(cursor_), 1, ' ');
        text_.pop_back();
        changed();
        return Action::kStay;
      case keys::kIns:
        insert_ = !insert_;
        edit_.entry().insert_mode = insert_;
        return Action::kStay;
      case keys::kCtrlHome:
        std::fill(text_.begin(), text_.end(), ' ');
        cursor_ = 0;
        changed();
        return Action::kStay;
      case keys::kCtrlEnd:
        std::fill(text_.begin() + cursor_, text_.end(), ' ');
        changed();
        return Action::kStay;
      case keys::kCtrlLeft: previous_word(); return Action::kStay;
      case keys::kCtrlRight: next_word(); return Action::kStay;
      case keys::kCtrlBackslash: return switch_case();
      default: return type(typed_character(key));
    }
  }

  Action refuse() {
    beep(edit_.runtime);
    return Action::kStay;
  }

  void end() {
    // End stops at the window's right edge first when the text runs on beyond it. With a width of
    // 10, the window at 0 and the last non-blank at 19, it goes from 3 to 9, then to 20, just
    // after the text.
    const int last_visible = std::min(offset_ + width_ - 1, last());
    const std::size_t non_blank = text_.find_last_not_of(' ');
    const int after = non_blank == std::string::npos ? 0 : std::min(static_cast<int>(non_blank) + 1, last());
    cursor_ = (cursor_ == last_visible || after < last_visible) ? after : last_visible;
  }

  Action tab() {
    // From 5 the next stop is 8, and from 8 it is 16. Where no stop is left, an auto-advance field
    // is left forward; another goes to its last character and beeps only if the cursor is there
    // already.
    const int next = (cursor_ / 8 + 1) * 8;
    if (next <= last()) {
      cursor_ = next;
      return Action::kStay;
    }
    if (edit_.has(kEntryAutoAdvance)) return Action::kForward;
    if (cursor_ == last()) return refuse();
    cursor_ = last();
    return Action::kStay;
  }

  Action backspace() {
    if (cursor_ == 0) return refuse();
    --cursor_;
    // With the cursor on "c" of "abcd", insert mode closes the gap and gives "acd ", while
    // overwrite mode leaves a blank and gives "a cd".
    if (insert_) {
      text_.erase(static_cast<std::size_t>(cursor_), 1);
      text_.push_back(' ');
    } else {
      text_[static_cast<std::size_t>(cursor_)] = ' ';
    }
    changed();
    return Action::kStay;
  }

  Action del() {
    // With only blanks from the cursor on, a deletion would alter nothing yet still mark the entry
    // as changed.
    if (is_blank(std::string_view(text_).substr(static_cast<std::size_t>(cursor_)))) return refuse();
    text_.erase(static_cast<std::size_t>(cursor_), 1);
    text_.push_back(' ');
    changed();
    return Action::kStay;
  }

  // Blanks before the cursor are skipped first, then the word, so the cursor lands on a word's
  // first letter: in "ab cd" it goes from 4 to 3, then to 0.
  void previous_word() {
    int at = cursor_;
    while (at > 0 && text_[static_cast<std::size_t>(at - 1)] == ' ') --at;
    while (at > 0 && text_[static_cast<std::size_t>(at - 1)] != ' ') --at;
    cursor_ = at;
  }

  // Stops at the last position when no further word follows, without a beep.
  void next_word() {
    int at = cursor_;
    while (at < last() && text_[static_cast<std::size_t>(at)] != ' ') ++at;
    while (at < last() && text_[static_cast<std::size_t>(at)] == ' ') ++at;
    cursor_ = at;
  }

  Action switch_case() {
    if (edit_.has(kEntryUpperCase)) return refuse();
    char& c = text_[static_cast<std::size_t>(cursor_)];
    c = other_case(edit_.runtime, c);
    changed();
    if (cursor_ < last()) ++cursor_;
    return Action::kStay;
  }

  Action type(int c) {
    if (c < 0) return refuse();
    // The negative code for "no character" is tested before this line. The cast through unsigned
    // char keeps national letters from turning negative where char is signed.
    if (edit_.has(kEntryUpperCase)) c = static_cast<unsigned char>(upper_case(edit_.runtime, static_cast<char>(c)));
    if (numeric_ && !numeric_character(c)) return refuse();
    if (insert_) {
      // Insert mode refuses a character once the last position is taken, even if blanks remain
      // further left.
      if (text_.back() != ' ') return refuse();
      text_.insert(static_cast<std::size_t>(cursor_), 1, static_cast<char>(c));
      text_.pop_back();
    } else {
      text_[static_cast<std::size_t>(cursor_)] = static_cast<char>(c);
    }
    changed();
    // On the last position the cursor stays put, so in overwrite mode the next character replaces
    // the one just typed.
    if (cursor_ < last()) {
      ++cursor_;
      return Action::kStay;
    }
    return edit_.has(kEntryAutoAdvance) ? Action::kForward : Action::kStay;
  }

  // The text goes into the screen value; unless an exit key ended the field, a required field
  // left blank flashes and is edited again, else the text is stored. False: edit again.
  bool leave_forward() {
    // Comes before the checks because field_flash takes the text it puts back from the screen
    // value, which must already hold what was typed.
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, text_);
    if (edit_.entry().exit_flag) return true;
    if (edit_.has(kEntryRequired) && refused()) {
      field_flash(edit_.runtime, edit_.screen, edit_.field, edit_.index);
      // Without this edit_key would go on answering Enter, and the same blank field would be
      // refused again and again.
      edit_.screen.complete = false;
      cursor_ = 0;
      return false;
    }
    if (edit_.has(kEntryLeftJustify)) {
      const std::size_t first = text_.find_first_not_of(' ');
      // A blank text has no first character to cut from, so it is rebuilt as blanks. Otherwise "
      // ab" becomes "ab" and gets its length back from the next line.
      text_ = first == std::string::npos ? std::string(text_.size(), ' ') : text_.substr(first);
      text_.resize(original_.size(), ' ');
      field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, text_);
    }
    if (!number_unchanged()) store_text(edit_, text_);
    return true;
  }

  // A number's text may be cut to the field's width: left as it was, it is not stored back, so
  // that the number keeps its value.
  bool number_unchanged() const { return numeric_ && text_ == original_; }

  // A required field refuses a blank text, and a number that reads as zero (stored first, as the
  // digit fields store theirs).
  bool refused() {
    if (!numeric_) return is_blank(text_);
    if (!number_unchanged()) store_text(edit_, text_);
    // The value is read back from the variable rather than from the text, so "0" and "0.00" are
    // both refused.
    ValueDescriptor number = real_temp(0);
    ValueDescriptor variable = variable_of(edit_, Access::kRead);
    convert_value(edit_.runtime, variable, number);
    return temp_real(number) == 0;
  }

  // Puts only the screen value back; the variable is not written here.
  int leave_back() {
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, original_);
    return edit_.number - 1;
  }

  FieldEdit& edit_;
  int width_;
  bool numeric_ = false;
  bool insert_ = true;
  std::string original_;
  std::string text_;
  int cursor_ = 0;
  int offset_ = 0;
};

// The column and row where the field starts, before they are clamped to the screen.
int designed_column(const FieldEdit& edit) { return edit.screen.left + item_column(edit.field.item) - 1; }
// Both parts count from 1, hence the subtraction: row 3 of a screen whose top is 5 falls on row 7.
int designed_row(const FieldEdit& edit) { return edit.screen.top + item_row(edit.field.item) - 1; }

}  // namespace

int edit_string(FieldEdit& edit) {
  // The window is cut at the right edge while the text keeps its length: a field starting three
  // columns before the last one gets at most 4 columns and scrolls within them.
  const int width = std::min<int>(edit.field.screen_value.length, platform::kScreenColumns + 1 - edit.at.column);
  // The designed place is tested because the clamped one always looks as if it were on the screen.
  // A field that lies outside is passed over forward, with no key read and nothing stored.
  if (designed_column(edit) > platform::kScreenColumns || designed_row(edit) > platform::kScreenRows || width < 1) {
    return edit.number + 1;
  }
  StringEditor editor(edit, width);
  return editor.run();
}

}  // namespace qvx::screen

// The text field editor (multi-line, for memo texts). The text is the variable's, laid out in
// lines of the field's width and edited in place through a window of the field's height that
// scrolls a line at a time. Insertion and deletion work on the text as one run: a blank put in
// pushes the characters up to the next pair of blanks one place on, a deletion pulls them back.
#include <algorithm>
#include <string>

#include "core/values/conversion.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "entry/key_statements.h"
#include "entry/keyboard_wait.h"
#include "files/records/declared_file.h"
#include "files/records/file_declaration.h"
#include "screen/paint_cells.h"
#include "screen/screen_fields.h"
#include "screen/screen_layout.h"
#include "screen/screen_structure.h"

namespace qvx::screen {
namespace {

constexpr char kShade = static_cast<char>(177);

// A text field over a file's memo records its width with the file as the memo's line length; the
// file's header takes it at its next write.
void record_memo_width(FieldEdit& edit, int width) {
  std::uint8_t* record = structure_record(edit.runtime, edit.screen, field_variable(edit.field.item));
  if (record == nullptr || record[0] != DK_MEMO) return;
  const VariableRef file = files::MemoDeclaration(record).file();
  in_structure(edit.runtime, edit.screen, [&] {
    if (std::optional<files::FileArgument> owner = files::resolve_file_argument(edit.runtime, file, "MEMO")) {
      owner->file->file.memo_width = static_cast<std::uint16_t>(width);
    }
    return 0;
  });
}

class TextEditor {
 public:
  explicit TextEditor(FieldEdit& edit)
      : edit_(edit),
        height_(std::max(field_height(edit.field.item), 1)),
        width_(std::max(field_width(edit.field.item), 1)) {
    original_ = initial_text();
    text_ = original_;
    insert_ = edit.has(kEntryOverwrite) ? false : edit.has(kEntryInsert) ? true : edit.entry().insert_mode;
  }

  // In complete mode the field is passed without editing.
  int run() {
    if (edit_.screen.complete && leave_forward()) return edit_.number + 1;
    return run_keys();
  }

 private:
  enum class Action { kStay, kForward, kBack };

  int run_keys() {
    for (;;) {
      show();
      const std::uint16_t key = key_read(edit_.runtime);
      const bool exit = edit_.entry().exit_flag;
      const Action action = exit ? Action::kForward : key_action(key);
      // Esc puts the entry text back as it was: wrapping it again would count as a change, and
      // the next Esc would put it back again instead of leaving.
      if (!exit && key != keys::kEsc && edit_.has(kEntryLeftJustify) && width_ > 1) wrap_words();
      if (action == Action::kBack) return leave_back();
      if (action == Action::kForward && leave_forward()) return edit_.number + 1;
    }
  }

  std::string initial_text() {
    std::string text(edit_.shown());
    if (edit_.has_variable()) {
      ValueDescriptor variable = variable_of(edit_, Access::kRead);
      ValueDescriptor characters = string_temp({});
      convert_value(edit_.runtime, variable, characters);
      text = std::string(characters.text());
      text.resize(variable.length, ' ');
    }
    if (text.empty()) text = " ";
    return text;
  }

  int size() const { return static_cast<int>(text_.size()); }
  int line() const { return cursor_ / width_; }
  int column() const { return cursor_ % width_; }
  int last_line() const { return (size() - 1) / width_; }
  int line_end(int l) const { return std::min(l * width_ + width_ - 1, size() - 1); }
  char& at(int pos) { return text_[static_cast<std::size_t>(pos)]; }
  char at(int pos) const { return text_[static_cast<std::size_t>(pos)]; }
  void changed() {
    edit_.entry().changed = true;
    modified_ = true;
  }

  Action refuse() {
    beep(edit_.runtime);
    return Action::kStay;
  }

  void scroll_into_view() {
    if (line() < top_) top_ = line();
    if (line() >= top_ + height_) top_ = line() - height_ + 1;
  }

  void show() {
    scroll_into_view();
    platform::ScreenBuffer& cells = edit_.runtime.platform.screen;
    const std::uint8_t colour = field_select_colour(edit_.field.item);
    for (int row = 0; row < height_; ++row) {
      const int l = top_ + row;
      std::string shown(static_cast<std::size_t>(width_), ' ');
      if (l <= last_line()) {
        for (int c = 0; c < width_; ++c) {
          const int pos = l * width_ + c;
          shown[static_cast<std::size_t>(c)] = pos < size() ? at(pos) : kShade;
        }
      }
      paint_text(cells, edit_.at.row + row, edit_.at.column, shown, colour,
                 WriteMode{AttributeMode::kGiven, ZeroMode::kSpace});
    }
    cells.cursor_row = edit_.at.row - 1 + line() - top_;
    cells.cursor_column = edit_.at.column - 1 + column();
    cells.cursor_shape = insert_ ? platform::kCursorInsert : platform::kCursorNormal;
  }

  // The end of the run that starts at `pos`: the first blank followed by a blank (or by the end of
  // the text), or -1 when there is none.
  int run_end(int pos) const {
    for (int q = pos; q < size(); ++q) {
      if (at(q) == ' ' && (q + 1 == size() || at(q + 1) == ' ')) return q;
    }
    return -1;
  }

  // Puts a blank in at `pos`; false (nothing changed) when no pair of blanks follows.
  bool insert_blank(int pos) {
    const int end = run_end(pos);
    if (end < 0) return false;
    for (int i = end; i > pos; --i) at(i) = at(i - 1);
    at(pos) = ' ';
    changed();
    return true;
  }

  void delete_at(int pos) {
    int end = run_end(pos + 1);
    if (end < 0) end = size() - 1;
    for (int i = pos; i < end; ++i) at(i) = at(i + 1);
    at(end) = ' ';
    changed();
  }

  void move_to(int l, int c) { cursor_ = std::min(l * width_ + c, size() - 1); }

  Action key_action(std::uint16_t key) {
    switch (key) {
      case keys::kEnter:
        if (line() == last_line()) {
          if (column() == 0) return Action::kForward;
          move_to(line(), 0);
        } else {
          move_to(line() + 1, 0);
        }
        return Action::kStay;
      case keys::kDown:
        if (line() < last_line()) {
          move_to(line() + 1, column());
          return Action::kStay;
        }
        if (column() == 0) return Action::kForward;
        move_to(line(), 0);
        return refuse();
      case keys::kUp:
        if (line() == 0) return refuse();
        move_to(line() - 1, column());
        return Action::kStay;
      case keys::kLeft:
        if (cursor_ == 0) return refuse();
        --cursor_;
        return Action::kStay;
      case keys::kRight:
        if (cursor_ < size() - 1) {
          ++cursor_;
          return Action::kStay;
        }
        return edit_.has(kEntryAutoAdvance) ? Action::kForward : refuse();
      case keys::kHome: home(); return Action::kStay;
      case keys::kEnd: end(); return Action::kStay;
      case keys::kTab: move_to(line(), std::min((column() + 1) / 10 * 10 + 10, width_) - 1); return Action::kStay;
      case keys::kShiftTab: return back_tab();
      case keys::kPgUp: return page(-height_);
      case keys::kPgDn: return page(height_);
      case keys::kCtrlPgUp: move_to(0, column()); return Action::kStay;
      case keys::kCtrlPgDn: move_to(last_line(), column()); return Action::kStay;
      case keys::kCtrlLeft: return previous_word();
      case keys::kCtrlRight: return next_word();
      case keys::kCtrlHome: move_to(line(), 0); return Action::kStay;
      case keys::kCtrlEnd:
        for (int pos = cursor_; pos <= line_end(line()); ++pos) at(pos) = ' ';
        changed();
        return Action::kStay;
      case keys::kBackspace:
        if (cursor_ == 0) return refuse();
        --cursor_;
        at(cursor_) = ' ';
        changed();
        if (insert_) delete_at(cursor_);
        return Action::kStay;
      case keys::kDel: delete_at(cursor_); return Action::kStay;
      case keys::kPadStar: return insert_blank(cursor_) ? Action::kStay : refuse();
      case keys::kIns:
        insert_ = !insert_;
        edit_.entry().insert_mode = insert_;
        return Action::kStay;
      case keys::kShiftPadPlus: return type(line() == 0 ? ' ' : at(cursor_ - width_));
      case keys::kCtrlBackslash:
        at(cursor_) = other_case(edit_.runtime, at(cursor_));
        changed();
        if (cursor_ < size() - 1) ++cursor_;
        return Action::kStay;
      case keys::kEsc:
        if (!modified_) return Action::kBack;
        text_ = original_;
        cursor_ = 0;
        modified_ = false;
        return Action::kStay;
      default: {
        const int c = typed_character(key);
        return c < 0 ? refuse() : type(static_cast<char>(c));
      }
    }
  }

  void home() {
    const int start = line() * width_;
    int first = start;
    while (first < cursor_ && at(first) == ' ') ++first;
    cursor_ = first < cursor_ ? first : start;
  }

  void end() {
    const int stop = line_end(line());
    int after = -1;
    for (int pos = cursor_; pos <= stop; ++pos) {
      if (at(pos) != ' ') after = pos + 1;
    }
    cursor_ = after < 0 ? stop : std::min(after, stop);
  }

  Action back_tab() {
    const int column1 = column() + 1;
    if (column1 <= 10) {
      if (line() == 0) return refuse();
      cursor_ = line_end(line() - 1);
      return Action::kStay;
    }
    move_to(line(), (column1 - 1) / 10 * 10 - 1);
    return Action::kStay;
  }

  Action page(int lines) {
    const int target = line() + lines;
    if ((lines < 0 && line() == 0) || (lines > 0 && line() == last_line())) return refuse();
    top_ = std::clamp(top_ + lines, 0, std::max(last_line() - height_ + 1, 0));
    move_to(std::clamp(target, 0, last_line()), column());
    return Action::kStay;
  }

  Action previous_word() {
    int pos = cursor_;
    while (pos > 0 && at(pos - 1) == ' ') --pos;
    if (pos == 0) return refuse();
    while (pos > 0 && at(pos - 1) != ' ') --pos;
    cursor_ = pos;
    return Action::kStay;
  }

  Action next_word() {
    int pos = cursor_;
    while (pos < size() && at(pos) != ' ') ++pos;
    while (pos < size() && at(pos) == ' ') ++pos;
    if (pos >= size()) return refuse();
    cursor_ = pos;
    return Action::kStay;
  }

  Action type(char c) {
    if (edit_.has(kEntryUpperCase)) c = upper_case(edit_.runtime, c);
    if (insert_ && !insert_blank(cursor_)) return refuse();
    at(cursor_) = c;
    changed();
    if (cursor_ < size() - 1) ++cursor_;
    return Action::kStay;
  }

  // Every word that runs over the end of a line and is shorter than the width goes whole onto the
  // next line; the cursor moves with it.
  void wrap_words() {
    for (int l = 0; l < last_line(); ++l) {
      const int last = l * width_ + width_ - 1;
      if (last + 1 >= size() || at(last) == ' ' || at(last + 1) == ' ') continue;
      int start = last;
      while (start > l * width_ && at(start - 1) != ' ') --start;
      int stop = last + 1;
      while (stop < size() && at(stop) != ' ') ++stop;
      if (stop - start >= width_ || start == l * width_) continue;
      const int blanks = last + 1 - start;
      for (int n = 0; n < blanks; ++n) {
        if (!insert_blank(start)) return;
        if (cursor_ >= start) cursor_ = std::min(cursor_ + 1, size() - 1);
      }
    }
  }

  // False: a required field left blank flashed and is edited again.
  bool leave_forward() {
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, text_);
    if (edit_.entry().exit_flag) return true;
    if (edit_.has(kEntryRequired) && is_blank(text_)) {
      field_flash(edit_.runtime, edit_.screen, edit_.field, edit_.index);
      edit_.screen.complete = false;
      return false;
    }
    store_text(edit_, text_);
    record_memo_width(edit_, width_);
    return true;
  }

  int leave_back() {
    field_show(edit_.runtime, edit_.screen, edit_.field, edit_.index, original_);
    return edit_.number - 1;
  }

  FieldEdit& edit_;
  int height_;
  int width_;
  std::string original_;
  std::string text_;
  bool insert_ = true;
  bool modified_ = false;
  int cursor_ = 0;
  int top_ = 0;
};

}  // namespace

int edit_text(FieldEdit& edit) {
  TextEditor editor(edit);
  return editor.run();
}

}  // namespace qvx::screen

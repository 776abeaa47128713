// The text field editor through ACCEPT: a text of 3 lines of 10 in a window of 2 rows.
#include <gtest/gtest.h>

#include "core/values/little_endian.h"
#include "entry/accept.h"
#include "entry/accept_state.h"
#include "entry/edit_field.h"
#include "entry/key_codes.h"
#include "files/records/declared_file.h"
#include "files/records/file_declaration.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::screen {
namespace {

using platform::kModCtrl;
using platform::kModShift;
using platform::PcKey;
using testing::Step;

struct TextCase {
  const char* name;
  const char* initial;  // 30 characters at most
  std::uint8_t flags;
  std::vector<Step> keys;
  const char* stored;
  int beeps;
};

// Text fields leave forward by Enter or Down from column 1 of the last line, so most scripts end
// with Ctrl-PgDn (last line), Ctrl-Home (column 1) and Enter.
const std::vector<Step> kLeave = {{PcKey::kPageDown, kModCtrl}, {PcKey::kHome, kModCtrl}, PcKey::kEnter};

// Takes its list by value, so the ending is added to a copy and kLeave stays as it is for the next
// script.
std::vector<Step> then_leave(std::vector<Step> steps) {
  steps.insert(steps.end(), kLeave.begin(), kLeave.end());
  return steps;
}

const TextCase kTextCases[] = {
    {"typing inserts and pushes the run up to a pair of blanks", "ab cd  ef", 0, then_leave({"x"}),
     "xab cd ef                     ", 0},
    {"insert refused without a pair of blanks", "abcdefghij klmnopqrst uvwxyz12 3", kEntryOverwrite,
     then_leave({PcKey::kInsert, "x"}), "abcdefghij klmnopqrst uvwxyz12", 1},
    {"overwrite replaces", "abc", kEntryOverwrite, then_leave({"xy"}), "xyc                           ", 0},
    {"enter goes to column 1 of the next line", "", kEntryOverwrite,
     then_leave({"a", PcKey::kEnter, "b"}), "a         b                   ", 0},
    {"down keeps the column", "", kEntryOverwrite, then_leave({"a", PcKey::kDown, "b"}),
     "a          b                  ", 0},
    {"up on the first line beeps", "", kEntryOverwrite, then_leave({PcKey::kUp}), "                              ", 1},
    {"right wraps to the next line", "", kEntryOverwrite,
     then_leave({PcKey::kEnd, PcKey::kRight, "z"}), "          z                   ", 0},
    {"left at the start beeps", "", kEntryOverwrite, then_leave({PcKey::kLeft}), "                              ", 1},
    {"del pulls the run back", "abc de", 0, then_leave({PcKey::kDelete}), "bc de                         ", 0},
    {"backspace in insert mode deletes", "abc", 0, then_leave({PcKey::kRight, PcKey::kBackspace}),
     "bc                            ", 0},
    {"backspace in overwrite mode blanks", "abc", kEntryOverwrite, then_leave({PcKey::kRight, PcKey::kBackspace}),
     " bc                           ", 0},
    {"keypad star inserts a blank", "abc", kEntryOverwrite, then_leave({PcKey::kKeypadStar}),
     " abc                          ", 0},
    {"ctrl-end blanks to the end of the line", "abcdefghijklm", kEntryOverwrite,
     then_leave({PcKey::kRight, {PcKey::kEnd, kModCtrl}}), "a         klm                 ", 0},
    {"tab goes to the next tenth column", "", kEntryOverwrite, then_leave({"a", PcKey::kTab, "b"}),
     "a        b                    ", 0},
    {"shift-keypad-plus copies the character above", "abc", kEntryOverwrite,
     then_leave({PcKey::kDown, {PcKey::kKeypadPlus, kModShift}, {PcKey::kKeypadPlus, kModShift}}),
     "abc       ab                  ", 0},
    {"ctrl-backslash switches case", "ab", kEntryOverwrite, then_leave({{PcKey::kChar, kModCtrl, '\\'}}),
     "Ab                            ", 0},
    {"upper-case field", "", kEntryUpperCase | kEntryOverwrite, then_leave({"ab"}), "AB                            ",
     0},
    {"word wrap pushes a word over the line end onto the next line", "", kEntryLeftJustify | kEntryOverwrite,
     then_leave({"hello big world"}), "hello big world               ", 0},
    {"home goes to the line's first non-blank character", "  abc", kEntryOverwrite,
     then_leave({PcKey::kEnd, PcKey::kHome, "x", PcKey::kHome, PcKey::kHome, "y"}), "y xbc                         ",
     0},
    {"end goes after the line's last non-blank character", "ab", kEntryOverwrite, then_leave({PcKey::kEnd, "c"}),
     "abc                           ", 0},
    {"shift-tab from the first columns goes to the end of the previous line", "", kEntryOverwrite,
     then_leave({PcKey::kDown, {PcKey::kTab, kModShift}, "e"}), "         e                    ", 0},
    {"shift-tab on the first line beeps", "", kEntryOverwrite, then_leave({{PcKey::kTab, kModShift}}),
     "                              ", 1},
    {"page down and page up move by the window's height", "", kEntryOverwrite,
     then_leave({PcKey::kPageDown, "d", PcKey::kPageUp, "u"}), " u                  d         ", 0},
    {"page up on the first line beeps", "", kEntryOverwrite, then_leave({PcKey::kPageUp}),
     "                              ", 1},
    {"ctrl-right and ctrl-left by words", "one two", kEntryOverwrite,
     then_leave({{PcKey::kRight, kModCtrl}, "T", {PcKey::kLeft, kModCtrl}, {PcKey::kLeft, kModCtrl}, "O"}),
     "One Two                       ", 0},
    {"ctrl-right without a next word beeps", "one", kEntryOverwrite, then_leave({{PcKey::kRight, kModCtrl}}),
     "one                           ", 1},
    {"esc after a change starts again", "abc", kEntryOverwrite, then_leave({"x", PcKey::kEsc, "y"}),
     "ybc                           ", 0},
};

class EditTextTest : public testing::FormTest {
 protected:
  // Opens a form whose one text field has a window of 2 rows of 10 at row 5, column 20. The
  // default length of 30 gives one line more than the window shows, so going to the last line
  // scrolls it.
  VariableRef text_field(const char* initial, std::uint8_t flags, int length = 30) {
    const VariableRef variable = build.string_variable(static_cast<std::uint8_t>(length), initial);
    const VariableRef pic = string_picture(length);
    begin();
    form.text_field(item(5, 20, flags), field(pic, variable), 2, 10);
    open();
    // Ins can change the mode for later fields, so each field starts from insert mode, and those
    // with kEntryOverwrite replace all the same.
    entry_state(runtime).insert_mode = true;
    return variable;
  }
};

TEST_F(EditTextTest, KeyTable) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const VariableRef variable = text_field(c.initial, c.flags);
    const int beeps = display.beeps;
    testing::play(keys, c.keys);
    op_accept(runtime);
    EXPECT_EQ(text_of(variable), c.stored);
    // Shown from its first line again, in the field's colour.
    EXPECT_EQ(row_text(5, 20, 10), std::string(c.stored).substr(0, 10));
    EXPECT_EQ(row_text(6, 20, 10), std::string(c.stored).substr(10, 10));
    EXPECT_EQ(screen.at(4, 19).attribute, 0x07);
    EXPECT_EQ(display.beeps - beeps, c.beeps);
    EXPECT_EQ(keys.pending(), 0u);
  }
}

// In a text field kEntryLeftJustify turns on word wrap, whereas in a string field it removes
// leading blanks. Here three would need columns 9 to 13, so it moves to character 11 and columns 9
// and 10 stay blank.
TEST_F(EditTextTest, WordWrapMovesTheWordWhole) {
  const VariableRef variable = text_field("", kEntryLeftJustify | kEntryOverwrite);
  testing::play(keys, then_leave({"one two three"}));
  op_accept(runtime);
  // "three" would run over column 10: it starts the second line.
  EXPECT_EQ(text_of(variable).substr(0, 20), "one two   three     ");
}

TEST_F(EditTextTest, EscLeavesAfterItPutTheTextBackEvenWhenWordWrapWouldMoveAWordOfIt) {
  // "ijklmn" runs over the end of the first line: any key wraps it, and Esc must still be able to
  // put the entry text back and then leave.
  const VariableRef before = build.string_variable(3);
  const VariableRef variable = build.string_variable(30, "abcdefgh ijklmn");
  const VariableRef short_picture = string_picture(3);
  const VariableRef text_picture = string_picture(30);
  begin();
  entry(2, 1, short_picture, before);
  form.text_field(item(5, 20, kEntryLeftJustify | kEntryOverwrite), field(text_picture, variable), 2, 10);
  open();
  // The first Enter completes field 1. In the text field Right sets off the wrap, the first Esc
  // puts the text back, and the second finds nothing changed and leaves backwards to field 1,
  // which the last Enter completes. If the restored text were wrapped again and taken as a change,
  // Esc could not leave.
  testing::play(keys, {PcKey::kEnter, PcKey::kRight, PcKey::kEsc, PcKey::kEsc, PcKey::kEnter});
  op_accept(runtime);
  op_accept(runtime);
  EXPECT_EQ(fn_field(runtime), 1);
  EXPECT_EQ(text_of(variable).substr(0, 15), "abcdefgh ijklmn");
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(EditTextTest, WindowScrollsAndShadesThePlacesAfterTheText) {
  const VariableRef variable = text_field("line one  line two  line three", kEntryOverwrite, 25);
  (void)variable;
  std::vector<platform::ScreenBuffer> seen;
  keys.before_read = [&] { seen.push_back(screen); };
  testing::play(keys, kLeave);
  op_accept(runtime);
  ASSERT_EQ(seen.size(), 3u);
  // At the start rows 1-2 of the text; on the last line rows 2-3, the last line shaded after its end.
  EXPECT_EQ(std::string(1, static_cast<char>(seen[0].at(4, 19).character)), "l");
  EXPECT_EQ(seen[1].at(5, 24).character, 177);
  EXPECT_EQ(seen[1].at(4, 19).character, 'l');
  EXPECT_EQ(seen[1].at(4, 24).character, 't');
}

TEST_F(EditTextTest, RequiredBlankTextFlashes) {
  const VariableRef variable = text_field("", kEntryRequired | kEntryOverwrite);
  std::vector<Step> steps = kLeave;
  steps.push_back("k");  // the flash's key
  steps.push_back("m");
  steps.insert(steps.end(), kLeave.begin(), kLeave.end());
  testing::play(keys, steps);
  op_accept(runtime);
  EXPECT_EQ(text_of(variable).substr(20, 2), "m ");  // typed where the cursor stood: the last line
}

// An exit key ends the field without storing it: the field's own text has x over the a, while the
// variable keeps abc.
TEST_F(EditTextTest, ExitKeyLeavesAtOnceAndCompleteModePasses) {
  const VariableRef variable = text_field("abc", kEntryOverwrite);
  entry_state(runtime).exit_keys.add(keys::kCtrlEnter, keys::kCtrlEnter);
  testing::play(keys, {"x", {PcKey::kEnter, kModCtrl}});
  op_accept(runtime);
  EXPECT_EQ(text_of(variable).substr(0, 3), "abc");
  EXPECT_EQ(current().field(1).value(1).substr(0, 3), "xbc");
  // Complete mode must pass the field with no key queued, and must not store the xbc left over
  // from the exit.
  op_select(runtime);
  op_accept(runtime);  // passed without keys
  EXPECT_EQ(text_of(variable).substr(0, 3), "abc");
  EXPECT_EQ(keys.pending(), 0u);
}

// The memo and its picture have 30 characters, but the window is 10 wide, and it is the window's
// width that becomes the line length when the memo is edited.
TEST_F(EditTextTest, AMemoTakesTheFieldsWidthAsItsLineLength) {
  const VariableRef record = build.group(10);
  write_u16(build.record(record) + 6, 0);
  const VariableRef file_name = build.string_constant("REPAIRS.DAT");
  const VariableRef file = files::declare_file(build, record, file_name, kNoVariable, 16);
  const VariableRef memo = files::declare_memo(build, file, 30);
  const VariableRef pic = string_picture(30);
  begin();
  form.text_field(item(5, 20, kEntryOverwrite), field(pic, memo), 3, 10);
  open();
  testing::play(keys, {"broken antenna", {PcKey::kPageDown, kModCtrl}, {PcKey::kHome, kModCtrl}, PcKey::kEnter});
  op_accept(runtime);
  EXPECT_EQ(text_of(memo).substr(0, 14), "broken antenna");
  // The line length is kept with the file, not with the memo variable, so it is read back through
  // the file the memo was declared on.
  const std::optional<files::FileArgument> owner = files::resolve_file_argument(runtime, file, "TEST");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->file->file.memo_width, 10);
}

}  // namespace
}  // namespace qvx::screen

/*
 * The presenter turns a screen of code page characters and PC attributes into terminal bytes, and
 * these tests judge the bytes mostly by their effect. The usual path is to fill a ScreenBuffer,
 * render it, feed the result to an emulated terminal and read cells, colours and cursor back. The
 * presenter remembers what it last rendered and sends only differences, so each rendered string
 * has to reach the emulator or the two drift apart. Where the exact bytes matter, the strings are
 * compared directly, and two tests write through a pipe.
 */
#include "platform/terminal_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <memory>
#include <string>

#include "platform/cp437.h"

namespace qvx::platform {
namespace {

// A terminal emulator that the presenter's bytes are fed into; cells, colours and the cursor are
// read back from it.
class EmulatedTerminal {
 public:
  // The callbacks are installed before the reset, so that cursor properties set by the reset reach
  // the fields below. The library keeps the addresses of callbacks_ and of this object, so the
  // object must not be moved afterwards. The screen belongs to the VTerm and is freed with it.
  EmulatedTerminal(int rows, int columns) : vt_(vterm_new(rows, columns), &vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.settermprop = &EmulatedTerminal::on_termprop;
    callbacks_.bell = &EmulatedTerminal::on_bell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }

  void feed(const std::string& bytes) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  void resize(int rows, int columns) { vterm_set_size(vt_.get(), rows, columns); }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  // The library reports 0 for a cell nothing was written to; turning it into a blank lets erased
  // cells and written blanks compare equal.
  char32_t character(int row, int column) const {
    char32_t c = cell(row, column).chars[0];
    return c == 0 ? U' ' : c;
  }
  // The text of a row, cut at the first `length` columns, in UTF-8.
  std::string text(int row, int column, int length) const {
    // The length counts columns, not bytes: four box-drawing characters come back as twelve bytes.
    std::string out;
    for (int i = 0; i < length; ++i) append_utf8(out, character(row, column + i));
    return out;
  }
  // Gives the palette number, -1 for the terminal's default colour and -2 for a direct RGB colour.
  // The default is tested first because its flag is stored beside the colour type.
  static int index(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
  }
  int foreground(int row, int column) const { return index(cell(row, column).fg); }
  int background(int row, int column) const { return index(cell(row, column).bg); }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  // The callbacks keep these at the latest value the terminal reported; they are not read from the
  // screen.
  bool cursor_visible = true;
  bool cursor_blink = false;
  int cursor_shape = 0;
  int bells = 0;

 private:
  // Static because the C library calls it; user is the object handed over with the callbacks.
  // Returning 1 accepts the property, including those not recorded here.
  static int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursor_blink = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
    return 1;
  }
  static int on_bell(void* user) {
    ++static_cast<EmulatedTerminal*>(user)->bells;
    return 1;
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};

// Colour index the terminal shows for a PC colour number 0-15.
int ansi_index(int pc_colour) {
  // PC colours hold blue in bit 0 and red in bit 2, terminal colours the other way round, so the
  // table swaps these bits. Bit 3 stays as the bright half: 14 has 6 in its low bits, which
  // becomes 3, plus 8 gives 11.
  constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc_colour & 7] + (pc_colour & 8);
}

// Each byte of text is one code page character and fills one cell, so UTF-8 text would come out
// wrong. Nothing is clipped here; the caller keeps the text inside the screen.
void put_text(ScreenBuffer& screen, int row, int column, const std::string& text,
              std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.at(row, column + static_cast<int>(i)) =
        Cell{static_cast<std::uint8_t>(text[i]), attribute};
  }
}

class PresenterTest : public testing::Test {
 protected:
  // Rendering also updates the presenter's memory of the terminal, so its bytes are fed on at
  // once.
  void show() { terminal.feed(presenter.render(screen)); }

  ScreenBuffer screen;
  // The descriptor is -1 because render only returns bytes and these tests never call present.
  // TerminalSize takes columns first, while the emulator below takes rows first.
  TerminalPresenter presenter{-1, TerminalSize{80, 25}, false};
  EmulatedTerminal terminal{25, 80};
};

TEST_F(PresenterTest, CharactersGoOutAsTheirCodePageGlyphs) {
  put_text(screen, 0, 0, "\xc9\xcd\xcd\xbb", 0x07);
  // The length is given because the first byte is zero, which would otherwise end the string at
  // once. That zero must show as a blank.
  put_text(screen, 1, 0, std::string("\x00\x01\x7f\xb0\xb1\xb2\xdb\xfa", 8), 0x07);
  // Ten characters from column 70 end exactly in column 79 of the last row, where a careless write
  // would scroll the screen.
  put_text(screen, 24, 70, "Last cell!", 0x1F);
  show();
  EXPECT_EQ(terminal.text(0, 0, 4), "╔══╗");
  EXPECT_EQ(terminal.text(1, 0, 8), " ☺⌂░▒▓█·");
  EXPECT_EQ(terminal.text(24, 70, 10), "Last cell!");
  EXPECT_EQ(terminal.text(12, 0, 80), std::string(80, ' '));
}

TEST_F(PresenterTest, EveryAttributeShowsItsColoursAndBlink) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    // The 256 attributes fill a 16 by 16 square, high digit as row and low digit as column: 0x9E
    // lands in row 9, column 14.
    screen.at(attribute / 16, attribute % 16) = Cell{'x', static_cast<std::uint8_t>(attribute)};
  }
  show();
  for (int attribute = 0; attribute < 256; ++attribute) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << attribute);
    int row = attribute / 16, column = attribute % 16;
    EXPECT_EQ(terminal.foreground(row, column), ansi_index(attribute & 0x0F));
    // Only bits 4 to 6 are background, since bit 7 is blink. For 0x9E that is blue, index 4,
    // behind bright yellow, index 11, blinking.
    EXPECT_EQ(terminal.background(row, column), ansi_index((attribute >> 4) & 0x07));
    EXPECT_EQ(terminal.cell(row, column).attrs.blink, (attribute & 0x80) ? 1u : 0u);
    // Brightness must come from palette entries 8 to 15 alone; bold as well would change the
    // weight of the letters.
    EXPECT_EQ(terminal.cell(row, column).attrs.bold, 0u);
  }
}

TEST_F(PresenterTest, CursorPositionShapeAndVisibility) {
  struct Case {
    int row, column;
    std::uint16_t shape;
    bool visible;
    int terminal_shape;
  };
  // The cases share one presenter and run in order, so each also tests the change from the one
  // before. The last one shows that the cursor returns after having been hidden.
  const Case cases[] = {
      {5, 10, kCursorNormal, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {24, 79, kCursorInsert, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {0, 0, kCursorTall, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {3, 3, 0x0B0D, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},  // monochrome normal, lines 11-13
      {3, 3, 0x050D, true, VTERM_PROP_CURSORSHAPE_BLOCK},      // monochrome insert, lines 5-13
      {7, 7, kCursorHidden, false, 0},
      {7, 7, kCursorHidden | kCursorNormal, false, 0},
      {25, 0, kCursorNormal, false, 0},  // off the screen, as the hiding trick of old programs
      {12, 40, kCursorNormal, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " shape " << std::hex << c.shape);
    screen.cursor_row = c.row;
    screen.cursor_column = c.column;
    screen.cursor_shape = c.shape;
    show();
    EXPECT_EQ(terminal.cursor_visible, c.visible);
    // Position and shape mean nothing while the cursor is hidden, so the 0 in those cases is never
    // compared.
    if (c.visible) {
      EXPECT_EQ(terminal.cursor().row, c.row);
      EXPECT_EQ(terminal.cursor().col, c.column);
      EXPECT_EQ(terminal.cursor_shape, c.terminal_shape);
      EXPECT_TRUE(terminal.cursor_blink);
    }
  }
}

TEST_F(PresenterTest, OnlyChangedCellsAreSent) {
  put_text(screen, 2, 0, "unchanged text", 0x07);
  show();
  EXPECT_EQ(presenter.render(screen), "") << "nothing changed, nothing to send";

  // A mark made behind the presenter's back survives: cells that did not change are not rewritten.
  terminal.feed("\x1b[11;1HMARK");
  // Attribute 0x4E is colour 14 on colour 4, which the terminal shows as index 11 on index 1.
  screen.at(20, 30) = Cell{'Z', 0x4E};
  std::string sent = presenter.render(screen);
  terminal.feed(sent);
  EXPECT_EQ(terminal.text(10, 0, 4), "MARK");
  EXPECT_EQ(terminal.text(20, 30, 1), "Z");
  EXPECT_EQ(terminal.foreground(20, 30), ansi_index(0x0E));
  EXPECT_EQ(terminal.background(20, 30), ansi_index(0x04));
  EXPECT_EQ(sent.find("unchanged"), std::string::npos);
  // One cell needs a cursor move, its colours and a single character, far less than a repaint of
  // 2000 cells.
  EXPECT_LT(sent.size(), 40u);

  // Moving only the cursor sends only the cursor position.
  screen.cursor_row = 9;
  screen.cursor_column = 9;
  // Rows and columns count from 0 in the buffer and from 1 in the sequence. Nothing is painted, so
  // the cursor is not hidden and shown around the move.
  EXPECT_EQ(presenter.render(screen), "\x1b[10;10H");
}

TEST_F(PresenterTest, CursorIsHiddenWhilePainting) {
  // The first full paint is got out of the way, so that the next string holds just one change.
  show();
  screen.at(0, 0) = Cell{'A', 0x07};
  std::string sent = presenter.render(screen);
  // Searching backwards from position 0 can match only at the very start.
  ASSERT_EQ(sent.rfind("\x1b[?25l", 0), 0u) << "painting starts by hiding the cursor";
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
  EXPECT_LT(sent.find('A'), sent.find("\x1b[?25h"));
}

TEST_F(PresenterTest, RunsEndingInTheLastColumnAreFollowedCorrectly) {
  show();
  // After a character in the last column, a terminal leaves the cursor there until the next one
  // arrives. A presenter that took it to be on the next row already would misplace the S, which
  // comes next in reading order.
  screen.at(0, 79) = Cell{'E', 0x07};
  screen.at(1, 0) = Cell{'S', 0x07};
  screen.at(24, 79) = Cell{'L', 0x07};
  screen.cursor_row = 24;
  screen.cursor_column = 0;
  show();
  EXPECT_EQ(terminal.text(0, 78, 2), " E");
  EXPECT_EQ(terminal.text(1, 0, 2), "S ");
  EXPECT_EQ(terminal.text(24, 79, 1), "L");
  EXPECT_EQ(terminal.text(0, 0, 1), " ") << "the screen did not scroll";
  EXPECT_EQ(terminal.cursor().row, 24);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST_F(PresenterTest, SmallTerminalShowsAMessageUntilEnlarged) {
  put_text(screen, 0, 0, "Radio list", 0x1E);
  presenter.resize(TerminalSize{60, 20});
  // Presenter and emulator are resized separately and must agree, as neither learns the size from
  // the other.
  terminal.resize(20, 60);
  show();
  EXPECT_FALSE(terminal.cursor_visible);
  std::string all;
  // The rows are joined at full width so that the search need not know which row holds which
  // sentence.
  for (int row = 0; row < 3; ++row) all += terminal.text(row, 0, 60);
  EXPECT_NE(all.find("The terminal is 60 x 20; Kelvano needs at least 80 x 25."), std::string::npos)
      << all;
  EXPECT_NE(all.find("Please enlarge the window."), std::string::npos) << all;
  EXPECT_EQ(presenter.render(screen), "") << "the message is drawn once";

  presenter.resize(TerminalSize{80, 25});
  terminal.resize(25, 80);
  show();
  EXPECT_EQ(terminal.text(0, 0, 10), "Radio list");
  // The buffer never changed, yet the whole grid must be drawn again, wiping what is left of the
  // message.
  EXPECT_EQ(terminal.text(1, 0, 30), std::string(30, ' '));
  EXPECT_TRUE(terminal.cursor_visible);
}

TEST(Presenter, NarrowTerminalMessageIsWrappedAtBlanks) {
  // At 20 columns the first two rows are filled exactly to the edge, so a word ending in the last
  // column must not be moved down.
  TerminalPresenter presenter(-1, TerminalSize{20, 10}, false);
  EmulatedTerminal terminal(10, 20);
  terminal.feed(presenter.render(ScreenBuffer{}));
  EXPECT_EQ(terminal.text(0, 0, 20), "The terminal is 20 x");
  EXPECT_EQ(terminal.text(1, 0, 20), "10; Kelvano needs at");
  EXPECT_EQ(terminal.text(2, 0, 20), "least 80 x 25.      ");
}

TEST(Presenter, LargerTerminalShowsTheGridAtTopLeftAndClearsTheRest) {
  TerminalPresenter presenter(-1, TerminalSize{100, 30}, false);
  EmulatedTerminal terminal(30, 100);
  // The sequence counts from 1, so the junk starts at row 27, column 89, outside the grid and
  // within the stretch checked below.
  terminal.feed("\x1b[28;90Hjunk");
  ScreenBuffer screen;
  screen.fill(Cell{'#', 0x17});
  terminal.feed(presenter.render(screen));
  EXPECT_EQ(terminal.text(0, 0, 80), std::string(80, '#'));
  EXPECT_EQ(terminal.text(24, 0, 80), std::string(80, '#'));
  EXPECT_EQ(terminal.text(0, 80, 20), std::string(20, ' '));
  EXPECT_EQ(terminal.text(27, 85, 15), std::string(15, ' '));
  // Index 0 is an explicit black; the terminal's own default background would read as -1.
  EXPECT_EQ(terminal.background(27, 95), 0) << "outside the grid is black";
  EXPECT_EQ(terminal.background(0, 90), 0);
}

TEST(Presenter, MonochromeDrawsWithoutColours) {
  TerminalPresenter presenter(-1, TerminalSize{80, 25}, true);
  EXPECT_TRUE(presenter.monochrome());
  EmulatedTerminal terminal(25, 80);
  ScreenBuffer screen;
  struct Case {
    std::uint8_t attribute;
    bool bold, underline, blink, reverse;
    char32_t shown;
  };
  // Bit 3 gives bold and bit 7 blink, colour 1 on black becomes an underline, and 0x70 becomes
  // reverse video. 0xF0 is therefore reverse and blinking. Attribute 0x00 is black on black, so
  // its x must be sent as a blank to stay unseen.
  const Case cases[] = {
      {0x07, false, false, false, false, U'x'}, {0x0F, true, false, false, false, U'x'},
      {0x70, false, false, false, true, U'x'},  {0x78, true, false, false, true, U'x'},
      {0x01, false, true, false, false, U'x'},  {0x09, true, true, false, false, U'x'},
      {0x87, false, false, true, false, U'x'},  {0x00, false, false, false, false, U' '},
      {0xF0, false, false, true, true, U'x'},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    screen.at(0, static_cast<int>(i)) = Cell{'x', cases[i].attribute};
  }
  terminal.feed(presenter.render(screen));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute));
    VTermScreenCell cell = terminal.cell(0, static_cast<int>(i));
    EXPECT_EQ(cell.attrs.bold, c.bold ? 1u : 0u);
    // The library stores the kind of underline, not a plain yes or no, hence the comparison with
    // 0.
    EXPECT_EQ(cell.attrs.underline != 0, c.underline);
    EXPECT_EQ(cell.attrs.blink, c.blink ? 1u : 0u);
    EXPECT_EQ(cell.attrs.reverse, c.reverse ? 1u : 0u);
    EXPECT_EQ(EmulatedTerminal::index(cell.fg), -1) << "default foreground";
    EXPECT_EQ(EmulatedTerminal::index(cell.bg), -1) << "default background";
    EXPECT_EQ(terminal.character(0, static_cast<int>(i)), c.shown);
  }
}

TEST(Presenter, LinuxConsoleGetsItsOwnCursorShapes) {
  TerminalPresenter presenter(-1, TerminalSize{80, 25}, false, CursorDialect::kLinuxConsole);
  ScreenBuffer screen;
  // The first render knows nothing of the terminal, so it includes the cursor shape. The screen is
  // empty, so a blank followed by q could come only from the other dialect.
  std::string normal = presenter.render(screen);
  EXPECT_NE(normal.find("\x1b[?2c"), std::string::npos);
  EXPECT_EQ(normal.find(" q"), std::string::npos) << "no DECSCUSR, whose q the console would show";
  screen.cursor_shape = kCursorInsert;
  // Just the shape changed, so its sequence is the whole output.
  EXPECT_EQ(presenter.render(screen), "\x1b[?6c");
  EXPECT_EQ(cursor_style_reset(CursorDialect::kLinuxConsole), "\x1b[?0c");
  EXPECT_EQ(cursor_style_reset(CursorDialect::kDecscusr), "\x1b[0 q");
}

TEST(Presenter, NoColorConvention) {
  EXPECT_FALSE(no_color_requested(nullptr));
  // An empty value counts like an unset variable. Any other text asks for no colour, even 0,
  // because the value is not interpreted.
  EXPECT_FALSE(no_color_requested(""));
  EXPECT_TRUE(no_color_requested("1"));
  EXPECT_TRUE(no_color_requested("0"));
}

TEST(Presenter, PresentWritesTheRenderedBytesToItsDescriptor) {
  int pipe_fds[2];
  // Non-blocking, so that reading the empty pipe gives -1 at once. With the writing end still
  // open, a blocking read would wait forever.
  ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK), 0);
  TerminalPresenter presenter(pipe_fds[1], TerminalSize{80, 25}, false);
  ScreenBuffer screen;
  put_text(screen, 3, 4, "Hello", 0x0A);
  presenter.present(screen);
  std::string received(65536, '\0');
  ssize_t got = read(pipe_fds[0], received.data(), received.size());
  ASSERT_GT(got, 0);
  received.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(received.size(), presenter.last_write_size());
  EmulatedTerminal terminal(25, 80);
  terminal.feed(received);
  EXPECT_EQ(terminal.text(3, 4, 5), "Hello");

  presenter.present(screen);
  EXPECT_EQ(presenter.last_write_size(), 0u);
  EXPECT_EQ(read(pipe_fds[0], received.data(), received.size()), -1) << "nothing more was written";

  // The bell goes straight to the descriptor without waiting for the next present.
  presenter.beep();
  char bell = 0;
  EXPECT_EQ(read(pipe_fds[0], &bell, 1), 1);
  EXPECT_EQ(bell, '\a');
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST(Presenter, PresentIfStaleWaitsForTheThreshold) {
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK), 0);
  TerminalPresenter presenter(pipe_fds[1], TerminalSize{80, 25}, false);
  ScreenBuffer screen;
  // The times are made up and passed in, so no sleeping is needed. Starting an hour ahead makes
  // the first call stale whatever the presenter's own clock says.
  auto start = TerminalPresenter::SteadyClock::now() + std::chrono::hours(1);
  EXPECT_TRUE(presenter.present_if_stale(screen, start));
  screen.at(0, 0) = Cell{'Q', 0x07};
  EXPECT_FALSE(presenter.present_if_stale(screen, start + TerminalPresenter::kStaleAfter / 2));
  // The threshold itself already counts as stale. The refused call before must not have recorded
  // the Q as shown, or nothing would be left to write now.
  EXPECT_TRUE(presenter.present_if_stale(screen, start + TerminalPresenter::kStaleAfter));
  EXPECT_GT(presenter.last_write_size(), 0u);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST(Presenter, InvalidateRepaintsEverything) {
  TerminalPresenter presenter(-1, TerminalSize{80, 25}, false);
  EmulatedTerminal terminal(25, 80);
  ScreenBuffer screen;
  put_text(screen, 10, 10, "Form", 0x30);
  terminal.feed(presenter.render(screen));
  terminal.feed("\x1b[2J\x1b[0 q\x1b[?25l");  // what a stop and continue leave behind
  // The buffer is unchanged, so without this the next render would send nothing. Cursor visibility
  // and shape must be forgotten too, not only the cells.
  presenter.invalidate();
  terminal.feed(presenter.render(screen));
  EXPECT_EQ(terminal.text(10, 10, 4), "Form");
  EXPECT_EQ(terminal.background(10, 10), ansi_index(3));
  EXPECT_TRUE(terminal.cursor_visible);
  EXPECT_EQ(terminal.cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

}  // namespace
}  // namespace qvx::platform

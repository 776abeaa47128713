/*
 * Runs the help window against small help files built on the spot, and against the application's
 * own file, with no user at the keyboard. A test names a help file, queues its keys and then calls
 * help_show or key_read, which works through the queue before it returns. A copy of the screen is
 * kept at each key read, so checks made afterwards look back by read number at what stood on the
 * display when a given key was taken. Areas and windows count rows and columns from 1, while
 * screen cells are indexed from 0. The last tests call the link moves and the history directly,
 * without a window.
 */
#include "help/help_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/values/little_endian.h"
#include "entry/key_codes.h"
#include "entry/keyboard_wait.h"
#include "help/help_history.h"
#include "help/help_links.h"
#include "screen/colour.h"
#include "tests/help/help_test_support.h"

namespace qvx::screen {
namespace {

using platform::PcKey;
using testing::placed_link;
using testing::topic;
using testing::topic_entry;

// Keys have to be queued before help is called, because the call waits for keys and returns only
// once help is closed. Read 0 therefore shows the screen before the first queued key has had its
// effect, and read n the screen after n keys.
class HelpWindowTest : public testing::HelpTest {
 protected:
  HelpWindowTest() {
    // Dots in colour 0x07 stand for the program's own screen. The help topics here are filled with
    // letters in 0x1F, so one cell is enough to tell whether a window covers it or has given it
    // back.
    for (int r = 0; r < platform::kScreenRows; ++r) {
      for (int c = 0; c < platform::kScreenColumns; ++c) screen.at(r, c) = platform::Cell{'.', 0x07};
    }
    // The whole buffer is copied, since help draws over the same screen and restores it before
    // returning. A reference would show only the final state.
    keys.before_read = [this] { shown.push_back(screen); };
  }

  void press(PcKey key, std::uint8_t mods = 0) { keys.press(key, mods); }
  void f(int number, std::uint8_t mods = 0) { keys.press(PcKey::kFunction, mods, static_cast<char32_t>(number)); }

  // Three topics: FIRST (2 links on row 1: "Sec" to SECOND, "Thi" to THIRD), SECOND (one link
  // "Back" to FIRST and one to RETURN), THIRD (no links); each 3 x 20, filled with its letter.
  void three_topics() {
    // RETURN is the target of a link but has no topic entry in the file: help takes that name as
    // the order to close. The windows are all 3 x 20, so one cell position serves for reading the
    // letter of each.
    use_help_file(build_help_file(
        HelpLayout::kB,
        {topic_entry("FIRST", topic(3, 20, {placed_link(1, 2, 3, "SECOND"), placed_link(1, 8, 3, "THIRD")}), "f"),
         topic_entry("SECOND", topic(3, 20, {placed_link(2, 2, 4, "FIRST"), placed_link(2, 10, 4, "RETURN")}), "s"),
         topic_entry("THIRD", topic(3, 20), "t")}));
  }

  // The letter of the topic shown in the screen at read `read` (the fill of its window at its
  // bottom right cell), or '.' when no window was up.
  char topic_at_read(std::size_t read, int row = 6, int column = 45) {
    // The default place suits a 3 x 20 window opened for the area (5, 25, 10). That window starts
    // at row 6, column 35, so column 45 is its eleventh column, just past the second link of FIRST
    // at columns 42-44. Narrower windows need another column passed in.
    return static_cast<char>(shown.at(read).at(row - 1, column - 1).character);
  }

  // The text row of the message box as it stood at read `read`.
  std::string message_at(std::size_t read) {
    // The box has its borders in columns 20 and 59, so its text lies in the 38 columns 21 to 58 of
    // row 10. Tests search this string for the message and so don't depend on the padding around
    // it.
    std::string text;
    for (int c = 21; c < 59; ++c) text.push_back(static_cast<char>(shown.at(read).at(9, c - 1).character));
    return text;
  }

  // The list is not cleared between calls, so a test that opens help twice finds the later screens
  // behind the earlier ones and reads them with back() or size() - 1.
  std::vector<platform::ScreenBuffer> shown;
};

// --- Placement ---------------------------------------------------------------------------------

TEST(HelpWindowPlacement, NextToTheAreaAboveOrLeftOfItOrCentred) {
  struct Case {
    const char* name;
    int row, column, area_width, height, width;
    WindowOrigin expected;
  };
  // Worked on an 80 x 25 screen: an area at column 25, 10 wide, puts the window at 25 + 10 = 35,
  // and a width of 46 still fits, ending in column 80. At column 40 with width 30, a window of 20
  // would run from 70 to 89, so it goes left to 40 - 20 = 20. If neither side has room it is
  // centred: 41 - 31 / 2 = 26. Rows follow the same pattern: below, then above, then 13 - 21 / 2 =
  // 3.
  const Case cases[] = {
      {"right and below", 5, 25, 10, 6, 30, {6, 35}},
      {"exactly fits right", 5, 25, 10, 6, 46, {6, 35}},
      {"left, ending just left of the field", 5, 40, 30, 6, 20, {6, 20}},
      {"centred on column 41 (odd width)", 5, 10, 60, 6, 31, {6, 26}},
      {"centred when it would start in column 0", 5, 20, 60, 6, 20, {6, 31}},
      {"exactly fits below", 19, 1, 1, 6, 10, {20, 2}},
      {"above, ending on the row above", 22, 1, 1, 6, 10, {16, 2}},
      {"centred on row 13 (odd height)", 6, 1, 1, 21, 10, {3, 2}},
      {"centred when it would start on row 0", 6, 1, 1, 20, 10, {3, 2}},
  };
  for (const Case& c : cases) {
    const WindowOrigin origin = help_window_origin(c.row, c.column, c.area_width, c.height, c.width);
    EXPECT_EQ(origin.top, c.expected.top) << c.name;
    EXPECT_EQ(origin.left, c.expected.left) << c.name;
  }
}

TEST_F(HelpWindowTest, AWindowThatFitsOnlyLeftOfTheFieldEndsInTheColumnBeforeIt) {
  use_help_file(build_help_file(HelpLayout::kA, {topic_entry("LEFT", topic(2, 20), "w", HelpLayout::kA)}));
  press(PcKey::kEsc);
  // To the right the window would run from column 75 to 94, past the edge, so it starts at 65 - 20
  // = 45 and ends in column 64.
  help_show(runtime, 5, 65, 10, "LEFT");
  const platform::ScreenBuffer& up = shown.at(0);
  EXPECT_EQ(up.at(5, 63).character, 'w');  // row 6, column 64
  EXPECT_EQ(up.at(5, 44).character, 'w');  // row 6, column 45
  EXPECT_EQ(up.at(5, 64).character, '.');  // the field's own column stays visible
  EXPECT_EQ(up.at(5, 43).character, '.');
}

TEST_F(HelpWindowTest, AFixedWindowOpensWhereTheTopicSays) {
  HelpTopicRecord fixed = topic(2, 5);
  // The area (1, 1, 5) passed below would otherwise put the window at row 2, column 6. With this
  // flag set, top and left of the record decide and the area plays no part.
  fixed.fixed_position = true;
  fixed.top = 20;
  fixed.left = 70;
  use_help_file(build_help_file(HelpLayout::kA, {topic_entry("FIXED", fixed, "x", HelpLayout::kA)}));
  press(PcKey::kEsc);
  // The name is asked for in small letters while the file holds FIXED, so the lookup must not
  // depend on case.
  help_show(runtime, 1, 1, 5, "fixed");
  // A 2 x 5 window at row 20, column 70 covers rows 20-21 and columns 70-74. Two opposite corners
  // are checked, then the cells just above and just left of the first.
  EXPECT_EQ(shown.at(0).at(19, 69).character, 'x');
  EXPECT_EQ(shown.at(0).at(20, 73).character, 'x');
  EXPECT_EQ(shown.at(0).at(18, 69).character, '.');
  EXPECT_EQ(shown.at(0).at(19, 68).character, '.');
}

// --- Messages ----------------------------------------------------------------------------------

TEST_F(HelpWindowTest, MissingFileSaysNoHelpIsAvailableUntilAClosingKey) {
  help_name(runtime, scratch.file("NONE.HLP"));
  // The letter and Tab leave the message standing and F5 closes it, which makes three reads with
  // the same box on the screen.
  keys.type("x");
  press(PcKey::kTab);
  f(5);
  const platform::ScreenBuffer before = screen;
  help_show(runtime, 5, 25, 10, "MAKE");
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t read = 0; read < shown.size(); ++read) {
    EXPECT_NE(message_at(read).find("No help is available"), std::string::npos);
    EXPECT_EQ(shown[read].at(8, 19).character, 0xC9);   // the box's corner at row 9, column 20
    EXPECT_EQ(shown[read].at(10, 58).character, 0xBC);  // and at row 11, column 59
  }
  // One beep over three reads means that the two ignored keys cannot each have sounded one.
  EXPECT_EQ(display.beeps, 1);
  EXPECT_TRUE(testing::same_screen(screen, before));
  EXPECT_FALSE(help_state(runtime).index_read);
}

TEST_F(HelpWindowTest, EveryClosingKeyClosesTheMessage) {
  help_name(runtime, scratch.file("NONE.HLP"));
  // Each key is queued alone, so help_show has to return on that single key. Ctrl-Q follows
  // separately because it is a character key and needs its letter as a third argument.
  const std::vector<std::pair<PcKey, std::uint8_t>> closing = {
      {PcKey::kEsc, 0}, {PcKey::kEnter, 0}, {PcKey::kEnter, platform::kModCtrl}, {PcKey::kEsc, platform::kModCtrl}};
  for (const auto& [key, mods] : closing) {
    press(key, mods);
    help_show(runtime, 5, 25, 10, "MAKE");
    EXPECT_EQ(keys.pending(), 0u);
  }
  keys.press(PcKey::kChar, platform::kModCtrl, 'q');
  help_show(runtime, 5, 25, 10, "MAKE");
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(HelpWindowTest, AFileThatHasGoneSaysHelpFileCannotBeFound) {
  three_topics();
  press(PcKey::kEsc);
  // This first call succeeds, so the file is already known to help when it is removed. That is
  // what sets the case apart from a file that was never there, which gives the message "No help is
  // available".
  help_show(runtime, 1, 1, 1, "THIRD");
  std::filesystem::remove(help_path());
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "THIRD");
  EXPECT_NE(message_at(shown.size() - 1).find("Help file cannot be found"), std::string::npos);
}

TEST_F(HelpWindowTest, AnUnknownTopicSaysSoAndTheFieldIsStillBeingEdited) {
  three_topics();
  engine().help_topic = "NOSUCH";
  // The arguments are row, column, height and width, whereas help_show takes no height. F1 pressed
  // inside key_read gets its place from this area.
  last_area_set(runtime, 5, 25, 1, 10);
  // Three reads follow: key_read takes F1, the message takes Esc, and key_read, still waiting for
  // a key of its own, takes the "k" and returns it. The caller sees neither F1 nor Esc.
  f(1);
  press(PcKey::kEsc);
  keys.type("k");
  EXPECT_EQ(key_read(runtime), 'k');
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(message_at(1).find("No help for this topic can be found"), std::string::npos);
  EXPECT_EQ(topic_at_read(2), '.');
}

TEST_F(HelpWindowTest, ReturnAsTheTopicShowsNothing) {
  three_topics();
  help_show(runtime, 1, 1, 1, "return");
  // No screen was recorded, so help returned without waiting for a key, and none had been queued
  // for it.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(display.beeps, 0);
}

TEST_F(HelpWindowTest, ABlankTopicLeavesF1ToTheProgram) {
  three_topics();
  // A topic of nothing but spaces counts as no topic, even with a usable help file named. F1 is
  // then handed to the caller as an ordinary key code.
  engine().help_topic = "        ";
  f(1);
  EXPECT_EQ(key_read(runtime), keys::kF1);
}

// --- Walking the links -------------------------------------------------------------------------

TEST_F(HelpWindowTest, EnterFollowsTheCurrentLinkAndPgUpGoesBack) {
  three_topics();
  press(PcKey::kEnter);   // FIRST -> SECOND by its first link
  press(PcKey::kPageUp);  // back to FIRST
  press(PcKey::kTab);
  press(PcKey::kPageDown);  // FIRST -> THIRD by its second link
  press(PcKey::kEnter);     // no links: leaves
  help_show(runtime, 5, 25, 10, "FIRST");
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(topic_at_read(0), 'f');
  EXPECT_EQ(topic_at_read(1), 's');
  EXPECT_EQ(topic_at_read(2), 'f');
  EXPECT_EQ(topic_at_read(3), 'f');
  EXPECT_EQ(topic_at_read(4), 't');
  // Row 6, column 45 lay under each of the windows, so the dot shows that the screen came back
  // after the last one closed.
  EXPECT_EQ(screen.at(5, 44).character, '.');
}

TEST_F(HelpWindowTest, TheCurrentLinkIsHighlightedWhileAKeyIsAwaited) {
  three_topics();
  press(PcKey::kTab);
  press(PcKey::kEsc);
  help_show(runtime, 5, 25, 10, "FIRST");
  // The window stands at row 6, column 35: link 1 at columns 36-38, link 2 at 42-44 of row 6.
  const std::uint8_t normal = 0x1F;
  // Swapping the halves of 0x1F gives 0xF1. The highlight has the top bit clear, which leaves
  // 0x71.
  const std::uint8_t highlight = 0x71;  // the reverse of bright white on blue
  EXPECT_EQ(shown.at(0).at(5, 35).attribute, highlight);
  EXPECT_EQ(shown.at(0).at(5, 37).attribute, highlight);
  EXPECT_EQ(shown.at(0).at(5, 41).attribute, normal);
  EXPECT_EQ(shown.at(1).at(5, 35).attribute, normal);
  EXPECT_EQ(shown.at(1).at(5, 41).attribute, highlight);
  EXPECT_EQ(shown.at(1).at(5, 43).attribute, highlight);
}

TEST_F(HelpWindowTest, TheLinkFollowedLastIsCurrentWhenTheTopicComesBack) {
  three_topics();
  press(PcKey::kEnd);
  press(PcKey::kEnter);  // to THIRD, remembering link 2 of FIRST
  press(PcKey::kPageUp);
  press(PcKey::kEsc);
  help_show(runtime, 5, 25, 10, "FIRST");
  // Read 3 is FIRST again after End, Enter and PgUp. Its second link, from column 42, is
  // highlighted rather than the first.
  EXPECT_EQ(shown.at(3).at(5, 41).attribute, 0x71);
  press(PcKey::kEsc);
  // A second call opens the topic afresh, and the link followed earlier is still the current one,
  // so this memory outlasts the closing of help.
  help_show(runtime, 5, 25, 10, "FIRST");
  EXPECT_EQ(shown.back().at(5, 41).attribute, 0x71);
  EXPECT_EQ(shown.back().at(5, 35).attribute, 0x1F);
}

TEST_F(HelpWindowTest, ALinkToReturnClosesHelpSilently) {
  three_topics();
  const platform::ScreenBuffer before = screen;
  press(PcKey::kEnter);  // FIRST -> SECOND
  press(PcKey::kRight);  // to the RETURN link
  press(PcKey::kEnter);
  help_show(runtime, 5, 25, 10, "FIRST");
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_EQ(display.beeps, 0);
  // The comparison covers the cursor's place and shape as well as the cells, so help has to put
  // all of these back.
  EXPECT_TRUE(testing::same_screen(screen, before));
}

TEST_F(HelpWindowTest, ATopicWithOneLinkFollowsItWithEnterAndHighlightsNothing) {
  use_help_file(build_help_file(
      HelpLayout::kA, {topic_entry("ONE", topic(2, 10, {HelpLink{0, 0, 0, 0, 0, ' ', "TWO"}}, true), "o", HelpLayout::kA),
                       topic_entry("TWO", topic(2, 10), "w", HelpLayout::kA)}));
  keys.type("z");  // ignored: no placed links, no beep
  press(PcKey::kEnter);
  press(PcKey::kEsc);
  help_show(runtime, 5, 25, 10, "ONE");
  ASSERT_EQ(shown.size(), 3u);
  // The window is 10 wide from column 35, which is index 34 to 43. The single link has no place or
  // width of its own, so the row keeps its plain colour throughout.
  for (int c = 34; c < 44; ++c) EXPECT_EQ(shown.at(0).at(5, c).attribute, 0x1F);
  // Column 36 is passed because the default column 45 lies just outside this window, which ends in
  // column 44.
  EXPECT_EQ(topic_at_read(2, 6, 36), 'w');
  EXPECT_EQ(display.beeps, 0);
}

TEST_F(HelpWindowTest, ALinkToATopicTheFileLacksSaysSoAndStays) {
  use_help_file(build_help_file(
      HelpLayout::kB, {topic_entry("ONE", topic(2, 10, {HelpLink{0, 0, 0, 0, 0, ' ', "NOWHERE"}}, true), "o")}));
  press(PcKey::kEnter);
  press(PcKey::kEsc);  // closes the message
  press(PcKey::kEsc);  // leaves help
  help_show(runtime, 5, 25, 10, "ONE");
  // The first Esc closes only the message, and the topic that held the link is on the screen again
  // at read 2. Leaving help takes the second Esc.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(message_at(1).find("No help for this topic can be found"), std::string::npos);
  EXPECT_EQ(topic_at_read(2, 6, 36), 'o');
}

TEST_F(HelpWindowTest, KeysOnLinksMoveLetterSearchesAndOthersBeep) {
  // Four links in a 2 x 2 block with the key letters A, B (from the text), C and D.
  HelpTopicRecord block = topic(4, 20, {placed_link(1, 1, 3, "ONE", 'a'), placed_link(1, 10, 3, "ONE", 'b'),
                                        placed_link(3, 1, 3, "ONE", 'c'), placed_link(3, 10, 3, "ONE")});
  // Each cell reads "d", and the fourth link is given no key letter, so its letter comes from the
  // text beneath it.
  std::vector<platform::Cell> cells = testing::window_cells(block, "d");
  use_help_file(build_help_file(HelpLayout::kA, {{"ONE", encode_help_topic(HelpLayout::kA, block, cells)}}));
  // The number is the link, counted from 0, that is current after the key. Starting on 0, Right
  // goes to 1 and a second Right wraps back to 0. Down goes to 2 and wraps to 0, and Up from 0
  // wraps to 2. Tab wraps from the last link to the first, and Left from 0 wraps to 1.
  const std::vector<std::pair<PcKey, int>> moves = {
      {PcKey::kRight, 1}, {PcKey::kRight, 0}, {PcKey::kDown, 2}, {PcKey::kDown, 0}, {PcKey::kUp, 2},
      {PcKey::kEnd, 3},   {PcKey::kTab, 0},   {PcKey::kHome, 0}, {PcKey::kLeft, 1},
  };
  for (const auto& move : moves) press(move.first);
  keys.type("d");
  keys.type("x");  // no link: beep
  f(7);            // other function keys beep
  press(PcKey::kInsert);  // other keys beep with links
  keys.press(PcKey::kTab, platform::kModShift);
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "ONE");
  // The window stands at row 2, column 2; link n's first cell is highlighted while it is current.
  const int rows[] = {2, 2, 4, 4};
  const int columns[] = {2, 11, 2, 11};
  // Answers the first link whose leading cell has lost the normal colour 0x1F, or -1 when none is
  // highlighted.
  auto current_at = [&](std::size_t read) {
    for (int link = 0; link < 4; ++link) {
      if (shown.at(read).at(rows[link] - 1, columns[link] - 1).attribute != 0x1F) return link;
    }
    return -1;
  };
  EXPECT_EQ(current_at(0), 0);
  for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(current_at(i + 1), moves[i].second) << "move " << i;
  EXPECT_EQ(current_at(moves.size() + 1), 3);  // "d" found the link with the text's letter
  // Read 13 comes after "x", F7 and Insert. Those three keys account for the three beeps, and none
  // of them moved the highlight from the link that "d" had found.
  EXPECT_EQ(current_at(moves.size() + 4), 3);
  EXPECT_EQ(current_at(moves.size() + 5), 2);  // Shift-Tab
  EXPECT_EQ(display.beeps, 3);
}

// --- The walk through the application's help file ------------------------------------------------

class ApplicationHelpTest : public HelpWindowTest {
 protected:
  ApplicationHelpTest() {
    std::filesystem::copy_file(KELVANO_HELP_FILE, scratch.file("KELVANO.HLP"));
    // The bare file name carries no directory, unlike the full scratch path used in the other
    // tests, so this also covers finding the file by name alone.
    help_name(runtime, "KELVANO.HLP");
    last_area_set(runtime, 5, 25, 1, 10);  // the make field of the radio form
  }

  // The title in the frame of the help window shown at read `read`, or "" when none is.
  std::string title_at(std::size_t read) {
    // The screen is flattened into one string with a newline after each row, so that a frame
    // character ending one row can't pair up with a blank starting the next.
    std::string characters;
    for (int r = 0; r < platform::kScreenRows; ++r) {
      for (int c = 0; c < platform::kScreenColumns; ++c) characters.push_back(static_cast<char>(shown.at(read).at(r, c).character));
      characters.push_back('\n');
    }
    // The title stands between a frame line and a blank on either side. For "\xC4 Make \xC4" open
    // is 0 and close is 6, so 6 - 0 - 2 = 4 characters are taken from position 2.
    const std::size_t open = characters.find("\xC4 ");
    if (open == std::string::npos) return "";
    const std::size_t close = characters.find(" \xC4", open + 2);
    return characters.substr(open + 2, close - open - 2);
  }

  // Being a member of the derived class, this is set up after scratch exists but before the
  // constructor body runs, and it is destroyed before scratch.
  testing::CurrentDirectory in_data{scratch.path()};
};

TEST_F(ApplicationHelpTest, LinksThreeTimesThenPgUpThreeTimesComesBackToTheFirstTopic) {
  engine().help_topic = "MAKE";
  f(1);
  for (int i = 0; i < 3; ++i) press(PcKey::kEnter);
  // Three links were followed, so the fourth PgUp finds no earlier topic. Make stays up for one
  // more read and no beep sounds.
  for (int i = 0; i < 4; ++i) press(PcKey::kPageUp);
  press(PcKey::kEsc);
  keys.type("a");
  const platform::ScreenBuffer before = screen;
  EXPECT_EQ(key_read(runtime), 'a');
  const std::vector<std::string> titles = {"",      "Make",          "Model", "Serial Number", "Purchase Date",
                                           "Serial Number", "Model", "Make",  "Make",          ""};
  ASSERT_EQ(shown.size(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(title_at(i), titles[i]) << "read " << i;
  EXPECT_TRUE(testing::same_screen(screen, before));
  EXPECT_EQ(display.beeps, 0);
}

TEST_F(ApplicationHelpTest, F1FromAnyTopicOfTheWalkReturnsToTheFirstAndEmptiesTheHistory) {
  f(1);  // with the history empty: a beep
  press(PcKey::kEnter);
  press(PcKey::kEnter);
  f(1);
  press(PcKey::kPageUp);  // nothing: the history is empty again
  // F1 with an empty history accounts for one of the two beeps. PgUp in that state is silent, so
  // the other comes from this Shift-F1.
  f(1, platform::kModShift);
  press(PcKey::kEsc);
  help_show(runtime, 5, 25, 10, "MAKE");
  const std::vector<std::string> titles = {"Make", "Make", "Model", "Serial Number", "Make", "Make", "Make"};
  ASSERT_EQ(shown.size(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(title_at(i), titles[i]) << "read " << i;
  EXPECT_EQ(display.beeps, 2);
}

TEST_F(ApplicationHelpTest, EveryTopicTheProgramAsksForIsInTheFile) {
  // The names have to agree with the topics in the file, WARANTY included. A new topic asked for
  // by the program belongs in this list.
  const char* asked[] = {"MENU",     "TABLE",    "HISTORY", "ST_SP",   "START",    "STOP",    "MAKE",
                         "MODEL",    "RAD_SER",  "PURCHASE", "RAD_DEPT", "PRICE",   "CHAN",    "ASSIGNED",
                         "STATUS",   "SER_BY",   "DATE",    "INVOICE", "CHECK_NU", "REP_DEPT", "REP_SER",
                         "COST",     "WARANTY",  "PAID",    "PROBLEM"};
  for (const char* name : asked) {
    press(PcKey::kEsc);
    help_show(runtime, 5, 25, 10, name);
    EXPECT_FALSE(title_at(shown.size() - 1).empty()) << name;
  }
  EXPECT_EQ(display.beeps, 0);
}

// --- Damaged files -----------------------------------------------------------------------------

TEST_F(HelpWindowTest, ATopicRecordPastTheEndSaysNoHelpIsAvailable) {
  std::vector<std::uint8_t> file = build_help_file(HelpLayout::kB, {topic_entry("A", topic(1, 1), "a")});
  // The last four bytes of the file are overwritten with a position far beyond its end. Help must
  // answer with the message, and the single read below shows that no topic window came up first.
  write_u32(file.data() + file.size() - 4, 0x7FFFFFFF);
  use_help_file(file);
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "A");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(message_at(0).find("No help is available"), std::string::npos);
}

TEST_F(HelpWindowTest, ALinkThatLeadsBackToItsOwnTopicIsWalkedLikeAnyOther) {
  use_help_file(build_help_file(HelpLayout::kB, {topic_entry("SELF", topic(2, 6, {placed_link(1, 1, 2, "SELF")}), "q")}));
  for (int i = 0; i < 5; ++i) press(PcKey::kEnter);
  // One PgUp more than there were Enters, so the last is pressed with nothing left to go back to.
  for (int i = 0; i < 6; ++i) press(PcKey::kPageUp);
  press(PcKey::kUp);  // no neighbour above and none below: stays
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "SELF");
  EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(HelpWindowTest, LayoutBShowsTheScreenThroughMarkedCells) {
  HelpTopicRecord record = topic(1, 4);
  // Colour 0x20 marks a cell that takes its attribute from the screen, and its character too if
  // its own is a blank. 0x62 | 0x04 is 0x66, which keeps its own attribute but lets the screen's
  // character through. The last cell is a plain blank and hides what lies under it.
  const std::vector<platform::Cell> cells = {{' ', 0x20}, {'x', 0x20}, {' ', 0x62 | 0x04}, {' ', 0x1F}};
  use_help_file(build_help_file(HelpLayout::kB, {{"SEE", encode_help_topic(HelpLayout::kB, record, cells)}}));
  // The window opens at row 2, column 2, so these cells lie under its three marked ones. Colour
  // 0x4E occurs nowhere in the topic, so finding it proves that it came from the screen.
  screen.at(1, 1) = {'A', 0x4E};
  screen.at(1, 2) = {'B', 0x4E};
  screen.at(1, 3) = {'C', 0x4E};
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "SEE");
  const platform::ScreenBuffer& up = shown.at(0);
  EXPECT_EQ(up.at(1, 1), (platform::Cell{'A', 0x4E}));  // character and attribute from the screen
  EXPECT_EQ(up.at(1, 2), (platform::Cell{'x', 0x4E}));  // attribute only
  EXPECT_EQ(up.at(1, 3).character, 'C');                 // character only: bits 0x60 both set
  EXPECT_EQ(up.at(1, 3).attribute, 0x66);
  EXPECT_EQ(up.at(1, 4), (platform::Cell{' ', 0x1F}));
}

TEST_F(HelpWindowTest, MonochromeModeMapsTheWindowsColours) {
  engine().display.monochrome_mapping = true;
  use_help_file(build_help_file(HelpLayout::kA, {topic_entry("MONO", topic(1, 3), "m", HelpLayout::kA)}));
  press(PcKey::kEsc);
  help_show(runtime, 1, 1, 1, "MONO");
  // The expected value comes from monochrome_colour itself, so this checks that the window's
  // colours pass through the mapping, not what the mapping yields.
  EXPECT_EQ(shown.at(0).at(1, 1).attribute, monochrome_colour(0x1F));
}

// --- Links and history as units ------------------------------------------------------------------

TEST(HelpLinks, AChainThatComesRoundEndsWhereItStarted) {
  // Down links in a ring, no up links: Up follows the ring to its far end without looping.
  std::vector<PlacedHelpLink> links(3);
  links[0].down = 1;
  links[1].down = 2;
  links[2].down = 0;
  const NationalTable table;
  // From link 0 the walk goes down to 1 and then 2, whose next link is the start, so it stops at
  // 2. With -1, no neighbour, in its place the answer is the same.
  EXPECT_EQ(help_link_move(links, 0, keys::kUp, table), 2);
  links[2].down = -1;
  EXPECT_EQ(help_link_move(links, 0, keys::kUp, table), 2);
  // Ins is not a moving key, and an empty list has nowhere to move to. Both give no link rather
  // than an index, so the result must be tested before use.
  EXPECT_EQ(help_link_move(links, 0, keys::kIns, table), std::nullopt);
  EXPECT_EQ(help_link_move({}, 0, keys::kTab, table), std::nullopt);
}

TEST(HelpHistory, OldestEntriesGoWhileLessThan100BytesAreFree) {
  MemoryManager memory;
  memory.set_heap_limit(130);
  HelpHistory history(memory);
  const char* topics[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX"};
  for (const char* name : topics) history.push(name);
  // 130 bytes: pushes of 8 bytes each are made while more than 100 are free (130, 122, 114, 106),
  // then the oldest make room.
  EXPECT_EQ(history.size(), 4u);
  // Entries come back newest first, with names padded to eight characters. After four pushes 98
  // bytes are free, so FIVE has to displace ONE, and SIX displaces TWO.
  EXPECT_EQ(history.pop(), "SIX     ");
  EXPECT_EQ(history.pop(), "FIVE    ");
  EXPECT_EQ(history.pop(), "FOUR    ");
  EXPECT_EQ(history.pop(), "THREE   ");
  EXPECT_EQ(history.pop(), std::nullopt);
  // Exactly 100 bytes free is not enough, and with the history empty there is no old entry to give
  // up. The push therefore reports false and stores nothing.
  memory.set_heap_limit(100);
  EXPECT_FALSE(history.push("NONE"));
  EXPECT_TRUE(history.empty());
}

}  // namespace
}  // namespace qvx::screen

// The list pattern over a test file: entry, paging, scrolling, the locator and the form calls.
#include <gtest/gtest.h>

#include <array>

#include "entry/key_codes.h"
#include "files/engine/file_engine.h"
#include "picture/text_functions.h"
#include "screen/screen_open.h"
#include "table/memory_table.h"
#include "tests/list/scrolling_list_test_support.h"

namespace qvx::testing {
namespace {

using platform::PcKey;
using screen::REQ_ADD;
using screen::REQ_CHANGE;
using screen::REQ_DELETE;
using screen::REQ_DONE;
using screen::REQ_LOOKUP;

// Twelve names already in key order, against a page of five rows. The first page is therefore
// ALPHA to ECHO, and the last full page starts at FOX. FALCON, FOAM and FOX share an F so that
// locator searches for "F" and "FO" land on different records. Adding or renaming an entry shifts
// the expected pages in most of the tests below.
const std::vector<std::string> kNames = {"ALPHA", "BRAVO",  "CHARLIE", "DELTA", "ECHO",  "FALCON",
                                         "FOAM",  "FOX",    "GOLF",    "HOTEL", "INDIA", "JULIET"};

// Within this namespace the plain name means this fixture, so the tests that drive the list class
// directly have to write screen::ScrollingList.
class ScrollingList : public ListTest {
 protected:
  // The file without a current record, and `name` in the record buffer: where a lookup starts.
  void no_current_record(std::string_view name) {
    // Record position 0 is pushed as the argument that the GET takes from the long stack. The name
    // is written after the GET, so it is what the buffer holds when the list starts.
    runtime.stacks.push_long(0);
    files::op_get(runtime, list.file, kLongStack);
    set_text(name_field, name);
  }
  void add_names() {
    // The city repeats the first three letters of the name, as in "city ALP", so an expected row
    // shows that both columns came from the same record.
    for (const std::string& name : kNames) add(name, "city " + name.substr(0, 3));
  }
};

TEST_F(ScrollingList, AnEmptyFileCallsTheFormToAddAndEndsWhenNothingIsAdded) {
  // No form action and no keys are set up: the form returns with REQ_ADD still in the request
  // code, which the list takes as nothing added.
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0].first, REQ_ADD);
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_TRUE(waits().empty());
}

TEST_F(ScrollingList, FirstPageShowsTheFirstRecordsOfTheKeyOrder) {
  add_names();
  script({{{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(), (std::vector<std::string>{"ALPHA/city ALP", "BRAVO/city BRA", "CHARLIE/city CHA",
                                                 "DELTA/city DEL", "ECHO/city ECH"}));
  expect_golden("list_first_page");
  EXPECT_TRUE(form_calls.empty());
}


TEST_F(ScrollingList, AnEmptyFileShowsTheRecordTheFormAdded) {
  // A completed addition has two parts: the record goes into the file, and the request code
  // changes from REQ_ADD to REQ_DONE. The second part is how the list learns that the form did its
  // work.
  form_action = [this](Runtime&) {
    add("KILO", "kil");
    screen::set_update_request(runtime, update_request, REQ_DONE);
  };
  script({{{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0].first, REQ_ADD);
  EXPECT_EQ(rows_at(), (std::vector<std::string>{"KILO/kil", "", "", "", ""}));
  EXPECT_EQ(bar_rows(), std::vector<int>{1});
  expect_golden("list_empty_file_added");
}

// Both characters are waiting when the first is taken, so the list searches once, for "FO".
TEST_F(ScrollingList, TypingQuicklySearchesOnceForEverythingTyped) {
  add_names();
  // A new burst starts wherever a screen is to be kept. Wait 0 shows the first page, wait 1 the
  // search for "FO", and wait 2 the search for the "F" that Backspace leaves.
  script({{{"FO"}}, {{PcKey::kBackspace}}, {{PcKey::kEsc}}});
  run();
  const std::vector<std::vector<std::string>> pages = {rows_at(0), rows_at(1), rows_at(2)};
  EXPECT_EQ(waits().size(), 3u);
  EXPECT_EQ(pages[1], (std::vector<std::string>{"FOAM/city FOA", "FOX/city FOX", "GOLF/city GOL", "HOTEL/city HOT",
                                                "INDIA/city IND"}));
  // With the locator back to "F", the first key not below it is FALCON, one record ahead of the
  // FOAM that "FO" found.
  EXPECT_EQ(pages[2], (std::vector<std::string>{"FALCON/city FAL", "FOAM/city FOA", "FOX/city FOX",
                                                "GOLF/city GOL", "HOTEL/city HOT"}));
  expect_golden("list_locator_fo", 1);
  expect_golden("list_locator_backspace", 2);
}

TEST_F(ScrollingList, TheLocatorTakesNoMoreThanItsLengthAndAnyOtherKeyEmptiesIt) {
  list.locator_length = 3;
  add_names();
  // Of "FOXY" the locator keeps "FOX", its three characters. Ins then empties it; the form it
  // calls does nothing. That is why "E" starts a new search and reaches ECHO: behind a full "FOX"
  // there would be no room for it.
  script({{{"FOXY"}}, {{PcKey::kInsert}}, {{"E"}}, {{PcKey::kEsc}}});
  run();
  const std::vector<std::string> shown = waits();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(rows_at(1)[0], "FOX/city FOX");
  // The blank after FOX is part of the check: it proves that the Y was not painted either.
  EXPECT_NE(shown[1].find("LOCATE: FOX "), std::string::npos);
  EXPECT_NE(shown[2].find("LOCATE:      "), std::string::npos);
  EXPECT_EQ(rows_at(3)[0], "ECHO/city ECH");
}

TEST_F(ScrollingList, ALocatorBeyondTheLastKeyShowsTheLastPageWithTheBarOnTheLastRecord) {
  add_names();
  // No key is at or above "ZZ", so there is no record to start a page with. The list falls back to
  // the last five records and puts the bar on JULIET, in row 5.
  script({{{"ZZ"}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(1), (std::vector<std::string>{"FOX/city FOX", "GOLF/city GOL", "HOTEL/city HOT", "INDIA/city IND",
                                                  "JULIET/city JUL"}));
  EXPECT_EQ(bar_rows()[1], kPageRows);
  expect_golden("list_locator_beyond_last", 1);
}

TEST_F(ScrollingList, DownOnTheBottomRowScrollsInTheNextRecord) {
  add_names();
  // Four Downs walk the bar from row 1 to row 5. The fifth leaves it there and moves the records
  // instead: ALPHA goes off the top and FALCON comes in below.
  script({{{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(bar_rows(), (std::vector<int>{1, 2, 3, 4, 5, 5}));
  EXPECT_EQ(rows_at(5), (std::vector<std::string>{"BRAVO/city BRA", "CHARLIE/city CHA", "DELTA/city DEL",
                                                  "ECHO/city ECH", "FALCON/city FAL"}));
  expect_golden("list_down_scrolls", 5);
}

TEST_F(ScrollingList, DownOnTheBottomRowAtTheEndOfTheFileChangesNothing) {
  add_names();
  script({{{PcKey::kPageDown, platform::kModCtrl}}, {{PcKey::kDown}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(waits().size(), 3u);
  EXPECT_EQ(bar_rows(), (std::vector<int>{1, 5, 5}));
  // The whole dumps are compared, cursor line and locator included, so a repaint that moved
  // anything would show up here.
  EXPECT_EQ(waits()[1], waits()[2]);
  expect_golden("list_down_at_end", 2);
}

TEST_F(ScrollingList, DownOnAShortPageReachesTheBottomAndComesBackToTheFirstRow) {
  add("ALPHA", "a");
  add("BRAVO", "b");
  // Two records on a page of five: the first Down reaches BRAVO, and the second finds no third
  // entry or further record, so the bar goes from row 2 back to row 1. On a full page at the end
  // of the file it would stay where it is.
  script({{{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(bar_rows(), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(rows_at(2), (std::vector<std::string>{"ALPHA/a", "BRAVO/b", "", "", ""}));
  expect_golden("list_short_page", 2);
}

TEST_F(ScrollingList, PageDownNearTheEndShowsTheLastPageOfTheOrder) {
  add_names();
  // Twelve records make two pages and a remainder of two. The second PgDn therefore shows the last
  // five, FOX to JULIET, repeating three rows, rather than a page with only INDIA and JULIET. PgUp
  // counts back from FOX, not from the earlier page, and so starts at CHARLIE. Ctrl-PgUp goes
  // straight to the first page.
  script({{{PcKey::kPageDown}}, {{PcKey::kPageDown}}, {{PcKey::kPageUp}}, {{PcKey::kPageUp, platform::kModCtrl}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(1), (std::vector<std::string>{"FALCON/city FAL", "FOAM/city FOA", "FOX/city FOX", "GOLF/city GOL",
                                                  "HOTEL/city HOT"}));
  EXPECT_EQ(rows_at(2), (std::vector<std::string>{"FOX/city FOX", "GOLF/city GOL", "HOTEL/city HOT", "INDIA/city IND",
                                                  "JULIET/city JUL"}));
  EXPECT_EQ(rows_at(3), (std::vector<std::string>{"CHARLIE/city CHA", "DELTA/city DEL", "ECHO/city ECH",
                                                  "FALCON/city FAL", "FOAM/city FOA"}));
  EXPECT_EQ(rows_at(4)[0], "ALPHA/city ALP");
  expect_golden("list_page_down_near_end", 2);
}

TEST_F(ScrollingList, UpOnTheTopRowScrollsInThePreviousRecord) {
  add_names();
  // PgDn leaves FALCON in the top row under the bar. Up then brings in ECHO above it and HOTEL
  // drops off the bottom, while the bar stays in row 1.
  script({{{PcKey::kPageDown}}, {{PcKey::kUp}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(2), (std::vector<std::string>{"ECHO/city ECH", "FALCON/city FAL", "FOAM/city FOA", "FOX/city FOX",
                                                  "GOLF/city GOL"}));
  EXPECT_EQ(bar_rows()[2], 1);
}

TEST_F(ScrollingList, LookupModeStartsAtTheCallersRecordAndEnterChoosesARecord) {
  add_names();
  // From GOLF on there are four records, one too few for a page. The list shows the last five
  // instead and puts the bar on GOLF in row 2, which leaves FOX above it for the Up key to reach.
  no_current_record("GOLF");
  script({{{PcKey::kUp}}, {{PcKey::kEnter}}});
  run(REQ_LOOKUP);
  EXPECT_EQ(rows_at(0), (std::vector<std::string>{"FOX/city FOX", "GOLF/city GOL", "HOTEL/city HOT", "INDIA/city IND",
                                                  "JULIET/city JUL"}));
  EXPECT_EQ(bar_rows(), (std::vector<int>{2, 1}));
  EXPECT_EQ(request(), REQ_DONE);
  // The chosen record is handed back in the record buffer, with REQ_DONE telling the caller that a
  // choice was made.
  EXPECT_EQ(trimmed_text(name_field), "FOX");
  EXPECT_TRUE(form_calls.empty());
  expect_golden("list_lookup", 0);
}

TEST_F(ScrollingList, LookupModeLeftWithEscOrCtrlEscKeepsTheRequest) {
  add_names();
  for (std::uint8_t mods : {std::uint8_t{0}, std::uint8_t{platform::kModCtrl}}) {
    // Set up again for each pass, so that the second lookup also starts from CHARLIE and not from
    // wherever the first one left the file and its buffer.
    no_current_record("CHARLIE");
    script({{{PcKey::kEsc, mods}}});
    run(REQ_LOOKUP);
    EXPECT_EQ(request(), REQ_LOOKUP);
  }
  EXPECT_TRUE(form_calls.empty());
}

TEST_F(ScrollingList, CtrlEnterInLookupModeChangesTheRecordThroughTheForm) {
  add_names();
  no_current_record("DELTA");
  script({{{PcKey::kEnter, platform::kModCtrl}}, {{PcKey::kEsc}}});
  run(REQ_LOOKUP);
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_CHANGE, "DELTA"}));
  // The form was called with REQ_CHANGE and left it in place, yet the caller finds REQ_LOOKUP: the
  // list puts its own request back after a form call.
  EXPECT_EQ(request(), REQ_LOOKUP);
}

TEST_F(ScrollingList, InsAddsThroughTheFormAndShowsThePageAtTheNewRecord) {
  add_names();
  // GAMMA sorts between FOX and GOLF, and with it exactly five records remain to the end of the
  // file. The page can therefore start at the new record, with the bar in row 1.
  form_action = [this](Runtime&) {
    add("GAMMA", "new");
    screen::set_update_request(runtime, update_request, REQ_DONE);
  };
  script({{{PcKey::kInsert}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0].first, REQ_ADD);
  // The bar stood on ALPHA when Ins was pressed, but the form gets a blank NAME: the buffer does
  // not carry the row's record into an addition.
  EXPECT_EQ(form_calls[0].second, "");
  EXPECT_EQ(rows_at(1), (std::vector<std::string>{"GAMMA/new", "GOLF/city GOL", "HOTEL/city HOT", "INDIA/city IND",
                                                  "JULIET/city JUL"}));
  EXPECT_EQ(bar_rows()[1], 1);
  expect_golden("list_ins_added", 1);
}

TEST_F(ScrollingList, InsWithoutAnAdditionLeavesThePage) {
  add_names();
  // The Down matters: it takes the bar off row 1, so the comparison below would also catch a
  // rebuild that kept the records but reset the bar.
  script({{{PcKey::kDown}}, {{PcKey::kInsert}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(waits()[1], waits()[2]);
}

TEST_F(ScrollingList, EnterChangesThroughTheFormAndShowsTheRecordAtItsNewPlace) {
  add_names();
  form_action = [this](Runtime&) {
    set_text(name_field, "HOTELS");
    // The PUT rewrites the record that the list read before it called the form. Only NAME was
    // changed in the buffer, so the row appears as HOTELS with BRAVO's city.
    files::op_put(runtime, list.file);
    screen::set_update_request(runtime, update_request, REQ_DONE);
  };
  script({{{PcKey::kDown}}, {{PcKey::kEnter}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_CHANGE, "BRAVO"}));
  // Too few records follow the changed one for a page of its own: the last page, with the bar on it.
  EXPECT_EQ(rows_at(2), (std::vector<std::string>{"GOLF/city GOL", "HOTEL/city HOT", "HOTELS/city BRA",
                                                  "INDIA/city IND", "JULIET/city JUL"}));
  EXPECT_EQ(bar_rows()[2], 3);
  expect_golden("list_enter_changed", 2);
}

TEST_F(ScrollingList, EnterWithoutAChangeKeepsThePage) {
  add_names();
  script({{{PcKey::kDown}}, {{PcKey::kEnter}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(waits()[1], waits()[2]);
}

TEST_F(ScrollingList, DelDeletesThroughTheFormAndKeepsTheBarOnItsRow) {
  add_names();
  // The form deletes the file's current record, so this works because the list has read the row's
  // record before the call. With CHARLIE gone, DELTA moves up under the bar in row 3 and FALCON
  // fills row 5.
  form_action = [this](Runtime&) {
    files::op_delete(runtime, list.file);
    screen::set_update_request(runtime, update_request, REQ_DONE);
  };
  script({{{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kDelete}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_DELETE, "CHARLIE"}));
  EXPECT_EQ(rows_at(3), (std::vector<std::string>{"ALPHA/city ALP", "BRAVO/city BRA", "DELTA/city DEL", "ECHO/city ECH",
                                                  "FALCON/city FAL"}));
  EXPECT_EQ(bar_rows()[3], 3);
  expect_golden("list_del_deleted", 3);
}

// The record under the bar went away after the page was built: Enter calls no form but builds
// the page again, and Del does nothing.
TEST_F(ScrollingList, ARecordDeletedMeanwhileTurnsEnterIntoARebuildAndDelIntoNothing) {
  add_names();
  // This runs after the screen has been kept and before the next keys are played, so ALPHA
  // disappears while its row is still shown. Waits count from 1 here but from 0 in rows_at: the
  // page with the stale row is wait 1 here and rows_at(0) there.
  on_wait = [this](std::size_t wait) {
    if (wait != 1) return;
    set_text(name_field, "ALPHA");
    files::op_get(runtime, list.file, list.key);
    files::op_delete(runtime, list.file);
  };
  // Del comes first because it leaves the stale row standing, as rows_at(1) shows. Enter would
  // rebuild the page, and Del would then meet a record that exists.
  script({{{PcKey::kDelete}}, {{PcKey::kEnter}}, {{PcKey::kEsc}}});
  run();
  EXPECT_TRUE(form_calls.empty());
  EXPECT_EQ(rows_at(1)[0], "ALPHA/city ALP");
  EXPECT_EQ(rows_at(2), (std::vector<std::string>{"BRAVO/city BRA", "CHARLIE/city CHA", "DELTA/city DEL",
                                                  "ECHO/city ECH", "FALCON/city FAL"}));
}

TEST_F(ScrollingList, ARowPaintedBlankStillCarriesTheBar) {
  // A record of blanks is still a record, and it sorts ahead of ZULU into row 1. The form call
  // with REQ_CHANGE and an empty name shows that Enter reached it.
  add("", "");
  add("ZULU", "z");
  script({{{PcKey::kEnter}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_CHANGE, ""}));
  // The bar is found by the colour of a cell in the row, not by its text, so a blank row can be
  // told apart from a row without the bar.
  EXPECT_EQ(bar_rows()[0], 1);
}

// Nothing but blanks on the page: the bar still stands on the painted row and waits for a key.
TEST_F(ScrollingList, APageOfBlankRowsWaitsForAKey) {
  // One blank record looks like an empty list on the screen but must not be treated as one: an
  // empty list would have called the form with REQ_ADD before waiting for a key.
  add("", "");
  script({{{PcKey::kDelete}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0].first, REQ_DELETE);
  EXPECT_EQ(bar_rows(), (std::vector<int>{1, 1}));
}

TEST_F(ScrollingList, TheTurnStartRunsAtEveryTurnAfterTheRequestIsRestored) {
  add_names();
  std::vector<std::int16_t> seen;
  list.turn_start = [&](Runtime&) { seen.push_back(request()); };
  script({{{PcKey::kInsert}}, {{PcKey::kEsc}}});
  // REQ_CHANGE differs both from the default of run() and from the REQ_ADD that the form is called
  // with and leaves behind. Were the hook to run before the request is restored, the turn after
  // Ins would record REQ_ADD.
  run(REQ_CHANGE);
  // Entry's field 1, field 2, the Ins, then Esc on the bar, field 2 and field 1.
  EXPECT_EQ(seen, (std::vector<std::int16_t>(5, REQ_CHANGE)));
}

TEST_F(ScrollingList, CtrlEscLeavesAndTheTableKeepsItsEntries) {
  add_names();
  script({{{PcKey::kEsc, platform::kModCtrl}}});
  run();
  // The five entries of the page survive Ctrl-Esc, whereas a plain Esc leaves the table with none.
  EXPECT_EQ(screen::fn_table_records(runtime, list.table), kPageRows);
}

TEST_F(ScrollingList, EscLeavesAndFreesTheTable) {
  add_names();
  script({{{PcKey::kEsc}}});
  run();
  EXPECT_EQ(screen::fn_table_records(runtime, list.table), 0);
}

TEST_F(ScrollingList, ShiftTabOnTheTopRowReturnsToTheBarWithoutABuild) {
  add_names();
  // PgDn first moves the page away from the start of the file, so a page built again from the
  // beginning would show ALPHA in the top row instead of FALCON.
  script({{{PcKey::kPageDown}}, {{PcKey::kTab, platform::kModShift}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(waits().size(), 3u);
  EXPECT_EQ(rows_at(2)[0], "FALCON/city FAL");
}


TEST_F(ScrollingList, AFilterTakesOnlyTheRecordsThatPass) {
  const VariableRef wanted = global_build.string_variable(10);
  set_text(wanted, "north");
  list.filter = {city_field, wanted};
  // Every third name from the first passes: ALPHA, DELTA, FOAM and HOTEL, at indexes 0, 3, 6 and
  // 9. Four records leave row 5 blank and give PgDn nothing further to show.
  for (std::size_t i = 0; i < kNames.size(); ++i) add(kNames[i], i % 3 == 0 ? "north" : "south");
  script({{{PcKey::kPageDown}}, {{PcKey::kUp}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(0), (std::vector<std::string>{"ALPHA/north", "DELTA/north", "FOAM/north", "HOTEL/north", ""}));
  EXPECT_EQ(rows_at(1), rows_at(0));
  EXPECT_EQ(bar_rows()[2], 1);
}

TEST_F(ScrollingList, AnExtraKeyCallsItsProcedureWithTheRowsRecordAndComesBackToTheSamePage) {
  add_names();
  // The form procedure stands in as the key's target, so that its record of calls shows what
  // request and which record the key passed on.
  list.extra_keys = {{screen::keys::ctrl('P'), form_entry}};
  script({{{PcKey::kPageDown}}, {{PcKey::kDown}}, {{PcKey::kChar, platform::kModCtrl, U'p'}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 1u);
  // The request is still the REQ_DONE that run() started with: unlike Ins, Enter and Del, an extra
  // key sets no request of its own. FOAM is the second row of the page that starts at FALCON.
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_DONE, "FOAM"}));
  EXPECT_EQ(waits()[2], waits()[3]);
}

// The filter compares as its key does: a key that ignores case, through the collating table, takes
// "alpha", "Alpha" and, with "@" collating as "A", "@LPHA" as ALPHA; without a key only the
// bytes that stand there.
TEST_F(ScrollingList, AFilterComparesAsTheKeyBuiltOnItsFieldCompares) {
  std::array<std::uint8_t, 256> collation{};
  // The table maps each byte to itself, so the one entry changed afterwards is the single
  // difference from plain byte order.
  for (int b = 0; b < 256; ++b) collation[b] = static_cast<std::uint8_t>(b);
  collation[static_cast<unsigned char>('@')] = 'A';
  files::file_engine(runtime).collating_table = collation;
  const VariableRef wanted = global_build.string_variable(10);
  set_text(wanted, "alpha");
  // ALPHAS checks that the filter wants the whole value and not just a matching start. The four
  // names that the key holds equal come out in the order they are added here.
  for (const char* name : {"ALPHA", "alpha", "Alpha", "@LPHA", "ALPHAS", "BRAVO"}) add(name, "c");
  struct Case {
    VariableRef key;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {list.key, {"ALPHA/c", "alpha/c", "Alpha/c", "@LPHA/c", ""}},
      {kNoVariable, {"alpha/c", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    // rows_at() reads the last screen kept. Without the clear, a second run that never waited for
    // a key would be judged by the page of the first.
    screens.clear();
    list.filter = {name_field, wanted, c.key};
    script({{{PcKey::kEsc}}});
    run();
    EXPECT_EQ(rows_at(), c.rows);
  }
}

// An extra key whose row's record went away calls nothing: the page is built again at the file's
// position, as Enter does.
TEST_F(ScrollingList, AnExtraKeyOnARecordThatCannotBeReadCallsNothingAndRebuildsThePage) {
  add_names();
  list.extra_keys = {{screen::keys::ctrl('P'), form_entry}};
  on_wait = [this](std::size_t wait) {
    if (wait != 1) return;
    set_text(name_field, "ALPHA");
    files::op_get(runtime, list.file, list.key);
    files::op_delete(runtime, list.file);
  };
  // The ALPHA row is on the screen but its record is gone by the time Ctrl-P is read. The
  // procedure is skipped, and the new page starts at BRAVO with the bar in row 1.
  script({{{PcKey::kChar, platform::kModCtrl, U'p'}}, {{PcKey::kEsc}}});
  run();
  EXPECT_TRUE(form_calls.empty());
  EXPECT_EQ(rows_at(1)[0], "BRAVO/city BRA");
  EXPECT_EQ(bar_rows()[1], 1);
}

// The add step fills in the new record's first fields before the form sees it, on Ins and when
// the point field finds the table empty.
TEST_F(ScrollingList, TheAddStepFillsInTheNewRecordBeforeTheFormIsCalled) {
  list.prepare_add = [this](Runtime&) { set_text(name_field, "PRESET"); };
  form_action = [this](Runtime&) {
    add("KILO", "k");
    screen::set_update_request(runtime, update_request, REQ_DONE);
  };
  // The first call comes from the empty table, before a key is read, and the second from Ins. Both
  // add KILO, which works because the key accepts duplicates; add() would otherwise fail on its
  // error check.
  script({{{PcKey::kInsert}}, {{PcKey::kEsc}}});
  run();
  ASSERT_EQ(form_calls.size(), 2u);
  EXPECT_EQ(form_calls[0], (std::pair<std::int16_t, std::string>{REQ_ADD, "PRESET"}));
  EXPECT_EQ(form_calls[1], (std::pair<std::int16_t, std::string>{REQ_ADD, "PRESET"}));
}

TEST_F(ScrollingList, WithoutAFormAnEmptyListEndsWithoutWaiting) {
  // With no form to add a record there is nothing to put the bar on, so the list ends before its
  // first wait. No keys are scripted for that reason.
  list.form = kNoVariable;
  run();
  EXPECT_TRUE(waits().empty());
  EXPECT_TRUE(form_calls.empty());
}

// A lookup whose chosen record went away meanwhile chooses nothing: the page is built again and
// the list goes on.
TEST_F(ScrollingList, ALookupChoosesOnlyARecordThatCouldBeRead) {
  add_names();
  no_current_record("ALPHA");
  on_wait = [this](std::size_t wait) {
    if (wait != 1) return;
    set_text(name_field, "ALPHA");
    files::op_get(runtime, list.file, list.key);
    files::op_delete(runtime, list.file);
  };
  // Enter finds that ALPHA can no longer be read, so REQ_DONE is not set and the list stays open.
  // It takes the Esc to end it, with REQ_LOOKUP unchanged for the caller.
  script({{{PcKey::kEnter}}, {{PcKey::kEsc}}});
  run(REQ_LOOKUP);
  EXPECT_EQ(request(), REQ_LOOKUP);
  EXPECT_EQ(rows_at(1)[0], "BRAVO/city BRA");
}


// Seven dated records in a key that compares the stored characters, not the days. A month below
// ten is stored with a leading blank, which sorts before "1", so " 1/05/26" comes first and
// "12/24/25" last, although it is the earliest day.
class DatedList : public ListTest {
 protected:
  DatedList() : ListTest(true) {
    for (const char* date : {"12/24/25", "01/05/26", "02/10/26", "03/15/26", "04/01/26", "05/20/26", "06/30/26"}) {
      // Stored as the forms store dates: the day's value formatted through the field's picture.
      ValueDescriptor destination = describe_variable(runtime, name_field, Access::kWrite);
      // Going through the day's value turns "01/05/26" into " 1/05/26", the form that a search has
      // to match. Copying the text with add() would bypass that step.
      ValueDescriptor source = real_temp(deformat_function(qvx::date_picture(1), date));
      convert_value(runtime, source, destination);
      set_text(city_field, "on");
      files::op_add(runtime, list.file);
    }
  }
};

// The typed date is read through the locator's picture and the key field gets it formatted through
// its own; text that does not read as a date makes no search.
TEST_F(DatedList, TheLocatorSearchesForTheDateTyped) {
  // The date fills all eight characters of the locator, so an Ins has to empty it before the next
  // one is typed. 03/15/26 is found exactly, with five records from there on, and heads the page.
  // 03/16/26 is not in the file: the next key is " 4/01/26" with four records left, so the last
  // page is shown with the bar in row 2.
  script({{{"03/15/26"}}, {{PcKey::kInsert}}, {{"03/16/26"}}, {{PcKey::kInsert}}, {{"99"}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(rows_at(0)[0], " 1/05/26/on");
  EXPECT_EQ(rows_at(1)[0], " 3/15/26/on");
  EXPECT_EQ(rows_at(3)[1], " 4/01/26/on");
  EXPECT_EQ(bar_rows()[3], 2);
  EXPECT_EQ(rows_at(5), rows_at(4));
  expect_golden("list_date_locator", 1);
}


// The same twelve names, with a point field that names no back field. These tests pin down where
// Esc and Shift-Tab lead when the way back has to be searched for.
class ListWithoutBackField : public ListTest {
 protected:
  ListWithoutBackField() : ListTest(false, false) {
    for (const std::string& name : kNames) add(name, "c");
  }
};

// Esc on the bar goes back to field 1 (the control points are never visited) and the list ends,
// wherever the bar stands.
TEST_F(ListWithoutBackField, EscOnTheBarEndsTheList) {
  script({{{PcKey::kDown}}, {{PcKey::kDown}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(bar_rows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_EQ(screen::fn_table_records(runtime, list.table), 0);
}

TEST_F(ListWithoutBackField, ShiftTabOnTheTopRowComesBackToTheBar) {
  // Shift-Tab also leaves the bar backwards, but unlike Esc it does not end the list: the second
  // wait shows the bar in row 1 again.
  script({{{PcKey::kTab, platform::kModShift}}, {{PcKey::kEsc}}});
  run();
  EXPECT_EQ(waits().size(), 2u);
  EXPECT_EQ(bar_rows()[1], 1);
}


// The routines run on their own over the open list screen.
class ListRoutines : public ScrollingList {
 protected:
  // Calling the routines directly skips the procedure call that run() makes, so the list
  // procedure's blocks are made current by hand before its screen is opened.
  void open_list() {
    runtime.contexts.current = {&declarations, &data};
    screen::screen_open(runtime, list.screen);
  }
  // The count is returned and also left on the long stack. Popping it keeps the stack level for
  // the routines called next.
  std::int32_t records() {
    const std::int32_t count = screen::fn_table_records(runtime, list.table);
    runtime.stacks.pop_long();
    return count;
  }
};

// While the page is not full the trimming GET asks for entry 0 or less and fails (30), so the
// DELETE fails too (31) and nothing is removed; on a full page the first entry goes.
TEST_F(ListRoutines, TheTrimmingGetAndDeleteFailHarmlesslyOnAPageThatIsNotFull) {
  add("ALPHA");
  add("BRAVO");
  open_list();
  screen::ScrollingList routines(runtime, list);
  routines.list_first_page();
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(rows_now(), (std::vector<std::string>{"ALPHA/", "BRAVO/", "", "", ""}));
  // The file goes back to the start of the key order, so the next fill reads ALPHA a second time.
  // The table grows from two entries to three, which shows that a fill adds one record and that
  // nothing was trimmed.
  files::op_set(runtime, list.key);
  routines.list_fill_forward();
  EXPECT_TRUE(routines.record_found());
  // The 31 was left by the DELETE at the end of the fill and says nothing about the read, so
  // success has to be taken from record_found() and not from the error code.
  EXPECT_EQ(runtime.error_code, 31);
  EXPECT_EQ(records(), 3);
}

TEST_F(ListRoutines, FillingAFullPageDropsTheEntryThatFallsOff) {
  add_names();
  open_list();
  screen::ScrollingList routines(runtime, list);
  routines.list_first_page();
  // A fill reads on from the file's position, so the matching set call comes first to place the
  // file at that edge of the page. Forward brings in FALCON and drops ALPHA, backward does the
  // reverse, and the count stays at five. The error code is 0 here because the trimming finds an
  // entry to remove.
  routines.list_set_forward();
  routines.list_fill_forward();
  EXPECT_EQ(runtime.error_code, 0);
  EXPECT_EQ(records(), kPageRows);
  routines.list_set_backward();
  routines.list_fill_backward();
  EXPECT_EQ(records(), kPageRows);
  screen::op_table_get(runtime, list.table, list.variables.point_field);
  EXPECT_EQ(trimmed_text(list.key_column), "CHARLIE");
}

}  // namespace
}  // namespace qvx::testing

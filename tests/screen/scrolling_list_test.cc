// The list pattern over a test file: entry, paging, scrolling, the locator and the form calls.
#include <gtest/gtest.h>

#include "screen/key_codes.h"
#include "tests/screen/scrolling_list_test_support.h"

namespace qvx::testing {
namespace {

using platform::PcKey;
using screen::REQ_ADD;
using screen::REQ_CHANGE;
using screen::REQ_DELETE;
using screen::REQ_DONE;
using screen::REQ_LOOKUP;

// Twelve names in ascending order, more than the five rows the first-page test expects, so a list
// filled from them has records beyond its first page.
const std::vector<std::string> kNames = {"ALPHA", "BRAVO",  "CHARLIE", "DELTA", "ECHO",  "FALCON",
                                         "FOAM",  "FOX",    "GOLF",    "HOTEL", "INDIA", "JULIET"};

class ScrollingList : public ListTest {
 protected:
  void add_names() {
    // The second text is derived from the name, so a row can be predicted: ALPHA gets "city ALP"
    // and is expected as "ALPHA/city ALP".
    for (const std::string& name : kNames) add(name, "city " + name.substr(0, 3));
  }
};

TEST_F(ScrollingList, AnEmptyFileCallsTheFormToAddAndEndsWhenNothingIsAdded) {
  run();
  // An ASSERT, because the next line indexes the first call and would read past an empty list.
  ASSERT_EQ(form_calls.size(), 1u);
  EXPECT_EQ(form_calls[0].first, REQ_ADD);
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_TRUE(waits().empty());
}

TEST_F(ScrollingList, FirstPageShowsTheFirstRecordsOfTheKeyOrder) {
  add_names();
  keys.press(PcKey::kEsc);
  run();
  EXPECT_EQ(rows_at(), (std::vector<std::string>{"ALPHA/city ALP", "BRAVO/city BRA", "CHARLIE/city CHA",
                                                 "DELTA/city DEL", "ECHO/city ECH"}));
  expect_golden("list_first_page");
  EXPECT_TRUE(form_calls.empty());
}

}  // namespace
}  // namespace qvx::testing

// What the lists of each kind share: their colours (from the program's scheme), help topic, page
// size and box.
#pragma once

#include "app/lists/list_procedure.h"
#include "app/screens/colours.h"

namespace kelvano {

// The repair lists.
inline constexpr ListLook kRepairListLook{
    .screen_colour = colours::kListScreen,
    .box_colour = colours::kListBox,
    .title_colour = colours::kListTitle,
    .locate_colour = colours::kListHint,
    .locator_colour = colours::kListScreen,
    .hint_colour = colours::kListHint,
    .heading_colour = colours::kListHeading,
    .row_colour = colours::kListRow,
    .help_topic = "TABLE",
    .page_rows = 15,
    .box_bottom = 25,
    .tee_rows = {5, 22},
};

// The radio lists: the repair lists' look on a bright screen, the locator in the hints' colour.
inline constexpr ListLook kRadioListLook = [] {
  ListLook look = kRepairListLook;
  look.screen_colour = colours::kRadioListScreen;
  look.title_colour = colours::kRadioListScreen;
  look.locator_colour = colours::kListHint;
  return look;
}();

// The history lists: the repair lists' look with a help topic of their own.
inline constexpr ListLook kHistoryLook = [] {
  ListLook look = kRepairListLook;
  look.help_topic = "HISTORY";
  return look;
}();

// The look-ups.
inline constexpr ListLook kLookupLook{
    .screen_colour = colours::kLookup,
    .box_colour = colours::kLookup,
    .title_colour = colours::kLookup,
    .locate_colour = colours::kLookupHint,
    .locator_colour = colours::kLookup,
    .hint_colour = colours::kLookupHint,
    .heading_colour = colours::kLookup,
    .row_colour = colours::kLookup,
    .help_topic = "",
    .page_rows = 16,
    .box_bottom = 23,
    .tee_rows = {3, 20},
};

}  // namespace kelvano

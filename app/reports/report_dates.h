// The date range of the date reports. start_date and stop_date hold dates as the date picture
// shows them ("mm/dd/yy", month first); a repair's date is taken when it lies in the range as a
// date: every text is read back through the date picture (two-digit years through the window the
// pictures use, 69-99 in the 1900s, 00-68 in the 2000s) and the day counts are compared, so a range
// may cross the end of a year. An empty start date takes everything up to the stop date; an empty
// stop date is today.
#pragma once

#include "app/program/kit.h"

namespace kelvano {

// The day count of a date text (a variable holding it) read through the date picture; 0 for an
// empty or impossible date.
long date_of(Kit& kit, VariableRef date_text);

// True when the date in `date_text` lies from start_date up to stop_date.
bool in_report_dates(Kit& kit, VariableRef date_text);

}  // namespace kelvano

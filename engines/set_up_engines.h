// The room where the runtime's engines are put together for a program: the one call that a
// program, the data tool and a test program make so that a runtime has every engine in place, in
// the order they build on each other. It sits above the engines it calls and below the programs.
#pragma once

#include "core/runtime/runtime.h"

namespace qvx {

// Sets up every engine of `runtime`: the file engine (with the collating table of the national
// table when that table has an alternate collating sequence, so that key values collate as strings
// compare), the screen engine, the keyboard wait, the menu entry, the point field and help. Run once
// the options are in force (StartupSettings::set_up_engines), since the keyboard wait takes its
// insert mode and tones from them; the engines register their own exit routines here.
void set_up_engines(Runtime& runtime);

}  // namespace qvx

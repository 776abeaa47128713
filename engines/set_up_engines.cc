/*
 * Puts a runtime's engines in place one after another, fitting the national sort weights into the
 * file engine along the way.
 */
#include "engines/set_up_engines.h"

#include <algorithm>

#include "entry/keyboard_wait.h"
#include "entry/menu_entry.h"
#include "files/engine/file_engine.h"
#include "files/keys/key_value.h"
#include "files/opening/close_file.h"
#include "help/help_window.h"
#include "list/edit_point.h"
#include "screen/screen_engine.h"

namespace qvx {

namespace {

// The collating sequence is the first block of the national table (byte value -> sort weight).
void take_collating_table(Runtime& runtime) {
  // Without an alternate collation the file engine keeps the table it was installed with.
  if (!runtime.national_table.alternate_collation()) return;
  files::CollatingTable table;
  // Reads table.size() bytes from the front, so the national table must hold at least that many.
  std::copy_n(runtime.national_table.bytes().begin(), table.size(), table.begin());
  files::file_engine(runtime).collating_table = table;
}

}  // namespace

void set_up_engines(Runtime& runtime) {
  files::install_file_engine(runtime);
  // Must follow the file engine's installation, since it writes into that engine's state.
  take_collating_table(runtime);
  screen::install_screen_engine(runtime);
  screen::install_keyboard_wait(runtime);
  screen::install_menu_entry(runtime);
  screen::install_point_field(runtime);
  screen::install_help(runtime);
}

}  // namespace qvx

/*
 * Lets the user end or continue the running program from a window drawn over saved screen cells. A
 * pending break request is consumed and leads to that window, which then waits in a loop until a
 * key, a further break or a lost keyboard decides. Both ways out put the covered cells back first.
 */
#include "core/errors/stop_screen.h"

#include <string>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "core/errors/text_window.h"
#include "core/runtime/runtime.h"
#include "core/runtime/version.h"

namespace qvx {
namespace {

// The window: row 10, column 16, 7 rows by 50 columns; its lines are 46 columns from column 18.
constexpr int kRow = 10;
constexpr int kColumn = 16;
constexpr int kHeight = 7;
constexpr int kWidth = 50;
constexpr int kLineColumn = 18;
constexpr int kLineWidth = 46;
constexpr int kMessageRow = 13;
constexpr int kPromptRow = 15;
constexpr std::string_view kPrompt = "Press Esc to quit program, Enter to continue";

std::string_view trimmed_message(std::string_view message) {
  // The cut comes before the trimming, so leading blanks use up width: a long message with 10 of
  // them shows at most 36 characters.
  message = message.substr(0, kLineWidth);
  const std::size_t first = message.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  message.remove_prefix(first);
  // For a message of nothing but tabs or line ends the search finds nothing, and npos + 1 wraps to
  // 0, which gives an empty view.
  return message.substr(0, message.find_last_not_of(" \t\r\n") + 1);
}

bool quits(int code) { return code == kKeyEsc || code == kKeyCtrlEsc || code == kKeyCtrlQ; }
bool continues(int code) { return code == kKeyEnter || code == kKeyCtrlEnter; }

}  // namespace

void poll_break(Runtime& runtime) {
  // Reading and clearing are one step, so a break that arrives later sets the request anew and is
  // not lost. The request is used up even when option C suppresses the window.
  if (!runtime.platform.requests.break_request.exchange(false)) return;
  if (runtime.faults.wake_screen) runtime.faults.wake_screen(runtime);
  show_stop_screen(runtime, "Ctrl-Break");
}

void show_stop_screen(Runtime& runtime, std::string_view message) {
  if (runtime.faults.stop_screen_off) return;
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const SavedArea under = SavedArea::save(screen, kRow, kColumn, kRow + kHeight - 1, kColumn + kWidth - 1);
  draw_framed_window(screen, kRow, kColumn, kHeight, kWidth,
                     "Program Stop  " + std::string(kVersionText), kWindowColour);
  const std::string_view shown = trimmed_message(message);
  write_text(screen, kMessageRow, centred_column(kLineColumn, kLineWidth, shown), shown, kWindowColour);
  write_text(screen, kPromptRow, centred_column(kLineColumn, kLineWidth, kPrompt), kPrompt, kWindowColour);
  for (;;) {
    const KeyEvent key = wait_key_or_break(runtime);
    if (key.break_request || quits(key.code)) {
      // The restore has to come first because end_program leaves by an exception and control does
      // not come back here.
      under.restore(screen);
      end_program(runtime, kErrorControlBreakAbort, 0);
    }
    // Without a keyboard nobody can choose: the program goes on, as with Enter.
    if (continues(key.code) || key.keyboard_gone) break;
    runtime.platform.display.beep();
  }
  under.restore(screen);
}

}  // namespace qvx

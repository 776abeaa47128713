/*
 * Puts a framed window over the screen that names a device failure, waits until the user picks an
 * allowed answer and hands that answer back. The shorter entry points fill in a report, for the
 * printer or for a disk, and pass it to the same handler. The handler saves the screen area first,
 * draws the error text and the choices, then reads keys. It puts the saved area back before acting
 * on the answer, and Abort leaves by an exception instead of returning.
 */
#include "core/errors/critical_error.h"

#include <string_view>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/key_wait.h"
#include "core/errors/text_window.h"
#include "core/runtime/runtime.h"

namespace qvx {
namespace {

// The window: row 7, column 12, 9 rows by 54 columns; the area saved under it is one row and one
// column larger.
constexpr int kRow = 7;
constexpr int kColumn = 12;
constexpr int kHeight = 9;
constexpr int kWidth = 54;
constexpr int kTextColumn = 14;
constexpr int kActionRow = 11;
constexpr int kChoiceColumn = 30;
constexpr int kAnswerColumn = 21;
// Highest number critical_error_number lets through, and its result for DOS errors outside 19 to
// 31.
constexpr int kGeneralFailure = 12;

// Numbers without a case, such as 3 or 12, share the general failure text.
std::string_view description_of(const NationalTable& table, int error_number) {
  switch (error_number) {
    case 0: return table.critical_error_description(CriticalErrorText::kWriteProtected);
    case 2: return table.critical_error_description(CriticalErrorText::kDeviceNotReady);
    case 4: return table.critical_error_description(CriticalErrorText::kCrcDataError);
    case 8: return table.critical_error_description(CriticalErrorText::kSectorNotFound);
    case 9: return table.critical_error_description(CriticalErrorText::kPrinterOutOfPaper);
    default: return table.critical_error_description(CriticalErrorText::kGeneralFailure);
  }
}

// Must name the same numbers as the cases of description_of. If a case is added there but not
// here, describe shows the printer as off line instead of giving the new text.
bool listed(int error_number) {
  return error_number == 0 || error_number == 2 || error_number == 4 || error_number == 8 ||
         error_number == 9;
}

// Fills in the error lines, so the frame has to be drawn first. Disk and character errors use rows
// 9 and 10, the allocation table rows 8 and 9.
void describe(platform::ScreenBuffer& screen, const NationalTable& table,
              const CriticalErrorReport& report) {
  switch (report.device) {
    case CriticalDevice::kDisk: {
      std::string line(table.text(NationalText::kErrorOnDisk));
      line += report.drive;
      line += ':';
      line += table.text(NationalText::kDuring);
      line += table.text(report.writing ? NationalText::kWrite : NationalText::kRead);
      write_text(screen, 9, kTextColumn, line, kErrorColour);
      write_text(screen, 10, kTextColumn, description_of(table, report.error_number), kErrorColour);
      return;
    }
    case CriticalDevice::kAllocationTable:
      write_text(screen, 8, kTextColumn,
                 table.critical_error_description(CriticalErrorText::kFileAllocationTable), kErrorColour);
      write_text(screen, 9, kTextColumn,
                 table.critical_error_description(CriticalErrorText::kMemoryImageCorrupt), kErrorColour);
      return;
    case CriticalDevice::kCharacter: {
      std::string name = report.device_name;
      // Pads or cuts the name to 8 characters: "PRN" gets five blanks.
      name.resize(8, ' ');
      const bool printer = name.starts_with("PRN");
      const std::string_view off_line = table.critical_error_description(CriticalErrorText::kPrinterOffLine);
      // The printer is shown by the first 8 characters of the off-line text, not by its device
      // name.
      if (printer) name = std::string(off_line.substr(0, 8));
      write_text(screen, 9, kTextColumn, std::string(table.text(NationalText::kErrorOn)) + name, kErrorColour);
      // For PRN, error 2 and numbers without their own text read as off line. So 2 and 12 show the
      // off-line text, while 9 still shows out of paper.
      const bool shows_off_line = printer && (report.error_number == 2 || !listed(report.error_number));
      write_text(screen, 10, kTextColumn, shows_off_line ? off_line : description_of(table, report.error_number),
                 kErrorColour);
      return;
    }
  }
}

struct Choice {
  CriticalAnswer answer;
  char letter;
};

// Writes a choice line with the letter in parentheses highlighted.
void write_choice(platform::ScreenBuffer& screen, int row, std::string_view line) {
  write_text(screen, row, kChoiceColumn, line, kErrorColour);
  // The letter is the character at index 1, which lands one column to the right of the line's
  // start. A shorter line has nothing to highlight.
  if (line.size() > 1) write_text(screen, row, kChoiceColumn + 1, line.substr(1, 1), kErrorHighlightColour);
}

}  // namespace

CriticalAnswer critical_error_handler(Runtime& runtime, const CriticalErrorReport& report) {
  platform::ScreenBuffer& screen = runtime.platform.screen;
  const NationalTable& table = runtime.national_table;
  // Has to run before the first drawing call, or restore would bring back parts of the window.
  const SavedArea under = SavedArea::save(screen, kRow, kColumn, kRow + kHeight, kColumn + kWidth);
  draw_framed_window(screen, kRow, kColumn, kHeight, kWidth, "", kErrorColour);
  describe(screen, table, report);
  write_text(screen, kActionRow, kTextColumn, table.text(NationalText::kAction), kErrorColour);
  // An allocation table error counts as a disk error here, so it too offers just Retry and Abort.
  const bool disk = report.device != CriticalDevice::kCharacter;
  write_choice(screen, 11, table.critical_answer_line(CriticalAnswer::kRetry));
  write_choice(screen, 12, table.critical_answer_line(CriticalAnswer::kAbort));
  if (!disk) {
    write_choice(screen, 13, table.critical_answer_line(CriticalAnswer::kFail));
    write_choice(screen, 14, table.critical_answer_line(CriticalAnswer::kIgnore));
  }
  // The cursor position counts from 0 while the text positions count from 1, hence the
  // subtraction: row 11, column 21 becomes 10, 20.
  screen.cursor_row = kActionRow - 1;
  screen.cursor_column = kAnswerColumn - 1;
  const std::string& letters = runtime.faults.critical_answers;
  // The position in critical_answers fixes the meaning: Abort, Retry, Ignore, Fail. The string
  // needs at least four characters, because at() throws on a shorter one.
  const Choice choices[] = {{CriticalAnswer::kAbort, letters.at(0)},
                            {CriticalAnswer::kRetry, letters.at(1)},
                            {CriticalAnswer::kIgnore, letters.at(2)},
                            {CriticalAnswer::kFail, letters.at(3)}};
  const Choice* chosen = nullptr;
  while (chosen == nullptr) {
    const KeyEvent key = wait_key_or_break(runtime);
    if (key.break_request) continue;  // Ctrl-Break is not polled while the window is up
    // Without a keyboard nobody can correct the error: the program ends as with Abort.
    const int code = key.keyboard_gone ? static_cast<unsigned char>(letters.at(0)) : upper_case_key(key.code);
    bool known = false;
    for (const Choice& choice : choices) {
      // The cast keeps letters above 127 positive, so that they can equal a key code.
      if (code != static_cast<unsigned char>(choice.letter)) continue;
      known = true;
      // For a disk error the letters of Ignore and Fail are known but not offered: the loop goes
      // on waiting, without a beep.
      const bool offered = !disk || choice.answer == CriticalAnswer::kAbort || choice.answer == CriticalAnswer::kRetry;
      if (offered) chosen = &choice;
    }
    if (!known) runtime.platform.display.beep();
  }
  write_text(screen, kActionRow, kAnswerColumn, table.critical_answer_line(chosen->answer), kErrorColour);
  // Comes before the Abort check because end_program throws, and nothing after it here would run.
  under.restore(screen);
  if (chosen->answer == CriticalAnswer::kAbort) end_program(runtime, kErrorCriticalAbort, 0);
  return chosen->answer;
}

CriticalAnswer critical_printer_error(Runtime& runtime, int error_number) {
  CriticalErrorReport report;
  report.device = CriticalDevice::kCharacter;
  report.error_number = error_number;
  report.device_name = "PRN";
  return critical_error_handler(runtime, report);
}

// Sets no drive, so the window shows the report's default letter C.
CriticalAnswer critical_disk_error(Runtime& runtime, int dos_error, bool writing) {
  CriticalErrorReport report;
  report.device = CriticalDevice::kDisk;
  report.error_number = critical_error_number(dos_error);
  report.writing = writing;
  return critical_error_handler(runtime, report);
}

// Subtracts 19 and accepts 0 to 12. DOS error 19 gives 0 and 28 gives 9, while 5 gives -14 and so
// becomes 12.
int critical_error_number(int dos_error) {
  const int number = dos_error - 19;
  return number >= 0 && number <= kGeneralFailure ? number : kGeneralFailure;
}

}  // namespace qvx

/*
 * Drives the critical error window with scripted keys and checks its text, its answers and the way
 * it ends the program. Tests queue key codes on a FaultTestHost, call the disk, printer or general
 * entry point, and then read the first recorded screen, which was captured while the window was
 * still up. The live screen is read after the call to see that the window has gone. Keys must be
 * scripted before the call, because a wait beyond the script throws.
 */
#include "core/errors/critical_error.h"

#include <gtest/gtest.h>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/errors/text_window.h"
#include "tests/core/fault_test_host.h"

namespace qvx {
namespace {

using testing::FaultTestHost;

// Rows and columns are 1-based here, while ScreenBuffer::at counts from 0, hence the two
// subtractions.
std::string text_at(const platform::ScreenBuffer& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text += static_cast<char>(screen.at(row - 1, c - 1).character);
  return text;
}

// A disk error offers two answers, so the Fail row stays blank. The four keys cause four waits,
// and the final r returns Retry despite being lower case.
TEST(CriticalError, DiskErrorOffersOnlyRetryAndAbort) {
  FaultTestHost t;
  t.script_key_codes({'f', 'I', 'x', 'r'});
  EXPECT_EQ(critical_disk_error(t.runtime, platform::kDosWriteProtect, true), CriticalAnswer::kRetry);
  EXPECT_EQ(t.host.display.beeps, 1);  // only the x: F and I are ignored silently
  const platform::ScreenBuffer& shown = t.screens_at_wait.at(0);
  EXPECT_EQ(text_at(shown, 9, 14, 29), "Error on disk C: during write");
  EXPECT_EQ(text_at(shown, 10, 14, 29), "Write to write protected disk");
  EXPECT_EQ(text_at(shown, 11, 14, 7), "Action:");
  EXPECT_EQ(text_at(shown, 11, 30, 33), "(R)etry  - After correcting error");
  EXPECT_EQ(text_at(shown, 12, 30, 28), "(A)bort  - End this program!");
  EXPECT_EQ(text_at(shown, 13, 30, 10), std::string(10, ' '));
  // These indices are 0-based: cell (10, 30) is row 11, column 31, the R inside "(R)etry", and its
  // left neighbour is the bracket in the normal colour.
  EXPECT_EQ(shown.at(10, 30).attribute, kErrorHighlightColour);
  EXPECT_EQ(shown.at(10, 29).attribute, kErrorColour);
  // "Action:" fills columns 14 to 20, so the 0-based column 20 is the cell right after the colon.
  EXPECT_EQ(shown.cursor_row, 10);
  EXPECT_EQ(shown.cursor_column, 20);
  // The live screen is blank again where the heading stood, so the window was removed before the
  // call returned.
  EXPECT_EQ(text_at(t.host.screen, 9, 14, 29), std::string(29, ' '));
}

TEST(CriticalError, DiskDescriptions) {
  const struct {
    int dos_error;
    bool writing;
    const char* first;
    const char* second;
  } cases[] = {
      {platform::kDosWriteProtect, true, "Error on disk C: during write", "Write to write protected disk"},
      {platform::kDosNotReady, false, "Error on disk C: during read", "Device not ready"},
      {23, true, "Error on disk C: during write", "CRC data error"},
      {27, true, "Error on disk C: during write", "Sector not found"},
      {platform::kDosWriteFault, true, "Error on disk C: during write", "General failure"},
      {platform::kDosDiskFull, true, "Error on disk C: during write", "General failure"},
  };
  for (const auto& c : cases) {
    FaultTestHost t;
    t.script_key_codes({'R'});
    critical_disk_error(t.runtime, c.dos_error, c.writing);
    const std::string first(c.first), second(c.second);
    EXPECT_EQ(text_at(t.screens_at_wait.at(0), 9, 14, static_cast<int>(first.size())), first);
    // The extra blank shows that the description ends there; a longer text with the same beginning
    // would fail.
    EXPECT_EQ(text_at(t.screens_at_wait.at(0), 10, 14, static_cast<int>(second.size()) + 1), second + " ");
  }
}

// Abort is missing from the table because it throws ProgramEnd instead of returning an answer. The
// lower-case i shows that case does not matter.
TEST(CriticalError, PrinterOffersAllFourAnswers) {
  const struct {
    int key;
    CriticalAnswer answer;
  } cases[] = {{'R', CriticalAnswer::kRetry}, {'i', CriticalAnswer::kIgnore}, {'F', CriticalAnswer::kFail}};
  for (const auto& c : cases) {
    FaultTestHost t;
    t.script_key_codes({c.key});
    EXPECT_EQ(critical_printer_error(t.runtime), c.answer);
    const platform::ScreenBuffer& shown = t.screens_at_wait.at(0);
    EXPECT_EQ(text_at(shown, 9, 14, 18), "Error on Printer  ");
    EXPECT_EQ(text_at(shown, 10, 14, 16), "Printer off-line");
    EXPECT_EQ(text_at(shown, 13, 30, 34), "(F)ail   - Return error to program");
    EXPECT_EQ(text_at(shown, 14, 30, 33), "(I)gnore - Error is not important");
    EXPECT_EQ(t.host.display.beeps, 0);
  }
}

// PRN is shown as Printer, other names as they are, blank-filled to eight characters. The
// error_number here is already the reduced one: 2 means "Device not ready", as DOS error 21 does
// after critical_error_number.
TEST(CriticalError, CharacterDeviceDescriptions) {
  const struct {
    std::string name;
    int error_number;
    const char* first;
    const char* second;
  } cases[] = {
      {"PRN", 9, "Error on Printer ", "Printer out of paper"},
      {"PRN", 7, "Error on Printer ", "Printer off-line"},
      {"AUX", 2, "Error on AUX     ", "Device not ready"},
      {"COM1", 10, "Error on COM1    ", "General failure"},
  };
  for (const auto& c : cases) {
    FaultTestHost t;
    t.script_key_codes({'R'});
    CriticalErrorReport report;
    report.device = CriticalDevice::kCharacter;
    report.error_number = c.error_number;
    report.device_name = c.name;
    critical_error_handler(t.runtime, report);
    const std::string first(c.first), second(c.second);
    EXPECT_EQ(text_at(t.screens_at_wait.at(0), 9, 14, static_cast<int>(first.size())), first) << c.name;
    EXPECT_EQ(text_at(t.screens_at_wait.at(0), 10, 14, static_cast<int>(second.size())), second) << c.name;
  }
}

TEST(CriticalError, AllocationTableFailure) {
  FaultTestHost t;
  t.script_key_codes({'R'});
  CriticalErrorReport report;
  report.device = CriticalDevice::kAllocationTable;
  critical_error_handler(t.runtime, report);
  // This heading sits one row higher than the disk and printer headings, at row 8 instead of 9.
  EXPECT_EQ(text_at(t.screens_at_wait.at(0), 8, 14, 21), "File allocation table");
  EXPECT_EQ(text_at(t.screens_at_wait.at(0), 9, 14, 20), "Memory image corrupt");
  EXPECT_EQ(text_at(t.screens_at_wait.at(0), 13, 30, 8), std::string(8, ' '));
}

TEST(CriticalError, AbortEndsTheProgramWithCode71AndExitCode0) {
  FaultTestHost t;
  // Filling the screen with stars makes cells left behind by the window visible, even though the
  // call is left through an exception.
  t.host.screen.fill(platform::Cell{'*', 0x07});
  t.script_key_codes({testing::kBreak, 'a'});
  try {
    critical_printer_error(t.runtime);
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code(), 0);
  }
  EXPECT_EQ(t.runtime.error_code, kErrorCriticalAbort);
  EXPECT_EQ(text_at(t.host.screen, 11, 12, 55), std::string(55, '*'));
  EXPECT_EQ(text_at(t.host.screen, 16, 12, 55), std::string(55, '*'));
}

// The position in critical_answers decides the meaning, not the letter: in "QWER" the second
// letter, W, is Retry and the fourth, R, is Fail. Thus r, which means Retry by default, answers
// Fail here.
TEST(CriticalError, AnswerLettersComeFromTheNationalSettings) {
  FaultTestHost t;
  t.runtime.faults.critical_answers = "QWER";
  t.script_key_codes({'A', 'w'});
  EXPECT_EQ(critical_printer_error(t.runtime), CriticalAnswer::kRetry);
  EXPECT_EQ(t.host.display.beeps, 1);  // A is no answer letter here
  t.script_key_codes({'r'});
  EXPECT_EQ(critical_printer_error(t.runtime), CriticalAnswer::kFail);
}

// DOS errors from 19 on are reduced by 19, so 21 gives 2 and 31 gives 12. Both 39, above the
// range, and 5, below it, end up at 12.
TEST(CriticalError, ErrorNumbersOfDosErrors) {
  EXPECT_EQ(critical_error_number(19), 0);
  EXPECT_EQ(critical_error_number(21), 2);
  EXPECT_EQ(critical_error_number(31), 12);
  EXPECT_EQ(critical_error_number(39), 12);
  EXPECT_EQ(critical_error_number(5), 12);
}

// With no key source and an empty keyboard, the window takes the abort path instead of waiting
// forever.
TEST(CriticalError, AKeyboardThatDeliversNothingAborts) {
  FaultTestHost t;
  t.use_platform_keyboard();
  EXPECT_THROW(critical_printer_error(t.runtime), ProgramEnd);
  EXPECT_EQ(t.runtime.error_code, kErrorCriticalAbort);
}

}  // namespace
}  // namespace qvx

// The national table: every language-dependent text and table of the runtime in one block of 1,359
// bytes. The English values are compiled in; "OPTIONS.CTL" can replace the block as a whole, and
// only then do string comparisons map bytes through its collating sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qvx {

inline constexpr std::size_t kNationalTableSize = 1359;

// Single texts of the table (month names, critical-error texts and answers have their own accessors).
enum class NationalText {
  kAction,          // "Action:"
  kDuring,          // " during "
  kRead,            // "read"
  kWrite,           // "write"
  kErrorOnDisk,     // "Error on disk "
  kErrorOn,         // "Error on "
  kNoHelp,          // "No help is available"
  kHelpNotFound,    // "Help file cannot be found"
  kNoHelpForTopic,  // "No help for this topic can be found"
  kAm,              // "AM"
  kPm,              // "PM"
};

// The nine descriptions of the critical-error window, in table order.
enum class CriticalErrorText {
  kGeneralFailure,
  kPrinterOffLine,
  kFileAllocationTable,
  kMemoryImageCorrupt,
  kWriteProtected,
  kDeviceNotReady,
  kCrcDataError,
  kSectorNotFound,
  kPrinterOutOfPaper,
};

// The answers of the critical-error window.
enum class CriticalAnswer { kAbort, kRetry, kIgnore, kFail };

class NationalTable {
 public:
  // The compiled-in English table, alternate collating sequence off.
  NationalTable();

  // The whole block as it would stand in "OPTIONS.CTL" after the header.
  const std::array<std::uint8_t, kNationalTableSize>& bytes() const { return bytes_; }
  // Replaces the whole block and switches the alternate collating sequence on.
  void replace(std::span<const std::uint8_t, kNationalTableSize> bytes);

  // True once a table was loaded from the options file: strings then compare by sort weight.
  bool alternate_collation() const { return alternate_collation_; }
  // The sort weight of a byte (the identity in the compiled-in table).
  std::uint8_t collation_weight(std::uint8_t byte) const { return bytes_[byte]; }

  // The upper-case letters and the lower-case letters that correspond to them, position by position.
  std::string_view upper_case_letters() const;
  std::string_view lower_case_letters() const;
  // The upper-case form of a listed lower-case letter; any other byte unchanged.
  std::uint8_t to_upper(std::uint8_t byte) const;
  // The lower-case form of a listed upper-case letter; any other byte unchanged.
  std::uint8_t to_lower(std::uint8_t byte) const;

  // "JAN" ... "DEC". REQUIRES: 1 <= month <= 12.
  std::string_view month_abbreviation(int month) const;
  // "January" ... "December". REQUIRES: 1 <= month <= 12.
  std::string_view month_name(int month) const;

  std::string_view text(NationalText which) const;
  std::string_view critical_error_description(CriticalErrorText which) const;
  // The line of the critical-error window that offers `answer`, for example "(R)etry  - After correcting error".
  std::string_view critical_answer_line(CriticalAnswer answer) const;
  // The key letter of `answer` ('A', 'R', 'I', 'F' in the compiled-in table).
  std::uint8_t answer_letter(CriticalAnswer answer) const;

 private:
  // The text of a zero-terminated field; a field without a zero ends at its width.
  std::string_view field(std::size_t offset, std::size_t width) const;

  std::array<std::uint8_t, kNationalTableSize> bytes_;
  bool alternate_collation_ = false;
};

// The options file's name; it is looked for in the current directory.
inline constexpr const char* kOptionsFileName = "OPTIONS.CTL";

// Reads the options file at `path` and replaces the table when the file holds the right header and
// a whole table; a missing, short or malformed file changes nothing. Answers whether it replaced.
bool load_national_table(NationalTable& table, const std::string& path = kOptionsFileName);

}  // namespace qvx

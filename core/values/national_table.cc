// The national table, 1,359 bytes; every text field is zero-terminated inside its width:
//
//   offset  size     content
//      0    256      collating sequence: byte value -> sort weight
//    256     51      upper-case letters, zero-filled
//    307     51      the corresponding lower-case letters, zero-filled
//    358    12 x 4   month abbreviations
//    406    12 x 13  month names
//    562      8      "Action:"
//    570     13      " during "
//    583     11      "read"
//    594     11      "write"
//    605     26      "Error on disk "
//    631     41      "Error on "
//    672     9 x 50  critical-error descriptions
//   1122     4 x 36  answer lines: abort, ignore, retry, fail
//   1266      4      answer letters: abort, retry, ignore, fail (no terminator)
//   1270     21      "No help is available"
//   1291     26      "Help file cannot be found"
//   1317     36      "No help for this topic can be found"
//   1353      3      "AM"
//   1356      3      "PM"
//
// "OPTIONS.CTL": bytes 0-1 the word 0xA786, bytes 2-3 the word 0, then the 1,359-byte table.
#include "core/values/national_table.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_file.h"

namespace qvx {
namespace {

// These offsets are the layout of the options file as well, so they cannot move without making
// existing files unreadable. The collating sequence has to stay at 0: collation_weight indexes the
// block directly and month_names takes its first 256 bytes.
constexpr std::size_t kCollatingOffset = 0;
constexpr std::size_t kUpperOffset = 256;
constexpr std::size_t kLowerOffset = 307;
constexpr std::size_t kLetterWidth = 51;
constexpr std::size_t kMonthAbbreviationOffset = 358;
constexpr std::size_t kMonthAbbreviationWidth = 4;
constexpr std::size_t kMonthNameOffset = 406;
constexpr std::size_t kMonthNameWidth = 13;
constexpr std::size_t kCriticalTextOffset = 672;
constexpr std::size_t kCriticalTextWidth = 50;
constexpr std::size_t kAnswerLineOffset = 1122;
constexpr std::size_t kAnswerLineWidth = 36;
constexpr std::size_t kAnswerLetterOffset = 1266;

// The place of one text in the block; the width includes the terminating zero.
struct TextField {
  std::size_t offset;
  std::size_t width;
};

// Offsets and widths of the single texts, in the order of NationalText.
constexpr TextField kTextFields[] = {
    {562, 8}, {570, 13}, {583, 11}, {594, 11}, {605, 26}, {631, 41},
    {1270, 21}, {1291, 26}, {1317, 36}, {1353, 3}, {1356, 3},
};

// Paired by index with kTextFields, so both arrays and NationalText must keep the same order.
constexpr const char* kDefaultTexts[] = {
    "Action:", " during ", "read", "write", "Error on disk ", "Error on ",
    "No help is available", "Help file cannot be found", "No help for this topic can be found", "AM", "PM",
};

constexpr const char* kMonthAbbreviations[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// In the order of CriticalErrorText, whose values serve as the index into this block.
constexpr const char* kCriticalTexts[] = {
    "General failure", "Printer off-line", "File allocation table", "Memory image corrupt",
    "Write to write protected disk", "Device not ready", "CRC data error", "Sector not found",
    "Printer out of paper",
};
// In block order, which differs from CriticalAnswer: ignore comes before retry here.
// answer_line_index translates.
constexpr const char* kAnswerLines[] = {
    "(A)bort  - End this program!",
    "(I)gnore - Error is not important",
    "(R)etry  - After correcting error",
    "(F)ail   - Return error to program",
};
// In the order of CriticalAnswer, so the letters need no translation.
constexpr const char kAnswerLetters[] = "ARIF";

// Stored low byte first: the file begins with 0x86, 0xA7.
constexpr std::uint16_t kOptionsFileSignature = 0xA786;
constexpr std::size_t kOptionsHeaderSize = 4;

// Writes no terminator itself: it leaves at least one byte of the field untouched and relies on
// the block having been zeroed. REQUIRES: width >= 1, since width - 1 would wrap at 0.
void put_text(std::array<std::uint8_t, kNationalTableSize>& bytes, std::size_t offset, std::size_t width,
              std::string_view text) {
  // "JAN" just fits its width of 4; a longer text would be cut.
  std::size_t length = std::min(text.size(), width - 1);
  std::memcpy(bytes.data() + offset, text.data(), length);
}

// The line of the answer-line block that offers each answer (the lines are not in letter order).
std::size_t answer_line_index(CriticalAnswer answer) {
  switch (answer) {
    case CriticalAnswer::kAbort: return 0;
    case CriticalAnswer::kIgnore: return 1;
    case CriticalAnswer::kRetry: return 2;
    case CriticalAnswer::kFail: return 3;
  }
  // Reached only by a value outside the enumerators, which gets the abort line.
  return 0;
}

}  // namespace

NationalTable::NationalTable() {
  // Has to come first, because the zeros left around each text are its terminator.
  bytes_.fill(0);
  // Each byte weighs its own value, so the default order is plain byte order.
  for (std::size_t i = 0; i < 256; ++i) bytes_[kCollatingOffset + i] = static_cast<std::uint8_t>(i);
  put_text(bytes_, kUpperOffset, kLetterWidth, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  put_text(bytes_, kLowerOffset, kLetterWidth, "abcdefghijklmnopqrstuvwxyz");
  for (std::size_t month = 0; month < 12; ++month) {
    put_text(bytes_, kMonthAbbreviationOffset + month * kMonthAbbreviationWidth, kMonthAbbreviationWidth,
             kMonthAbbreviations[month]);
    put_text(bytes_, kMonthNameOffset + month * kMonthNameWidth, kMonthNameWidth, kMonthNames[month]);
  }
  for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
    put_text(bytes_, kTextFields[i].offset, kTextFields[i].width, kDefaultTexts[i]);
  }
  for (std::size_t i = 0; i < std::size(kCriticalTexts); ++i) {
    put_text(bytes_, kCriticalTextOffset + i * kCriticalTextWidth, kCriticalTextWidth, kCriticalTexts[i]);
  }
  for (std::size_t i = 0; i < std::size(kAnswerLines); ++i) {
    put_text(bytes_, kAnswerLineOffset + i * kAnswerLineWidth, kAnswerLineWidth, kAnswerLines[i]);
  }
  // Exactly four bytes, without the literal's terminator: a fifth would land on offset 1270 and
  // wipe out the first letter of "No help is available".
  std::memcpy(bytes_.data() + kAnswerLetterOffset, kAnswerLetters, 4);
}

void NationalTable::replace(std::span<const std::uint8_t, kNationalTableSize> bytes) {
  // The bytes are taken over unchecked. Views handed out earlier still point into this block, so
  // they would show the new bytes with their old lengths.
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  // Set whatever the new weights are, even when they equal the default ones.
  alternate_collation_ = true;
}

std::string_view NationalTable::field(std::size_t offset, std::size_t width) const {
  const char* start = reinterpret_cast<const char*>(bytes_.data() + offset);
  // The search is bounded by the width, so a loaded field that lacks its zero does not run on into
  // the next one.
  const void* zero = std::memchr(start, 0, width);
  std::size_t length = zero ? static_cast<const char*>(zero) - start : width;
  return std::string_view(start, length);
}

std::string_view NationalTable::upper_case_letters() const { return field(kUpperOffset, kLetterWidth); }

std::string_view NationalTable::lower_case_letters() const { return field(kLowerOffset, kLetterWidth); }

std::uint8_t NationalTable::to_upper(std::uint8_t byte) const {
  std::string_view lower = lower_case_letters();
  std::string_view upper = upper_case_letters();
  std::size_t position = lower.find(static_cast<char>(byte));
  // A loaded table can list more lower-case than upper-case letters; a letter without a partner
  // stays as it is. A zero byte is not found either, since the views end before the first zero.
  if (position == std::string_view::npos || position >= upper.size()) return byte;
  return static_cast<std::uint8_t>(upper[position]);
}

std::uint8_t NationalTable::to_lower(std::uint8_t byte) const {
  std::string_view lower = lower_case_letters();
  std::string_view upper = upper_case_letters();
  std::size_t position = upper.find(static_cast<char>(byte));
  // The same guard the other way round, for an upper-case letter beyond the end of the lower-case
  // list.
  if (position == std::string_view::npos || position >= lower.size()) return byte;
  return static_cast<std::uint8_t>(lower[position]);
}

std::string_view NationalTable::month_abbreviation(int month) const {
  // March is 358 + 2 * 4 = 366.
  return field(kMonthAbbreviationOffset + (month - 1) * kMonthAbbreviationWidth, kMonthAbbreviationWidth);
}

std::string_view NationalTable::month_name(int month) const {
  // December is 406 + 11 * 13 = 549 and ends at 562, where the single texts begin.
  return field(kMonthNameOffset + (month - 1) * kMonthNameWidth, kMonthNameWidth);
}

std::string_view NationalTable::text(NationalText which) const {
  // The enumerator's value is the index, so a new one needs an entry at the same position in
  // kTextFields.
  const TextField& place = kTextFields[static_cast<std::size_t>(which)];
  return field(place.offset, place.width);
}

std::string_view NationalTable::critical_error_description(CriticalErrorText which) const {
  // kDeviceNotReady has the value 5, so its text is at 672 + 5 * 50 = 922.
  return field(kCriticalTextOffset + static_cast<std::size_t>(which) * kCriticalTextWidth, kCriticalTextWidth);
}

std::string_view NationalTable::critical_answer_line(CriticalAnswer answer) const {
  // kRetry has the value 1 but its line is number 2, at 1122 + 2 * 36 = 1194.
  return field(kAnswerLineOffset + answer_line_index(answer) * kAnswerLineWidth, kAnswerLineWidth);
}

std::uint8_t NationalTable::answer_letter(CriticalAnswer answer) const {
  // Indexed by the enumerator directly, unlike the lines: kRetry reads offset 1267.
  return bytes_[kAnswerLetterOffset + static_cast<std::size_t>(answer)];
}

// The file is read into a buffer first: a file that ends inside the table must not leave the month
// names and messages half replaced.
bool load_national_table(NationalTable& table, const std::string& path) {
  platform::DosFile file;
  if (!platform::DosFile::open(path, platform::AccessMode::kRead, platform::ShareMode::kCompatibility, file)) {
    return false;
  }
  std::uint8_t header[kOptionsHeaderSize];
  std::size_t done = 0;
  // The byte count is tested along with the result, so a file shorter than the header is turned
  // down here.
  if (!file.read_at(0, header, sizeof header, done) || done != sizeof header) return false;
  std::uint16_t signature = static_cast<std::uint16_t>(header[0] | header[1] << 8);
  std::uint16_t second_word = static_cast<std::uint16_t>(header[2] | header[3] << 8);
  if (signature != kOptionsFileSignature || second_word != 0) return false;
  std::array<std::uint8_t, kNationalTableSize> buffer;
  if (!file.read_at(kOptionsHeaderSize, buffer.data(), buffer.size(), done) || done != buffer.size()) {
    return false;
  }
  // The first point at which the table changes; the returns above leave it as it was. Whatever
  // follows byte 1363 of the file (4 + 1359) is not looked at.
  table.replace(buffer);
  return true;
}

}  // namespace qvx

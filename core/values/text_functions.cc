/*
 * Builds new strings from views of the caller's text, turning out-of-range positions and lengths
 * into blanks or shorter results instead of errors. The functions keep no state; today reads the
 * clock it is given.
 */
#include "core/values/text_functions.h"

#include <algorithm>

#include "core/values/date_value.h"

namespace qvx {

std::string text_sub(std::string_view text, long start, long length) {
  length = std::max(length, 0L);
  const long size = static_cast<long>(text.size());
  // For "ABCDE", start 2 gives index 1 and start -2 gives 5 - 2 = 3, the "D".
  const long first = start > 0 ? start - 1 : size + start;  // index from 0
  std::string part;
  if (start != 0 && first >= 0 && first < size) {
    part = std::string(text.substr(static_cast<size_t>(first), static_cast<size_t>(std::min(length, size - first))));
  }
  // The part is never longer than length here, so resize only adds blanks.
  if (length <= kMaxPaddedLength) part.resize(static_cast<size_t>(length), ' ');
  return part;
}

std::string text_clip(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string text_center(std::string_view text, long width) {
  const size_t field = static_cast<size_t>(std::clamp(width, 0L, kMaxPaddedLength));
  text = text.substr(0, std::min(field, text.size()));
  const size_t begin = text.find_first_not_of(' ');
  std::string centred(field, ' ');
  if (begin == std::string_view::npos) return centred;
  const std::string_view body = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
  // Three characters in a field of 10 get (7 + 1) / 2 = 4 blanks before them and 3 after.
  const size_t margin = (field - body.size() + 1) / 2;
  centred.replace(margin, body.size(), body);
  return centred;
}

std::string text_center(std::string_view text) { return text_center(text, static_cast<long>(text.size())); }

std::string text_chr(long code) { return std::string(1, static_cast<char>(static_cast<unsigned char>(code & 0xFF))); }

long today(platform::Clock& clock) { return date_from_clock(clock.now()); }

}  // namespace qvx

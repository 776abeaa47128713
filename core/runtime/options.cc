#include "core/runtime/options.h"

#include <cctype>

namespace qvx {
namespace {

// How an option's slot reads: by its first character.
enum class Answer { kEmpty, kBlank, kYes, kNo, kOther };

Answer answer_of(const std::string& slot) {
  if (slot.empty()) return Answer::kEmpty;
  switch (slot[0]) {
    case ' ': return Answer::kBlank;
    case 'Y':
    case 'y': return Answer::kYes;
    case 'N':
    case 'n': return Answer::kNo;
    default: return Answer::kOther;
  }
}

// V: the text as a decimal number of minutes (a text that is no number reads as 0); 0 to 60
// minutes in ticks, a negative number or more than 60 (also beyond 16 bits) the longest delay.
std::uint16_t blank_ticks_of(const std::string& slot) {
  if (slot.empty()) return kDefaultBlankTicks;
  std::size_t position = 0;
  while (position < slot.size() && std::isspace(static_cast<unsigned char>(slot[position]))) ++position;
  bool negative = false;
  if (position < slot.size() && (slot[position] == '-' || slot[position] == '+')) {
    negative = slot[position] == '-';
    ++position;
  }
  unsigned long minutes = 0;
  bool any_digit = false;
  for (; position < slot.size() && std::isdigit(static_cast<unsigned char>(slot[position])); ++position) {
    any_digit = true;
    if (minutes <= 60) minutes = minutes * 10 + (slot[position] - '0');
  }
  if (!any_digit) return 0;
  if (negative && minutes != 0) return kLongestBlankTicks;
  if (minutes > 60) return kLongestBlankTicks;
  return static_cast<std::uint16_t>(minutes * kTicksPerMinute);
}

// For options whose slot switches on with "Y" and off with a blank or "N"; anything else (or
// nothing) keeps `current`.
bool yes_on_blank_or_no_off(Answer answer, bool current) {
  if (answer == Answer::kYes) return true;
  if (answer == Answer::kBlank || answer == Answer::kNo) return false;
  return current;
}

// For options that a blank or "Y" switches on; anything else leaves them off.
bool blank_or_yes(Answer answer) { return answer == Answer::kBlank || answer == Answer::kYes; }

}  // namespace

RuntimeOptions apply_options(const OptionSlots& slots, const Environment& environment) {
  RuntimeOptions options;
  options.blank_ticks = blank_ticks_of(slots['V']);
  options.tones = yes_on_blank_or_no_off(answer_of(slots['B']), options.tones);
  options.extended_keyboard = blank_or_yes(answer_of(slots['E']));
  if (environment.get("NOLOCKS")) options.numlock_handling = false;
  options.numlock_handling = yes_on_blank_or_no_off(answer_of(slots['L']), options.numlock_handling);
  Answer pause = answer_of(slots['S']);
  options.report_pause = !(pause == Answer::kBlank || pause == Answer::kNo);
  options.floating_point_fatal = blank_or_yes(answer_of(slots['M']));
  options.stop_screen_off = blank_or_yes(answer_of(slots['C']));
  std::optional<std::string> video = environment.get("QVXVID");
  bool video_says_no_wait = video && !video->empty() && ((*video)[0] == 'Y' || (*video)[0] == 'y');
  options.no_retrace_wait = blank_or_yes(answer_of(slots['F'])) || video_says_no_wait;
  return options;
}

}  // namespace qvx

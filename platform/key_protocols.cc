/*
 * Builds the strings that switch the terminal's key modes on and off, and reads its answer to the
 * kitty flags query. The builders only join text and write nothing. Set-up and tear-down must be
 * given the same flags, since a push without its pop leaves an entry on the terminal's stack.
 */
#include "platform/key_protocols.h"

namespace qvx::platform {

std::string kitty_flags_push(int flags) { return "\x1b[>" + std::to_string(flags) + "u"; }

std::string key_protocols_setup(int kitty_flags) {
  std::string setup;
  setup += kCursorKeysApplication;
  setup += kKeypadApplication;
  setup += kMetaSendsEscapeOn;
  setup += kModifyOtherKeysOn;
  if (kitty_flags != 0) setup += kitty_flags_push(kitty_flags);
  setup += kBracketedPasteOn;
  return setup;
}

std::string key_protocols_teardown(int kitty_flags) {
  std::string teardown;
  teardown += kBracketedPasteOff;
  if (kitty_flags != 0) teardown += kKittyFlagsPop;
  teardown += kModifyOtherKeysOff;
  teardown += kMetaSendsEscapeOff;
  teardown += kKeypadNumeric;
  teardown += kCursorKeysNormal;
  return teardown;
}

std::optional<int> parse_kitty_flags_reply(std::string_view reply) {
  constexpr std::string_view kStart = "\x1b[?";
  constexpr int kMaxFlags = 0xFFFF;
  if (reply.substr(0, kStart.size()) != kStart) return std::nullopt;
  int flags = 0;
  std::size_t at = kStart.size();
  for (; at < reply.size() && reply[at] >= '0' && reply[at] <= '9'; ++at) {
    flags = flags * 10 + (reply[at] - '0');
    // Tested after each digit, so a long run of digits is refused before the int can overflow:
    // 65535 passes, 65536 does not.
    if (flags > kMaxFlags) return std::nullopt;
  }
  if (at == kStart.size() || at == reply.size() || reply[at] != 'u') return std::nullopt;
  return flags;
}

}  // namespace qvx::platform

// The terminal modes the keyboard decoder's dialects need, as the strings that switch them on and
// off, and the reading of the terminal's answer to the kitty flags query. The terminal session
// writes the set-up string after entering raw mode and the tear-down string on every way out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvx::platform {

// Cursor keys in application mode (DECCKM): arrows as SS3 A-D.
inline constexpr std::string_view kCursorKeysApplication = "\x1b[?1h";
inline constexpr std::string_view kCursorKeysNormal = "\x1b[?1l";
// Keypad in application mode (DECKPAM): keypad keys as SS3 sequences, keypad Enter as SS3 M.
inline constexpr std::string_view kKeypadApplication = "\x1b=";
inline constexpr std::string_view kKeypadNumeric = "\x1b>";
// xterm's metaSendsEscape: Alt-x as ESC x rather than a UTF-8 character with the eighth bit.
inline constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036h";
inline constexpr std::string_view kMetaSendsEscapeOff = "\x1b[?1036l";
// xterm's modifyOtherKeys level 1 (also asks tmux for its extended keys): Ctrl-Enter, Shift-Enter
// and the like as CSI 27;m;c~ (or CSI c;m u); Ctrl-letters stay control bytes.
inline constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;1m";
inline constexpr std::string_view kModifyOtherKeysOff = "\x1b[>4m";
// Bracketed paste: pasted text comes between CSI 200~ and CSI 201~ and is typed, never obeyed.
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
// The kitty keyboard protocol: push flags, pop them, and ask which are in force (the answer is
// CSI ? flags u). Asking for the primary device attributes right after it (CSI c) bounds the wait:
// a terminal that answers that but not the flags query does not speak the protocol.
inline constexpr std::string_view kKittyFlagsPop = "\x1b[<u";
inline constexpr std::string_view kKittyFlagsQuery = "\x1b[?u";
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

// Flags of the kitty keyboard protocol.
enum KittyFlags : int {
  kKittyDisambiguate = 1,      // keys that legacy encodings confuse get CSI u forms
  kKittyReportEvents = 2,      // key repeat and release events (not wanted)
  kKittyAlternateKeys = 4,     // the shifted key beside the unshifted one
  kKittyAllKeysAsEscapes = 8,  // every key as CSI u: keeps keypad * - + and Enter apart
  kKittyAssociatedText = 16,   // the text a key types
};

// The flags the program asks for: every key as an escape code, so that the keypad keys are
// distinct, with the shifted key and the typed text so that text entry keeps working.
inline constexpr int kKittyWantedFlags =
    kKittyDisambiguate | kKittyAlternateKeys | kKittyAllKeysAsEscapes | kKittyAssociatedText;

// The string that pushes kitty `flags` onto the terminal's stack (CSI > flags u).
std::string kitty_flags_push(int flags);

// Everything to write at start: cursor and keypad application modes, metaSendsEscape,
// modifyOtherKeys 1, kitty flags `kitty_flags` pushed (none when 0), bracketed paste.
std::string key_protocols_setup(int kitty_flags = kKittyWantedFlags);

// The reverse of key_protocols_setup, in reverse order (to write on every way out).
std::string key_protocols_teardown(int kitty_flags = kKittyWantedFlags);

// The flags of a kitty flags query answer (CSI ? flags u) that `reply` starts with; nothing when
// it does not start with such an answer.
std::optional<int> parse_kitty_flags_reply(std::string_view reply);

}  // namespace qvx::platform

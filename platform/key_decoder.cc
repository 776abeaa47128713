// The keyboard decoder. Bytes collect in a buffer; each step decodes the front of it into one key
// (or event) or finds that it is the start of a sequence whose rest has not arrived yet.
//
// Sequences understood (CSI = ESC [, SS3 = ESC O; m is a modifier parameter, 1 + the sum of
// Shift 1, Alt 2, Ctrl 4, Meta 32; ';' separates parameters and ':' their sub-parameters):
//   CSI [m;]1 A B C D H F E   cursor keys, Home, End, keypad centre   (also SS3 [m] A ...)
//   CSI n[;m] ~               1/7 Home, 2 Ins, 3 Del, 4/8 End, 5 PgUp, 6 PgDn, 11-15 F1-F5,
//                             17-21 F6-F10, 23 F11, 24 F12, 25-34 the console's Shift-F3..F10
//   CSI 1;m P Q R S           F1-F4 with modifiers (SS3 P-S without; the console's keypad there)
//   CSI Z                     Shift-Tab
//   CSI [ A-E                 the console's F1-F5
//   CSI 27;m;c ~              modifyOtherKeys: the key whose code is c
//   CSI c[:s][;m[:e][;text] u the kitty protocol (and formatOtherKeys, tmux): c the code of the
//                             unshifted key, s its shifted code, e the event (3 = release),
//                             text the characters it types
//   SS3 [m] j k l m n o p-y M keypad * + , - . / 0-9 Enter
//   CSI 200~ ... CSI 201~     bracketed paste
//   CSI ? flags u, CSI ? ... c the terminal's answers to the kitty and device attributes queries
//   ESC key                   Alt + key
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

namespace qvx::platform {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kMaxSequence = 64;    // longer sequences are garbage: dropped whole
constexpr int kParameterLimit = 0x7FFFFFF;  // parameter values saturate here
constexpr std::string_view kPasteEndMark = "\x1b[201~";

// The parameters of a CSI sequence: parameters separated by ';', each a list of sub-parameters
// separated by ':'. An empty field is -1.
struct Parameters {
  std::vector<std::vector<int>> fields;

  int at(std::size_t field, std::size_t sub = 0, int absent = -1) const {
    if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) return absent;
    return fields[field][sub];
  }
};

Parameters parse_parameters(std::string_view text) {
  Parameters parameters;
  parameters.fields.emplace_back();
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = std::min(std::max(value, 0) * 10 + (c - '0'), kParameterLimit);
    } else if (c == ':' || c == ';') {
      parameters.fields.back().push_back(value);
      value = -1;
      if (c == ';') parameters.fields.emplace_back();
    }
  }
  parameters.fields.back().push_back(value);
  return parameters;
}

// The TermModifier bits of a modifier parameter (absent or 1: none). Super and Hyper have no PC key
// and are ignored; Meta counts as Alt.
std::uint8_t modifiers_of(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  std::uint8_t mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 32)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

constexpr int kCapsLockBit = 64;

TermKey key_of(PcKey key, char32_t ch = 0, std::uint8_t mods = 0) { return TermKey{key, ch, mods}; }

// The keys of CSI n ~.
std::optional<TermKey> tilde_key(int number) {
  switch (number) {
    case 1: case 7: return key_of(PcKey::kHome);
    case 2: return key_of(PcKey::kInsert);
    case 3: return key_of(PcKey::kDelete);
    case 4: case 8: return key_of(PcKey::kEnd);
    case 5: return key_of(PcKey::kPageUp);
    case 6: return key_of(PcKey::kPageDown);
    case 11: case 12: case 13: case 14: case 15: return key_of(PcKey::kFunction, number - 10);
    case 17: case 18: case 19: case 20: case 21: return key_of(PcKey::kFunction, number - 11);
    case 23: case 24: return key_of(PcKey::kFunction, number - 12);
    // The console sends its F13-F20 for Shift-F3 to Shift-F10.
    case 25: case 26: return key_of(PcKey::kFunction, number - 22, kModShift);
    case 28: case 29: return key_of(PcKey::kFunction, number - 23, kModShift);
    case 31: case 32: case 33: case 34: return key_of(PcKey::kFunction, number - 24, kModShift);
    default: return std::nullopt;
  }
}

// The keys named by a final letter, after CSI (xterm, VTE, kitty) or SS3 (the cursor key and
// application keypad modes).
std::optional<TermKey> letter_key(char final, bool linux_console, bool after_ss3) {
  switch (final) {
    case 'A': return key_of(PcKey::kUp);
    case 'B': return key_of(PcKey::kDown);
    case 'C': return key_of(PcKey::kRight);
    case 'D': return key_of(PcKey::kLeft);
    case 'H': return key_of(PcKey::kHome);
    case 'F': return key_of(PcKey::kEnd);
    case 'E': return key_of(PcKey::kKeypadCursor, '5');
    case 'Z': return key_of(PcKey::kTab, 0, kModShift);
    default: break;
  }
  if (after_ss3 && linux_console) {
    switch (final) {
      case 'Q': return key_of(PcKey::kKeypadSlash);
      case 'R': return key_of(PcKey::kKeypadStar);
      case 'S': return key_of(PcKey::kKeypadMinus);
      case 'l': return key_of(PcKey::kKeypadPlus);
      default: break;
    }
  }
  if (final >= 'P' && final <= 'S') {
    if (after_ss3 && linux_console) return std::nullopt;  // the console's Num Lock key
    return key_of(PcKey::kFunction, final - 'P' + 1);
  }
  if (!after_ss3) return std::nullopt;
  switch (final) {
    case 'M': return key_of(PcKey::kKeypadEnter);
    case 'j': return key_of(PcKey::kKeypadStar);
    case 'k': return key_of(PcKey::kKeypadPlus);
    case 'l': return key_of(PcKey::kKeypadDigit, ',');
    case 'm': return key_of(PcKey::kKeypadMinus);
    case 'n': return key_of(PcKey::kKeypadDigit, '.');
    case 'o': return key_of(PcKey::kKeypadSlash);
    case 'X': return key_of(PcKey::kChar, '=');
    default: break;
  }
  if (final >= 'p' && final <= 'y') return key_of(PcKey::kKeypadDigit, static_cast<char32_t>('0' + final - 'p'));
  return std::nullopt;
}

// The kitty protocol's codes for keys without a character (Unicode private use area).
std::optional<TermKey> kitty_functional_key(int code) {
  constexpr int kKeypad0 = 57399, kKeypadDecimal = 57409, kKeypadBegin = 57427;
  if (code >= kKeypad0 && code < kKeypad0 + 10) return key_of(PcKey::kKeypadDigit, static_cast<char32_t>('0' + code - kKeypad0));
  // Keypad decimal to keypad begin, in the protocol's order.
  constexpr std::array<TermKey, 19> kKeypad = {{
      {PcKey::kKeypadDigit, '.', 0}, {PcKey::kKeypadSlash, 0, 0},  {PcKey::kKeypadStar, 0, 0},
      {PcKey::kKeypadMinus, 0, 0},   {PcKey::kKeypadPlus, 0, 0},   {PcKey::kKeypadEnter, 0, 0},
      {PcKey::kChar, '=', 0},        {PcKey::kKeypadDigit, ',', 0}, {PcKey::kKeypadCursor, '4', 0},
      {PcKey::kKeypadCursor, '6', 0}, {PcKey::kKeypadCursor, '8', 0}, {PcKey::kKeypadCursor, '2', 0},
      {PcKey::kKeypadCursor, '9', 0}, {PcKey::kKeypadCursor, '3', 0}, {PcKey::kKeypadCursor, '7', 0},
      {PcKey::kKeypadCursor, '1', 0}, {PcKey::kKeypadCursor, '0', 0}, {PcKey::kKeypadCursor, '.', 0},
      {PcKey::kKeypadCursor, '5', 0},
  }};
  if (code >= kKeypadDecimal && code <= kKeypadBegin) return kKeypad[static_cast<std::size_t>(code - kKeypadDecimal)];
  if (code == 57361) return key_of(PcKey::kPrintScreen);
  if (code == 57362) return key_of(PcKey::kPause);
  return std::nullopt;  // lock keys, F13 and up, media keys, modifier keys pressed alone
}

bool is_private_use(int code) { return code >= 0xE000 && code <= 0xF8FF; }

// The key whose code a modifyOtherKeys or kitty sequence gives; `shifted` and `text` are the
// shifted key and the typed text where the terminal reports them (-1, empty: not reported).
std::optional<TermKey> coded_key(int code, int shifted, const std::vector<int>& text, int modifier) {
  const std::uint8_t mods = modifiers_of(modifier);
  switch (code) {
    case 9: return key_of(PcKey::kTab, 0, mods);
    case 13: return key_of(PcKey::kEnter, 0, mods);
    case 27: return key_of(PcKey::kEsc, 0, mods);
    case 8: case 127: return key_of(PcKey::kBackspace, 0, mods);
    default: break;
  }
  if (is_private_use(code)) {
    std::optional<TermKey> key = kitty_functional_key(code);
    if (key) key->mods |= mods;
    return key;
  }
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    return std::nullopt;
  }
  auto ch = static_cast<char32_t>(code);
  const bool plain_text = (mods & (kModCtrl | kModAlt)) == 0;
  if (plain_text && !text.empty() && text.front() >= 0x20 && text.front() <= 0x10FFFF && !is_private_use(text.front())) {
    ch = static_cast<char32_t>(text.front());
  } else if ((mods & kModShift) && shifted >= 0x20 && shifted <= 0x10FFFF) {
    ch = static_cast<char32_t>(shifted);
  } else if (modifier > 0 && ((modifier - 1) & kCapsLockBit) && ch >= 'a' && ch <= 'z' && !(mods & kModShift)) {
    ch = ch - 'a' + 'A';
  }
  return key_of(PcKey::kChar, ch, mods);
}

// The key of a C0 control byte or DEL typed alone.
std::optional<TermKey> control_key(unsigned char byte) {
  switch (byte) {
    case '\t': return key_of(PcKey::kTab);
    case '\r': return key_of(PcKey::kEnter);
    case 0x1B: return key_of(PcKey::kEsc);
    case 0x1C: return key_of(PcKey::kChar, '\\', kModCtrl);
    case 0x1D: return key_of(PcKey::kChar, ']', kModCtrl);
    case 0x7F: return key_of(PcKey::kBackspace);
    default: break;
  }
  if (byte >= 0x01 && byte <= 0x1A) return key_of(PcKey::kChar, static_cast<char32_t>('a' + byte - 1), kModCtrl);
  return std::nullopt;
}

// One UTF-8 character at the front of `input`: its length and value; length 0 when more bytes
// are needed, value -1 when the bytes taken are not a character.
struct Utf8Char {
  std::size_t length;
  long value;
};

Utf8Char decode_utf8(std::string_view input) {
  const auto lead = static_cast<unsigned char>(input[0]);
  std::size_t length = 0;
  long value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, -1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= input.size()) return {0, -1};
    const auto byte = static_cast<unsigned char>(input[i]);
    const bool fits = i == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
    if (!fits) return {i, -1};
    value = value << 6 | (byte & 0x3F);
  }
  return {length, value};
}

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  std::vector<KeyEvent> events;
  const std::optional<std::int64_t> wait = pending_timeout(now_ms);
  if (wait && *wait == 0) {
    std::vector<KeyEvent> settled = timeout();
    events.swap(settled);
  }
  if (bytes.empty()) return events;
  pending_.append(bytes);
  last_byte_ms_ = now_ms;
  run(false, events);
  return events;
}

std::optional<std::int64_t> KeyDecoder::pending_timeout(std::int64_t now_ms) const {
  if (pending_.empty() && !in_paste_ && !discarding_) return std::nullopt;
  return std::max<std::int64_t>(0, last_byte_ms_ + options_.esc_timeout_ms - now_ms);
}

std::vector<KeyEvent> KeyDecoder::timeout() {
  std::vector<KeyEvent> events;
  run(true, events);
  in_paste_ = false;
  discarding_ = false;
  return events;
}

void KeyDecoder::run(bool settle, std::vector<KeyEvent>& events) {
  std::size_t done = 0;
  const std::string_view buffer = pending_;
  while (done < buffer.size()) {
    const Step step = decode_front(buffer.substr(done), settle);
    if (step.need_more) break;
    deliver(step, buffer.substr(done, step.length), events);
    done += step.length;
  }
  pending_.erase(0, done);
}

KeyDecoder::Step KeyDecoder::decode_front(std::string_view input, bool settle) const {
  if (discarding_) return decode_discarded(input);
  if (in_paste_) return decode_paste(input, settle);
  const auto byte = static_cast<unsigned char>(input[0]);
  Step step;
  step.length = 1;
  if (byte == kEsc) return decode_escape(input, settle, true);
  if (byte == 0x03) {
    step.event = KeyEvent{KeyEventKind::kBreak, {}, 0};
  } else if (byte == 0x08 && options_.erase_is_ctrl_h) {
    step.key = key_of(PcKey::kBackspace);
  } else if (const FallbackBinding* binding = find_binding(input.substr(0, 1))) {
    if (binding->action == BindingAction::kPrefix) step.prefix = binding;
    else step.key = binding->key;
  } else if (byte < 0x20 || byte == 0x7F) {
    step.key = control_key(byte);
  } else if (byte < 0x80) {
    step.key = key_of(PcKey::kChar, byte);
  } else {
    const Utf8Char ch = decode_utf8(input);
    if (ch.length == 0 && !settle) return Step{.need_more = true};
    step.length = ch.length == 0 ? input.size() : ch.length;
    if (ch.value >= 0) step.key = key_of(PcKey::kChar, static_cast<char32_t>(ch.value));
  }
  return step;
}

KeyDecoder::Step KeyDecoder::decode_escape(std::string_view input, bool settle, bool allow_nested) const {
  if (input.size() == 1) {
    if (!settle) return Step{.need_more = true};
    return Step{.length = 1, .key = key_of(PcKey::kEsc)};
  }
  if (input[1] == '[') return decode_csi(input, settle);
  if (input[1] == 'O') return decode_ss3(input, settle);
  if (const FallbackBinding* binding = find_binding(input.substr(0, 2));
      binding && binding->action == BindingAction::kKey) {
    return Step{.length = 2, .key = binding->key};
  }
  // Esc before a key is Alt with that key; ESC ESC before a sequence is Alt with its key.
  if (input[1] == kEsc && !allow_nested) return Step{.length = 1, .key = key_of(PcKey::kEsc)};
  Step inner = input[1] == kEsc ? decode_escape(input.substr(1), settle, false) : decode_front(input.substr(1), settle);
  if (inner.need_more) return inner;
  Step step{.length = inner.length + 1};
  if (inner.prefix) inner.key = inner.prefix->key;
  if (inner.event && inner.event->kind == KeyEventKind::kBreak) inner.key = key_of(PcKey::kChar, 'c', kModCtrl);
  if (inner.key) {
    step.key = inner.key;
    step.key->mods |= kModAlt;
  } else if (inner.mark != Step::Mark::kNone) {
    step.mark = inner.mark;
  }
  return step;
}

KeyDecoder::Step KeyDecoder::decode_csi(std::string_view input, bool settle) const {
  if (input.size() == 2) {
    if (!settle) return Step{.need_more = true};
    return Step{.length = 2, .key = key_of(PcKey::kChar, '[', kModAlt)};
  }
  if (input[2] == '[') {  // the console's F1-F5: CSI [ A to CSI [ E
    if (input.size() == 3) return settle ? Step{.length = 3} : Step{.need_more = true};
    if (input[3] >= 'A' && input[3] <= 'E') return Step{.length = 4, .key = key_of(PcKey::kFunction, input[3] - 'A' + 1)};
    return Step{.length = 3};
  }
  std::size_t end = 2;
  while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3F) ++end;
  const std::size_t parameters_end = end;
  if (end == input.size() || end >= kMaxSequence) {
    if (end >= kMaxSequence) return Step{.length = end, .mark = Step::Mark::kDiscardStart};
    return settle ? Step{.length = end} : Step{.need_more = true};
  }
  const char final = input[end];
  if (final < 0x40 || final > 0x7E) return Step{.length = end};  // broken off: drop what came
  Step step{.length = end + 1};
  std::string_view text = input.substr(2, parameters_end - 2);
  char marker = 0;
  if (!text.empty() && text[0] >= 0x3C) marker = text[0], text.remove_prefix(1);
  if (text.find_first_of(" !\"#$%&'()*+,-./<=>?") != std::string_view::npos) return step;
  const Parameters parameters = parse_parameters(text);
  if (marker == '?') {
    if (final == 'u') step.event = KeyEvent{KeyEventKind::kKittyFlags, {}, std::max(0, parameters.at(0))};
    if (final == 'c') step.event = KeyEvent{KeyEventKind::kDeviceAttributes, {}, 0};
    return step;
  }
  if (marker != 0) return step;
  const int first = parameters.at(0);
  const int modifier = parameters.at(1);
  const int event_type = parameters.at(1, 1, 1);
  if (event_type == 3) return step;  // a key release
  if (final == 'u') {
    const std::vector<int> typed = parameters.fields.size() > 2 ? parameters.fields[2] : std::vector<int>{};
    step.key = coded_key(first, parameters.at(0, 1), typed, modifier);
    return step;
  }
  if (final == '~') {
    if (first == 27) {
      step.key = coded_key(parameters.at(2), -1, {}, modifier);
    } else if (first == 200) {
      step.mark = Step::Mark::kPasteStart;
    } else {
      step.key = tilde_key(first);
    }
  } else if (final != 'R' || first == 1 || first < 0) {  // CSI row;col R would be a cursor report
    step.key = letter_key(final, options_.linux_console, false);
  }
  if (step.key) step.key->mods |= modifiers_of(modifier);
  return step;
}

KeyDecoder::Step KeyDecoder::decode_ss3(std::string_view input, bool settle) const {
  constexpr std::size_t kMaxDigits = 3;
  std::size_t end = 2;
  while (end < input.size() && end < 2 + kMaxDigits && input[end] >= '0' && input[end] <= '9') ++end;
  if (end == input.size()) {
    if (!settle) return Step{.need_more = true};
    if (end == 2) return Step{.length = 2, .key = key_of(PcKey::kChar, 'O', kModAlt)};
    return Step{.length = end};
  }
  const char final = input[end];
  if (final < 0x40 || final > 0x7E) {
    if (end == 2) return Step{.length = 2, .key = key_of(PcKey::kChar, 'O', kModAlt)};
    return Step{.length = end};
  }
  Step step{.length = end + 1, .key = letter_key(final, options_.linux_console, true)};
  if (step.key && end > 2) step.key->mods |= modifiers_of(parse_parameters(input.substr(2, end - 2)).at(0));
  return step;
}

KeyDecoder::Step KeyDecoder::decode_paste(std::string_view input, bool settle) const {
  const auto byte = static_cast<unsigned char>(input[0]);
  if (byte == kEsc) {
    const std::size_t compared = std::min(input.size(), kPasteEndMark.size());
    if (input.substr(0, compared) != kPasteEndMark.substr(0, compared)) return Step{.length = 1};
    if (compared == kPasteEndMark.size()) return Step{.length = compared, .mark = Step::Mark::kPasteEnd};
    return settle ? Step{.length = input.size()} : Step{.need_more = true};
  }
  // Pasted text is typed: line ends are Enter (CR LF once), tabs Tab, other controls dropped.
  if (byte == '\r' || (byte == '\n' && !paste_after_cr_)) return Step{.length = 1, .key = key_of(PcKey::kEnter)};
  if (byte == '\t') return Step{.length = 1, .key = key_of(PcKey::kTab)};
  if (byte < 0x20 || byte == 0x7F) return Step{.length = 1};
  if (byte < 0x80) return Step{.length = 1, .key = key_of(PcKey::kChar, byte)};
  const Utf8Char ch = decode_utf8(input);
  if (ch.length == 0) return settle ? Step{.length = input.size()} : Step{.need_more = true};
  Step step{.length = ch.length};
  if (ch.value >= 0) step.key = key_of(PcKey::kChar, static_cast<char32_t>(ch.value));
  return step;
}

KeyDecoder::Step KeyDecoder::decode_discarded(std::string_view input) const {
  std::size_t end = 0;
  while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3F) ++end;
  if (end == input.size()) return Step{.length = end};
  const bool final = input[end] >= 0x40 && input[end] <= 0x7E;
  return Step{.length = end + (final ? 1 : 0), .mark = Step::Mark::kDiscardEnd};
}

void KeyDecoder::deliver(const Step& step, std::string_view bytes, std::vector<KeyEvent>& events) {
  switch (step.mark) {
    case Step::Mark::kPasteStart: in_paste_ = true, paste_after_cr_ = false; return;
    case Step::Mark::kPasteEnd: in_paste_ = false; return;
    case Step::Mark::kDiscardStart: discarding_ = true; return;
    case Step::Mark::kDiscardEnd: discarding_ = false; return;
    case Step::Mark::kNone: break;
  }
  if (in_paste_) paste_after_cr_ = bytes == "\r";
  if (step.event) {
    if (step.event->kind == KeyEventKind::kBreak) prefixes_ = 0;
    events.push_back(*step.event);
  } else if (step.prefix) {
    deliver_prefix(*step.prefix, events);
  } else if (step.key) {
    deliver_key(*step.key, events);
  }
}

// A prefix key, however the terminal sent it: the byte, or Ctrl-6 / Ctrl-minus in a CSI form.
static const FallbackBinding* prefix_named_by(const TermKey& key) {
  if (key.key != PcKey::kChar || (key.mods & kModAlt) != 0) return nullptr;
  const std::optional<KeyStroke> stroke = bios_stroke(key);
  if (!stroke) return nullptr;
  for (const FallbackBinding& binding : fallback_bindings()) {
    if (binding.action == BindingAction::kPrefix && bios_stroke(binding.key)->key_word == stroke->key_word) return &binding;
  }
  return nullptr;
}

void KeyDecoder::deliver_prefix(const FallbackBinding& binding, std::vector<KeyEvent>& events) {
  const auto index = static_cast<std::size_t>(&binding - fallback_bindings().data());
  const std::uint32_t bit = 1u << index;
  if ((prefixes_ & bit) == 0) {
    prefixes_ |= bit;
    return;
  }
  prefixes_ &= ~bit;  // the prefix typed twice: the key itself, with the other prefixes
  emit(apply_prefixes(binding.key), events);
}

void KeyDecoder::deliver_key(TermKey key, std::vector<KeyEvent>& events) {
  if (const FallbackBinding* prefix = prefix_named_by(key)) {
    deliver_prefix(*prefix, events);
  } else {
    emit(apply_prefixes(key), events);
  }
}

TermKey KeyDecoder::apply_prefixes(TermKey key) {
  if (prefixes_ == 0) return key;
  const std::span<const FallbackBinding> bindings = fallback_bindings();
  const bool keypad_operator = key.key == PcKey::kChar && (key.ch == '*' || key.ch == '-' || key.ch == '+');
  if (keypad_operator) {
    key.key = key.ch == '*' ? PcKey::kKeypadStar : key.ch == '-' ? PcKey::kKeypadMinus : PcKey::kKeypadPlus;
    key.ch = 0;
    key.mods &= static_cast<std::uint8_t>(~kModShift);  // the Shift that typed '*' or '+' on the main row
  }
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (prefixes_ & (1u << i)) key.mods |= keypad_operator ? bindings[i].adds_on_keypad : bindings[i].adds;
  }
  prefixes_ = 0;
  return key;
}

void KeyDecoder::emit(const TermKey& key, std::vector<KeyEvent>& events) {
  if (is_break_key(key)) {
    events.push_back(KeyEvent{KeyEventKind::kBreak, {}, 0});
  } else if (const std::optional<KeyStroke> stroke = bios_stroke(key)) {
    events.push_back(KeyEvent{KeyEventKind::kKey, *stroke, 0});
  }
}

}  // namespace qvx::platform

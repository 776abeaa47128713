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
#include <span>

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

// A sequence's number or final byte and the key it names (none: a key that is dropped).
struct NamedKey {
  int name;
  std::optional<TermKey> key;
};

std::optional<TermKey> named_key(std::span<const NamedKey> table, int name) {
  for (const NamedKey& entry : table) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

constexpr TermKey fn_key(int number, std::uint8_t mods = 0) {
  return TermKey{PcKey::kFunction, static_cast<char32_t>(number), mods};
}

// CSI n ~. The console sends its F13-F20 (25-34) for Shift-F3 to Shift-F10.
constexpr NamedKey kTildeKeys[] = {
    {1, TermKey{PcKey::kHome}},      {7, TermKey{PcKey::kHome}},      {2, TermKey{PcKey::kInsert}},
    {3, TermKey{PcKey::kDelete}},    {4, TermKey{PcKey::kEnd}},       {8, TermKey{PcKey::kEnd}},
    {5, TermKey{PcKey::kPageUp}},    {6, TermKey{PcKey::kPageDown}},  {11, fn_key(1)},
    {12, fn_key(2)},                 {13, fn_key(3)},                 {14, fn_key(4)},
    {15, fn_key(5)},                 {17, fn_key(6)},                 {18, fn_key(7)},
    {19, fn_key(8)},                 {20, fn_key(9)},                 {21, fn_key(10)},
    {23, fn_key(11)},                {24, fn_key(12)},                {25, fn_key(3, kModShift)},
    {26, fn_key(4, kModShift)},      {28, fn_key(5, kModShift)},      {29, fn_key(6, kModShift)},
    {31, fn_key(7, kModShift)},      {32, fn_key(8, kModShift)},      {33, fn_key(9, kModShift)},
    {34, fn_key(10, kModShift)},
};

// Final bytes after CSI (xterm, VTE, kitty) or SS3 (cursor keys in application mode).
constexpr NamedKey kCursorFinals[] = {
    {'A', TermKey{PcKey::kUp}},                 {'B', TermKey{PcKey::kDown}},
    {'C', TermKey{PcKey::kRight}},              {'D', TermKey{PcKey::kLeft}},
    {'H', TermKey{PcKey::kHome}},               {'F', TermKey{PcKey::kEnd}},
    {'E', TermKey{PcKey::kKeypadCursor, '5'}},  {'Z', TermKey{PcKey::kTab, 0, kModShift}},
    {'P', fn_key(1)},                               {'Q', fn_key(2)},
    {'R', fn_key(3)},                               {'S', fn_key(4)},
};

// Final bytes after SS3 from the application keypad.
constexpr NamedKey kKeypadFinals[] = {
    {'M', TermKey{PcKey::kKeypadEnter}},       {'j', TermKey{PcKey::kKeypadStar}},
    {'k', TermKey{PcKey::kKeypadPlus}},        {'l', TermKey{PcKey::kKeypadDigit, ','}},
    {'m', TermKey{PcKey::kKeypadMinus}},       {'n', TermKey{PcKey::kKeypadDigit, '.'}},
    {'o', TermKey{PcKey::kKeypadSlash}},       {'X', TermKey{PcKey::kChar, '='}},
    {'p', TermKey{PcKey::kKeypadDigit, '0'}},  {'q', TermKey{PcKey::kKeypadDigit, '1'}},
    {'r', TermKey{PcKey::kKeypadDigit, '2'}},  {'s', TermKey{PcKey::kKeypadDigit, '3'}},
    {'t', TermKey{PcKey::kKeypadDigit, '4'}},  {'u', TermKey{PcKey::kKeypadDigit, '5'}},
    {'v', TermKey{PcKey::kKeypadDigit, '6'}},  {'w', TermKey{PcKey::kKeypadDigit, '7'}},
    {'x', TermKey{PcKey::kKeypadDigit, '8'}},  {'y', TermKey{PcKey::kKeypadDigit, '9'}},
};

// The Linux console's application keypad, where it differs: P is its Num Lock key.
constexpr NamedKey kConsoleKeypadFinals[] = {
    {'P', std::nullopt},                  {'Q', TermKey{PcKey::kKeypadSlash}},
    {'R', TermKey{PcKey::kKeypadStar}},   {'S', TermKey{PcKey::kKeypadMinus}},
    {'l', TermKey{PcKey::kKeypadPlus}},
};

// The keys without a character that modifyOtherKeys and the kitty protocol name by a C0 code.
constexpr NamedKey kCodedKeys[] = {
    {9, TermKey{PcKey::kTab}},          {13, TermKey{PcKey::kEnter}},
    {27, TermKey{PcKey::kEsc}},         {8, TermKey{PcKey::kBackspace}},
    {127, TermKey{PcKey::kBackspace}},
};

// C0 control bytes and DEL that are keys of their own rather than Ctrl with a letter.
constexpr NamedKey kControlKeys[] = {
    {'\t', TermKey{PcKey::kTab}},                   {'\r', TermKey{PcKey::kEnter}},
    {0x1B, TermKey{PcKey::kEsc}},                   {0x1C, TermKey{PcKey::kChar, '\\', kModCtrl}},
    {0x1D, TermKey{PcKey::kChar, ']', kModCtrl}},   {0x7F, TermKey{PcKey::kBackspace}},
};

std::optional<TermKey> ss3_key(char final, bool linux_console) {
  if (linux_console && std::string_view("PQRSl").find(final) != std::string_view::npos) {
    return named_key(kConsoleKeypadFinals, final);
  }
  if (std::optional<TermKey> key = named_key(kCursorFinals, final)) return key;
  return named_key(kKeypadFinals, final);
}

// The kitty protocol's codes for keys without a character (Unicode private use area).
std::optional<TermKey> kitty_functional_key(int code) {
  constexpr int kKeypad0 = 57399, kKeypadDecimal = 57409, kKeypadBegin = 57427;
  if (code >= kKeypad0 && code < kKeypad0 + 10)
    return key_of(PcKey::kKeypadDigit, static_cast<char32_t>('0' + code - kKeypad0));
  // Keypad decimal to keypad begin, in the protocol's order.
  constexpr std::array<TermKey, 19> kKeypad = {{
      {PcKey::kKeypadDigit, '.', 0},  {PcKey::kKeypadSlash, 0, 0},    {PcKey::kKeypadStar, 0, 0},
      {PcKey::kKeypadMinus, 0, 0},    {PcKey::kKeypadPlus, 0, 0},     {PcKey::kKeypadEnter, 0, 0},
      {PcKey::kChar, '=', 0},         {PcKey::kKeypadDigit, ',', 0},  {PcKey::kKeypadCursor, '4', 0},
      {PcKey::kKeypadCursor, '6', 0}, {PcKey::kKeypadCursor, '8', 0}, {PcKey::kKeypadCursor, '2', 0},
      {PcKey::kKeypadCursor, '9', 0}, {PcKey::kKeypadCursor, '3', 0}, {PcKey::kKeypadCursor, '7', 0},
      {PcKey::kKeypadCursor, '1', 0}, {PcKey::kKeypadCursor, '0', 0}, {PcKey::kKeypadCursor, '.', 0},
      {PcKey::kKeypadCursor, '5', 0},
  }};
  if (code >= kKeypadDecimal && code <= kKeypadBegin)
    return kKeypad[static_cast<std::size_t>(code - kKeypadDecimal)];
  if (code == 57361) return key_of(PcKey::kPrintScreen);
  if (code == 57362) return key_of(PcKey::kPause);
  return std::nullopt;  // lock keys, F13 and up, media keys, modifier keys pressed alone
}

bool is_private_use(int code) { return code >= 0xE000 && code <= 0xF8FF; }

// A key as modifyOtherKeys and the kitty protocol report it: the code of the unshifted key, and
// where the terminal reports them (-1, empty: not reported) the shifted key, the key of the same
// place on the US layout, the text it types, and the modifier parameter.
struct CodedKey {
  int code = -1;
  int shifted = -1;
  int base_layout = -1;
  std::span<const int> text = {};
  int modifier = -1;
};

bool is_character_code(int code) {
  return code >= 0x20 && code <= 0x10FFFF && !(code >= 0x7F && code < 0xA0) &&
         !(code >= 0xD800 && code < 0xE000) && !is_private_use(code);
}

std::optional<TermKey> coded_key(const CodedKey& coded) {
  const std::uint8_t mods = modifiers_of(coded.modifier);
  if (std::optional<TermKey> key = named_key(kCodedKeys, coded.code)) {
    key->mods = mods;
    return key;
  }
  if (is_private_use(coded.code)) {
    std::optional<TermKey> key = kitty_functional_key(coded.code);
    if (key) key->mods |= mods;
    return key;
  }
  if (!is_character_code(coded.code)) return std::nullopt;
  auto ch = static_cast<char32_t>(coded.code);
  const bool with_ctrl_or_alt = (mods & (kModCtrl | kModAlt)) != 0;
  const bool caps_lock = coded.modifier > 0 && ((coded.modifier - 1) & kCapsLockBit) != 0;
  if (!with_ctrl_or_alt && !coded.text.empty() && is_character_code(coded.text.front())) {
    ch = static_cast<char32_t>(coded.text.front());
  } else if (with_ctrl_or_alt && ch >= 0x80 && coded.base_layout >= 0x20 && coded.base_layout < 0x7F) {
    ch = static_cast<char32_t>(coded.base_layout);  // Ctrl or Alt with a letter of another script
  } else if ((mods & kModShift) && is_character_code(coded.shifted)) {
    ch = static_cast<char32_t>(coded.shifted);
  } else if (caps_lock && !(mods & kModShift) && ch >= 'a' && ch <= 'z') {
    ch = ch - 'a' + 'A';
  }
  return key_of(PcKey::kChar, ch, mods);
}

// The key of a C0 control byte or DEL typed alone.
std::optional<TermKey> control_key(unsigned char byte) {
  if (std::optional<TermKey> key = named_key(kControlKeys, byte)) return key;
  if (byte >= 0x01 && byte <= 0x1A) {
    return key_of(PcKey::kChar, static_cast<char32_t>('a' + byte - 1), kModCtrl);
  }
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

// A prefix key, however the terminal sent it: the byte, or Ctrl-6 / Ctrl-minus in a CSI form.
const FallbackBinding* prefix_named_by(const TermKey& key) {
  if (key.key != PcKey::kChar || (key.mods & kModAlt) != 0) return nullptr;
  const std::optional<KeyStroke> stroke = bios_stroke(key);
  if (!stroke) return nullptr;
  for (const FallbackBinding& binding : fallback_bindings()) {
    if (binding.action == BindingAction::kPrefix && bios_stroke(binding.key)->key_word == stroke->key_word)
      return &binding;
  }
  return nullptr;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms, std::uint8_t held) {
  std::vector<KeyEvent> events;
  const std::optional<std::int64_t> wait = pending_timeout(now_ms);
  if (wait && *wait == 0) {
    std::vector<KeyEvent> settled = timeout();
    events.swap(settled);
  }
  if (bytes.empty()) return events;
  held_ = held;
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
    if (binding->action == BindingAction::kPrefix)
      step.prefix = binding;
    else
      step.key = binding->key;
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
  Step inner = input[1] == kEsc ? decode_escape(input.substr(1), settle, false)
                                : decode_front(input.substr(1), settle);
  if (inner.need_more) return inner;
  Step step{.length = inner.length + 1};
  if (inner.prefix) inner.key = inner.prefix->key;
  if (inner.event && inner.event->kind == KeyEventKind::kBreak)
    inner.key = key_of(PcKey::kChar, 'c', kModCtrl);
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
    if (input[3] >= 'A' && input[3] <= 'E')
      return Step{.length = 4, .key = key_of(PcKey::kFunction, input[3] - 'A' + 1)};
    return Step{.length = 3};
  }
  std::size_t end = 2;
  while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3F) ++end;
  if (end >= kMaxSequence) return Step{.length = end, .mark = Step::Mark::kDiscardStart};
  if (end == input.size()) return settle ? Step{.length = end} : Step{.need_more = true};
  const char final = input[end];
  if (final < 0x40 || final > 0x7E) return Step{.length = end};  // broken off: drop what came
  Step step = csi_meaning(input.substr(2, end - 2), final);
  step.length = end + 1;
  return step;
}

KeyDecoder::Step KeyDecoder::csi_meaning(std::string_view text, char final) const {
  Step step;
  char marker = 0;
  if (!text.empty() && text[0] >= 0x3C) marker = text[0], text.remove_prefix(1);
  if (text.find_first_of(" !\"#$%&'()*+,-./<=>?") != std::string_view::npos) return step;
  const Parameters parameters = parse_parameters(text);
  if (marker == '?') {
    if (final == 'u') step.event = KeyEvent{KeyEventKind::kKittyFlags, {}, std::max(0, parameters.at(0))};
    if (final == 'c') step.event = KeyEvent{KeyEventKind::kDeviceAttributes, {}, 0};
    return step;
  }
  const int first = parameters.at(0);
  const int modifier = parameters.at(1);
  if (marker != 0 || parameters.at(1, 1, 1) == 3) return step;  // other answers; key releases
  if (final == 'u') {
    std::span<const int> text;
    if (parameters.fields.size() > 2) text = parameters.fields[2];
    step.key = coded_key({first, parameters.at(0, 1), parameters.at(0, 2), text, modifier});
    return step;
  }
  if (final == '~' && (first == 27 || is_private_use(first))) {  // kitty sends keypad begin as 57427~
    step.key = coded_key({.code = first == 27 ? parameters.at(2) : first, .modifier = modifier});
    return step;
  }
  if (final == '~' && first == 200) {
    step.mark = Step::Mark::kPasteStart;
    return step;
  }
  if (final == '~') {
    step.key = named_key(kTildeKeys, first);
  } else if (final != 'R' || first == 1 || first < 0) {  // CSI row;col R would be a cursor report
    step.key = named_key(kCursorFinals, final);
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
  Step step{.length = end + 1, .key = ss3_key(final, options_.linux_console)};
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
  if (byte == '\r' || (byte == '\n' && !paste_after_cr_))
    return Step{.length = 1, .key = key_of(PcKey::kEnter)};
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
    case Step::Mark::kPasteStart:
      in_paste_ = true, paste_after_cr_ = false;
      prefixes_ = 0;
      return;
    case Step::Mark::kPasteEnd:
      in_paste_ = false;
      return;
    case Step::Mark::kDiscardStart:
      discarding_ = true;
      return;
    case Step::Mark::kDiscardEnd:
      discarding_ = false;
      return;
    case Step::Mark::kNone:
      break;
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
  const std::uint8_t character_mods = kModCtrl | kModAlt;
  if (!in_paste_) key.mods |= held_ & (key.key == PcKey::kChar ? character_mods : 0xFF);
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

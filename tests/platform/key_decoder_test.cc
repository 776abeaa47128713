/*
 * Feeds terminal byte strings to the key decoder and compares the events that come out with BIOS
 * key words. Most table tests go through check_table, which decodes a row whole and then byte by
 * byte in fresh decoders and compares the results as text made by describe. The timing tests drive
 * one decoder by hand: feed takes the time in milliseconds as an argument, and timeout settles
 * whatever still waits. The last tests call bios_stroke directly and check the setup, teardown and
 * reply strings of the terminal protocols.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "platform/key_bindings.h"
#include "platform/key_protocols.h"

namespace qvx::platform {
namespace {

// Short names for the shift state bits, so that table rows stay narrow; combinations are joined
// with |, as in C | S.
constexpr std::uint8_t S = kShiftLeft;
constexpr std::uint8_t C = kShiftCtrl;
constexpr std::uint8_t A = kShiftAlt;

// The high byte of the word is the scan code and the low byte the character: 0x1C0D is Enter, scan
// code 1C with carriage return.
KeyEvent key(std::uint16_t word, std::uint8_t state = 0) { return KeyEvent{KeyEventKind::kKey, {word, state}, 0}; }
// A break is an event of its own kind without a stroke, so Ctrl-C never has to be recognized by
// its key word.
const KeyEvent kBreak{KeyEventKind::kBreak, {}, 0};

// An empty expected list means that the bytes must be swallowed without an event. The bytes are a
// std::string because one row holds a zero byte, which would end a C string.
struct Case {
  std::string bytes;
  std::vector<KeyEvent> expected;
};

// Makes failure messages readable: Esc becomes \e, other control bytes and bytes from 0x7F up
// become hex, so the bytes of the Up key print as \e[A.
std::string printable(const std::string& bytes) {
  std::string out;
  // The loop variable is unsigned because a plain char may be negative for bytes from 0x80 up,
  // which would break both the comparisons and the hex output.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The tests compare these texts instead of the events, so a mismatch prints as key words. A plain
// a gives [1E61/00]. The value of an event counts only for kinds other than keys, since it is left
// out of the text for a key.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& event : events) {
    char text[48];
    if (event.kind == KeyEventKind::kKey) {
      std::snprintf(text, sizeof text, "[%04X/%02X]", event.stroke.key_word, event.stroke.shift_state);
    } else {
      std::snprintf(text, sizeof text, "[kind %d value %d]", static_cast<int>(event.kind), event.value);
    }
    out += text;
  }
  // A word for the empty list, so that a failure message does not show a blank.
  return out.empty() ? "nothing" : out;
}

// Feeds the bytes in one piece; complete sequences must not wait for the Esc pause.
std::vector<KeyEvent> decode_whole(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(options);
  std::vector<KeyEvent> events = decoder.feed(bytes, 0);
  // Nothing may be left waiting for the pause. A key that needed it would reach the program late,
  // even if it were decoded correctly in the end.
  EXPECT_EQ(decoder.pending_timeout(0), std::nullopt) << printable(bytes) << " left something waiting";
  return events;
}

// Feeds the bytes one at a time, 1 ms apart (well inside the Esc pause).
std::vector<KeyEvent> decode_bytewise(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(options);
  std::vector<KeyEvent> events;
  std::int64_t now = 0;
  for (char c : bytes) {
    // The clock moves on by 1 ms per byte. A long sequence can last well over the pause of 40 ms
    // in total, yet must not be cut, because the pause is counted from the last feed.
    for (const KeyEvent& event : decoder.feed(std::string(1, c), now++)) events.push_back(event);
  }
  return events;
}

// Feeds the bytes and lets the pause run out.
std::vector<KeyEvent> decode_then_pause(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(options);
  std::vector<KeyEvent> events = decoder.feed(bytes, 0);
  // Calls timeout without moving a clock: the caller decides that the pause is over, and the
  // decoder settles what it holds.
  for (const KeyEvent& event : decoder.timeout()) events.push_back(event);
  return events;
}

// Each row is decoded twice, whole and in single bytes, and must give the same keys both ways.
// Each run has a new decoder, so a prefix or an unfinished sequence cannot leak into the next row.
void check_table(const std::vector<Case>& cases, KeyDecoderOptions options = {}) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(decode_whole(c.bytes, options)), describe(c.expected)) << printable(c.bytes);
    EXPECT_EQ(describe(decode_bytewise(c.bytes, options)), describe(c.expected))
        << printable(c.bytes) << " byte by byte";
  }
}

// xterm with cursor keys and keypad in application mode and metaSendsEscape.
TEST(KeyDecoderTest, Xterm) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4: in \x1b[1;6B it is 6, and
  // 6 - 1 = 4 + 1 is Ctrl-Shift. Without the parameter there is no modifier. Cursor keys carry E0
  // in the low byte, but with Alt they get another word that ends in 00. Literals such as "\x1b"
  // "a" are split because a hex escape would swallow the letter, and the zero byte needs the
  // counted constructor.
  check_table({
      {"\r", {key(0x1C0D)}},           {"\x1bOM", {key(0xE00D)}},      {"\t", {key(0x0F09)}},
      {"\x1b[Z", {key(0x0F00, S)}},    {"\x7f", {key(0x0E08)}},        {"\x08", {key(0x0E7F, C)}},
      {"\x1b[2~", {key(0x52E0)}},      {"\x1b[3~", {key(0x53E0)}},     {"\x1bOH", {key(0x47E0)}},
      {"\x1bOF", {key(0x4FE0)}},       {"\x1b[5~", {key(0x49E0)}},     {"\x1b[6~", {key(0x51E0)}},
      {"\x1b[1;5H", {key(0x77E0, C)}}, {"\x1b[1;5F", {key(0x75E0, C)}}, {"\x1b[5;5~", {key(0x84E0, C)}},
      {"\x1b[6;5~", {key(0x76E0, C)}}, {"\x1b[1;5D", {key(0x73E0, C)}}, {"\x1b[1;5C", {key(0x74E0, C)}},
      {"\x1bOA", {key(0x48E0)}},       {"\x1bOB", {key(0x50E0)}},      {"\x1bOC", {key(0x4DE0)}},
      {"\x1bOD", {key(0x4BE0)}},       {"\x1b[1;2A", {key(0x48E0, S)}}, {"\x1b[1;3A", {key(0x9800, A)}},
      {"\x1b[1;5A", {key(0x8DE0, C)}}, {"\x1b[1;6B", {key(0x91E0, C | S)}}, {"\x1b[1;7D", {key(0x9B00, A | C)}},
      {"\x1b[2;5~", {key(0x92E0, C)}}, {"\x1b[3;3~", {key(0xA300, A)}}, {"\x1b[2;2~", {key(0x52E0, S)}},
      {"\x1bOj", {key(0x372A)}},       {"\x1bOm", {key(0x4A2D)}},      {"\x1bOk", {key(0x4E2B)}},
      {"\x1bOo", {key(0xE02F)}},       {"\x1bO5k", {key(0x9000, C)}},  {"\x1bO5m", {key(0x8E00, C)}},
      {"\x1bOw", {key(0x4737)}},       {"\x1bOp", {key(0x5230)}},      {"\x1bOn", {key(0x532E)}},
      {"\x1bOP", {key(0x3B00)}},       {"\x1bOQ", {key(0x3C00)}},      {"\x1bOR", {key(0x3D00)}},
      {"\x1bOS", {key(0x3E00)}},       {"\x1b[15~", {key(0x3F00)}},    {"\x1b[17~", {key(0x4000)}},
      {"\x1b[18~", {key(0x4100)}},     {"\x1b[19~", {key(0x4200)}},    {"\x1b[20~", {key(0x4300)}},
      {"\x1b[21~", {key(0x4400)}},     {"\x1b[23~", {key(0x8500)}},    {"\x1b[24~", {key(0x8600)}},
      {"\x1b[1;2P", {key(0x5400, S)}}, {"\x1b[1;5Q", {key(0x5F00, C)}}, {"\x1b[1;2R", {key(0x5600, S)}},
      {"\x1b[1;3S", {key(0x6B00, A)}}, {"\x1b[15;5~", {key(0x6200, C)}}, {"\x1b[21;2~", {key(0x5D00, S)}},
      {"\x1b[23;2~", {key(0x8700, S)}}, {"\x1b[23;5~", {key(0x8900, C)}}, {"\x1b[24;3~", {key(0x8C00, A)}},
      {"\x10", {key(0x1910, C)}},      {"\x11", {key(0x1011, C)}},     {"\x1c", {key(0x2B1C, C)}},
      {"\x1d", {key(0x1B1D, C)}},      {"\x01", {key(0x1E01, C)}},     {"\x1a", {key(0x2C1A, C)}},
      {"\x1b" "a", {key(0x1E00, A)}},  {"\x1b" "A", {key(0x1E00, A | S)}}, {"\x1b" "1", {key(0x7800, A)}},
      {"\x1b" "0", {key(0x8100, A)}},  {"\x1b-", {key(0x8200, A)}},    {"\x1b=", {key(0x8300, A)}},
      {" ", {key(0x3920)}},            {std::string(1, '\0'), {key(0x3920, C)}},
  });
}

// The typewriter keys: the US layout's scan codes, Shift implied by shifted characters.
TEST(KeyDecoderTest, TypewriterCharacters) {
  // A character and its shifted partner share a scan code: 1 is 0x0231 and ! is 0x0221 with Shift.
  // The star counts as Shift-8, scan code 09, and not as the keypad star with 37, since the byte
  // alone does not tell them apart.
  check_table({
      {"a", {key(0x1E61)}},  {"A", {key(0x1E41, S)}}, {"z", {key(0x2C7A)}},  {"q", {key(0x1071)}},
      {"1", {key(0x0231)}},  {"!", {key(0x0221, S)}}, {"@", {key(0x0340, S)}}, {"0", {key(0x0B30)}},
      {"-", {key(0x0C2D)}},  {"_", {key(0x0C5F, S)}}, {"=", {key(0x0D3D)}},  {"+", {key(0x0D2B, S)}},
      {"[", {key(0x1A5B)}},  {"}", {key(0x1B7D, S)}}, {";", {key(0x273B)}},  {"\"", {key(0x2822, S)}},
      {"`", {key(0x2960)}},  {"~", {key(0x297E, S)}}, {"\\", {key(0x2B5C)}}, {"|", {key(0x2B7C, S)}},
      {",", {key(0x332C)}},  {">", {key(0x343E, S)}}, {"/", {key(0x352F)}},  {"?", {key(0x353F, S)}},
      {"*", {key(0x092A, S)}},
  });
}

// UTF-8 text: characters of the PC code page arrive with scan code 0, others are dropped.
TEST(KeyDecoderTest, Utf8Text) {
  // The bytes C3 A9 decode to U+00E9, which is 0x82 in the code page, and so give the word 0x0082.
  // A dropped character must be consumed to its last byte, or its tail would spoil the x after the
  // emoji. In the last row the Esc goes with the character and must not turn into a key of its
  // own.
  check_table({
      {"\xc3\xa9", {key(0x0082)}},        // é
      {"\xc3\x9c", {key(0x009A)}},        // Ü
      {"\xe2\x96\x91", {key(0x00B0)}},    // light shade
      {"\xe2\x98\xba", {key(0x0001)}},    // smiling face
      {"\xc2\xa0", {key(0x00FF)}},        // no-break space
      {"\xe2\x82\xac", {}},               // euro sign: not in the code page
      {"\xf0\x9f\x98\x80x", {key(0x2D78)}},  // an emoji is dropped, the next key kept
      {"\x1b\xc3\xa9", {}},               // Alt with a character that has no Alt key
  });
}

// xterm's modifyOtherKeys, levels 1 and 2.
TEST(KeyDecoderTest, ModifyOtherKeys) {
  // The form is 27, modifier, character code, closed by ~. So 27;5;13 is Ctrl with 13, Enter, and
  // gives 0x1C0A, while 27;5;99 is Ctrl with c and becomes the break. The first 27 only marks the
  // form, so 27;5;27 is Ctrl-Esc. A key that the BIOS cannot report, such as Ctrl-1, is swallowed
  // with its whole sequence.
  check_table({
      {"\x1b[27;5;13~", {key(0x1C0A, C)}},  {"\x1b[27;2;13~", {key(0x1C0D, S)}},
      {"\x1b[27;5;9~", {key(0x9400, C)}},   {"\x1b[27;5;27~", {key(0x011B, C)}},
      {"\x1b[27;2;27~", {key(0x011B, S)}},  {"\x1b[27;2;127~", {key(0x0E08, S)}},
      {"\x1b[27;5;112~", {key(0x1910, C)}}, {"\x1b[27;5;113~", {key(0x1011, C)}},
      {"\x1b[27;5;92~", {key(0x2B1C, C)}},  {"\x1b[27;5;99~", {kBreak}},
      {"\x1b[27;3;97~", {key(0x1E00, A)}},  {"\x1b[27;2;32~", {key(0x3920, S)}},
      {"\x1b[27;5;32~", {key(0x3920, C)}},  {"\x1b[27;6;65~", {key(0x1E01, C | S)}},
      {"\x1b[27;5;50~", {key(0x0300, C)}},  {"\x1b[27;5;49~", {}},  // Ctrl-1: no such key
  });
}

// tmux 3.3a after the program asked for extended keys.
TEST(KeyDecoderTest, Tmux) {
  // Here the character code comes first and the modifier second, closed by u. Cursor keys may
  // arrive with [ or with O after the Esc and must give the same word either way. A code with no
  // key behind it is dropped without an event.
  check_table({
      {"\x1b[13;5u", {key(0x1C0A, C)}}, {"\x1b[13;2u", {key(0x1C0D, S)}},  {"\x1b[27;5u", {key(0x011B, C)}},
      {"\x1b[27;2u", {key(0x011B, S)}}, {"\x1b[127;2u", {key(0x0E08, S)}}, {"\x1b[32;2u", {key(0x3920, S)}},
      {"\x1b[1~", {key(0x47E0)}},       {"\x1b[4~", {key(0x4FE0)}},        {"\x1b[A", {key(0x48E0)}},
      {"\x1bOA", {key(0x48E0)}},        {"\x1bOM", {key(0xE00D)}},
      {"\x1b[1106354;2u", {}},          {"\x1b[1;5H", {key(0x77E0, C)}},
  });
}

// kitty with flag 1 (disambiguate).
TEST(KeyDecoderTest, KittyDisambiguate) {
  // The closing character decides what the number means: 13 with u is Enter but 13 with ~ is F3,
  // so 13;5u gives 0x1C0A and 13;5~ gives 0x6000. Esc has a complete form of its own in 27u and
  // therefore needs no pause.
  check_table({
      {"\x1b[27u", {key(0x011B)}},       {"\x1b[27;5u", {key(0x011B, C)}},  {"\x1b[27;2u", {key(0x011B, S)}},
      {"\x1b[27;3u", {key(0x0100, A)}},  {"\r", {key(0x1C0D)}},             {"\x1b[13;5u", {key(0x1C0A, C)}},
      {"\x1b[13;2u", {key(0x1C0D, S)}},  {"\x1b[57414u", {key(0xE00D)}},    {"\x1b[57414;5u", {key(0xE00A, C)}},
      {"\t", {key(0x0F09)}},             {"\x1b[9;2u", {key(0x0F00, S)}},   {"\x1b[127;2u", {key(0x0E08, S)}},
      {"\x1b[127;5u", {key(0x0E7F, C)}}, {"\x1b[H", {key(0x47E0)}},         {"\x1b[F", {key(0x4FE0)}},
      {"\x1b[P", {key(0x3B00)}},         {"\x1b[Q", {key(0x3C00)}},         {"\x1b[13~", {key(0x3D00)}},
      {"\x1b[S", {key(0x3E00)}},         {"\x1b[1;2P", {key(0x5400, S)}},   {"\x1b[13;5~", {key(0x6000, C)}},
      {"\x1b[112;5u", {key(0x1910, C)}}, {"\x1b[113;5u", {key(0x1011, C)}}, {"\x1b[92;5u", {key(0x2B1C, C)}},
      {"\x1b[99;5u", {kBreak}},          {"\x1b[97;3u", {key(0x1E00, A)}},  {"\x1b[49;3u", {key(0x7800, A)}},
      {"\x1b[32;5u", {key(0x3920, C)}},  {"*", {key(0x092A, S)}},           {"\x1b[E", {key(0x4C00)}},
  });
}

// kitty with flags 1 and 8 (every key as an escape code), and with flags 4 and 16 (shifted key,
// typed text).
TEST(KeyDecoderTest, KittyAllKeys) {
  // The fields are key:shifted:base, then modifier:event, then text. Event 3 is a release and
  // gives nothing, while 1 and 2 are press and repeat. In 1092::97;5u the key is Cyrillic, so Ctrl
  // acts on the base key 97 and gives Ctrl-A; without a modifier the character is not in the code
  // page and is dropped. Modifier 65 is 1 plus kitty's Caps Lock bit 64, so a arrives as A.
  // Modifier keys pressed alone give nothing.
  check_table({
      {"\x1b[13u", {key(0x1C0D)}},          {"\x1b[9u", {key(0x0F09)}},            {"\x1b[127u", {key(0x0E08)}},
      {"\x1b[32u", {key(0x3920)}},          {"\x1b[32;2u", {key(0x3920, S)}},      {"\x1b[57411u", {key(0x372A)}},
      {"\x1b[57412u", {key(0x4A2D)}},       {"\x1b[57413u", {key(0x4E2B)}},        {"\x1b[57410u", {key(0xE02F)}},
      {"\x1b[57413;2u", {key(0x4E2B, S)}},  {"\x1b[57412;2u", {key(0x4A2D, S)}},   {"\x1b[57411;5u", {key(0x9600, C)}},
      {"\x1b[57399u", {key(0x5230)}},       {"\x1b[57407u", {key(0x4838)}},        {"\x1b[57409u", {key(0x532E)}},
      {"\x1b[57423u", {key(0x4700)}},       {"\x1b[57419u", {key(0x4800)}},        {"\x1b[57417;5u", {key(0x7300, C)}},
      {"\x1b[57427u", {key(0x4C00)}},       {"\x1b[57426u", {key(0x5300)}},        {"\x1b[57425u", {key(0x5200)}},
      {"\x1b[57441u", {}},                  {"\x1b[57442;5u", {}},                 {"\x1b[57443;3u", {}},
      {"\x1b[57358u", {}},                  {"\x1b[57376u", {}},
      {"\x1b[97u", {key(0x1E61)}},          {"\x1b[97;2u", {key(0x1E41, S)}},      {"\x1b[56;2u", {key(0x092A, S)}},
      {"\x1b[97:65;2u", {key(0x1E41, S)}},  {"\x1b[97;2;65u", {key(0x1E41, S)}},   {"\x1b[97;;97u", {key(0x1E61)}},
      {"\x1b[233;;233u", {key(0x0082)}},    {"\x1b[233:201;2u", {key(0x0090, S)}}, {"\x1b[97;65u", {key(0x1E41, S)}},
      {"\x1b[97;5:1u", {key(0x1E01, C)}},   {"\x1b[97;5:2u", {key(0x1E01, C)}},    {"\x1b[97;5:3u", {}},
      {"\x1b[57361;5u", {key(0x7200, C)}},  {"\x1b[57362;5u", {kBreak}},           {"\x1b[57362u", {}},
      {"\x1b[99;6u", {kBreak}},             {"\x1b[99;7u", {key(0x2E00, A | C)}},
      {"\x1b[1092::97;5u", {key(0x1E01, C)}}, {"\x1b[1092::97;3u", {key(0x1E00, A)}},
      {"\x1b[1092;;1092u", {}},               {"\x1b[57427~", {key(0x4C00)}},
      {"\x1b[57427;5~", {key(0x8F00, C)}},
  });
}

// VTE (GNOME Terminal and others): legacy forms only, keypad operators as plain characters.
TEST(KeyDecoderTest, Vte) {
  // A minus arrives as the plain character and so gets the typewriter word 0x0C2D; the keypad word
  // 0x4A2D needs an escape form that is not sent here.
  check_table({
      {"\x1b[H", {key(0x47E0)}},   {"\x1b[F", {key(0x4FE0)}},      {"\x1b[A", {key(0x48E0)}},
      {"\x1b[D", {key(0x4BE0)}},   {"\x1bOP", {key(0x3B00)}},      {"\x1b[1;5B", {key(0x91E0, C)}},
      {"-", {key(0x0C2D)}},        {"\x1b[Z", {key(0x0F00, S)}},   {"\x1b[3;5~", {key(0x93E0, C)}},
  });
}

// The Linux console, with the application keypad the program switches on.
TEST(KeyDecoderTest, LinuxConsole) {
  KeyDecoderOptions console;
  // The option is needed because the same bytes mean different keys: \x1bOR is F3 in xterm but the
  // keypad star here, and \x1bOP, F1 elsewhere, gives nothing. Esc with Tab is Shift-Tab instead
  // of Alt-Tab. The function keys with a second bracket, such as \x1b[[A, must not end at that
  // bracket.
  console.linux_console = true;
  check_table({
      {"\x1b[[A", {key(0x3B00)}},    {"\x1b[[B", {key(0x3C00)}},     {"\x1b[[E", {key(0x3F00)}},
      {"\x1b[17~", {key(0x4000)}},   {"\x1b[24~", {key(0x8600)}},    {"\x1b[25~", {key(0x5600, S)}},
      {"\x1b[26~", {key(0x5700, S)}}, {"\x1b[28~", {key(0x5800, S)}}, {"\x1b[34~", {key(0x5D00, S)}},
      {"\x1b[1~", {key(0x47E0)}},    {"\x1b[4~", {key(0x4FE0)}},     {"\x1bOA", {key(0x48E0)}},
      {"\x1bOR", {key(0x372A)}},     {"\x1bOS", {key(0x4A2D)}},      {"\x1bOl", {key(0x4E2B)}},
      {"\x1bOQ", {key(0xE02F)}},     {"\x1bOP", {}},                 {"\x1bOM", {key(0xE00D)}},
      {"\x1b\t", {key(0x0F00, S)}},  {"\x1bOw", {key(0x4737)}},
  }, console);
}

// The fallback bindings for keys that plain terminals cannot send.
TEST(KeyDecoderTest, FallbackBindings) {
  // Byte 1E adds Ctrl to the next key and 1F adds Shift; used one after the other they add up.
  // Before the keypad operators 1E gives the keypad key without Ctrl. A prefix typed twice gives
  // its own key, as 1E 1E gives 0x071E. It serves one key only: in 1E 0D 0D the second Enter is
  // plain. A break uses it up as well, so the Enter after 1E 03 is plain too.
  check_table({
      {"\n", {key(0x1C0A, C)}},               {"\x08", {key(0x0E7F, C)}},
      {"\x1e\r", {key(0x1C0A, C)}},           {"\x1e\x1b[5~", {key(0x84E0, C)}},
      {"\x1e\x1b[6~", {key(0x76E0, C)}},      {"\x1e\x1bOP", {key(0x5E00, C)}},
      {"\x1e*", {key(0x372A)}},               {"\x1e-", {key(0x4A2D)}},
      {"\x1e+", {key(0x4E2B)}},               {"\x1f\r", {key(0x1C0D, S)}},
      {"\x1f\x7f", {key(0x0E08, S)}},         {"\x1f ", {key(0x3920, S)}},
      {"\x1f+", {key(0x4E2B, S)}},            {"\x1f-", {key(0x4A2D, S)}},
      {"\x1f\x1b[15~", {key(0x5800, S)}},     {"\x1f\t", {key(0x0F00, S)}},
      {"\x1e\x1e", {key(0x071E, C)}},         {"\x1f\x1f", {key(0x0C1F, C)}},
      {"\x1e\x1f\r", {key(0x1C0A, C | S)}},   {"\x1f\x1e\x1e", {key(0x071E, C | S)}},
      {"\x1e" "a", {key(0x1E01, C)}},         {"\x1f" "a", {key(0x1E41, S)}},
      {"\x1e\x03\r", {kBreak, key(0x1C0D)}},  {"\x1e" "c", {kBreak}},
      {"\x1e\r\r", {key(0x1C0A, C), key(0x1C0D)}},
  });
}

// Ctrl-6 and Ctrl-minus are the prefix keys however the terminal reports them.
TEST(KeyDecoderTest, PrefixKeysInEscapeForms) {
  // Code 54 is 6, 94 is ^ and 45 is the minus. The first row expects nothing, since the prefix is
  // now waiting for its key; that wait has no time limit, so the check for leftovers passes. With
  // Alt added, 54;7 is no prefix any more but the key 0x7D00.
  check_table({
      {"\x1b[27;5;54~", {}},                           {"\x1b[27;5;54~\r", {key(0x1C0A, C)}},
      {"\x1b[27;5;54~\x1b[27;5;54~", {key(0x071E, C)}}, {"\x1b[54;5u\x1e", {key(0x071E, C)}},
      {"\x1b[94;6u\x1b[27u", {key(0x011B, C)}},        {"\x1b[45;5u\x1b[13u", {key(0x1C0D, S)}},
      {"\x1b[27;5;45~\x1b[27;5;45~", {key(0x0C1F, C)}}, {"\x1b[54;7u", {key(0x7D00, A | C)}},
  });
}

// The Linux console reports its shift state apart from the bytes.
TEST(KeyDecoderTest, HeldModifiersFromTheConsole) {
  // held uses the kMod bits of the input side, while the expected events carry the kShift bits of
  // the BIOS state.
  struct HeldCase {
    std::string bytes;
    std::uint8_t held;
    std::vector<KeyEvent> expected;
  };
  // Held modifiers are joined to what the bytes say, but a letter follows its byte: a with Shift
  // held stays 0x1E61 with no shift state. Ctrl with 1 has no BIOS key and gives nothing, and byte
  // 03 stays the break.
  const std::vector<HeldCase> cases = {
      {"\r", kModCtrl, {key(0x1C0A, C)}},          {"\r", kModShift, {key(0x1C0D, S)}},
      {"\x7f", kModShift, {key(0x0E08, S)}},       {"A", kModShift, {key(0x1E41, S)}},
      {"a", kModShift, {key(0x1E61)}},              {"\x1b[[A", kModCtrl, {key(0x5E00, C)}},
      {"\x1b[5~", kModCtrl | kModAlt, {key(0x9900, A | C)}}, {"1", kModCtrl, {}},
      {"\x03", kModCtrl, {kBreak}},
  };
  KeyDecoderOptions console;
  console.linux_console = true;
  for (const HeldCase& c : cases) {
    KeyDecoder decoder(console);
    EXPECT_EQ(describe(decoder.feed(c.bytes, 0, c.held)), describe(c.expected)) << printable(c.bytes);
  }
  KeyDecoder decoder(console);
  // The Esc cannot be settled yet, and timeout takes no modifiers, so the decoder must remember
  // the Ctrl that was held when the byte came.
  EXPECT_TRUE(decoder.feed("\x1b", 0, kModCtrl).empty());
  EXPECT_EQ(describe(decoder.timeout()), describe({key(0x011B, C)}));
}

TEST(KeyDecoderTest, EraseCharacterCtrlH) {
  KeyDecoderOptions options;
  // Byte 08 is now plain Backspace instead of Ctrl-Backspace. Byte 7F keeps its meaning, so
  // Ctrl-Backspace is reached through the prefix.
  options.erase_is_ctrl_h = true;
  check_table({{"\x08", {key(0x0E08)}}, {"\x7f", {key(0x0E08)}}, {"\x1e\x08", {key(0x0E7F, C)}}}, options);
}

TEST(KeyDecoderTest, PrefixWaitsForItsKeyWithoutAPause) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1e", 0).empty());
  EXPECT_TRUE(decoder.prefix_pending());
  // No deadline is reported although a prefix is pending, so the caller may sleep until the next
  // key. Five seconds later the prefix still applies.
  EXPECT_EQ(decoder.pending_timeout(0), std::nullopt);
  EXPECT_EQ(describe(decoder.feed("\r", 5000)), describe({key(0x1C0A, C)}));
  EXPECT_FALSE(decoder.prefix_pending());
}

TEST(KeyDecoderTest, PrefixBeforeEscWaitsForThePause) {
  // An Esc after a prefix may be a key or the start of a sequence, so the pause has to decide, and
  // the prefix must last until then.
  EXPECT_EQ(describe(decode_then_pause("\x1e\x1b")), describe({key(0x011B, C)}));
  EXPECT_EQ(describe(decode_then_pause("\x1f\x1b")), describe({key(0x011B, S)}));
  KeyDecoderOptions console;
  console.linux_console = true;
  // When a sequence does follow, the prefix goes to the whole key: 1E before F1 is Ctrl-F1,
  // 0x5E00.
  EXPECT_EQ(describe(decode_whole("\x1e\x1b[[A", console)), describe({key(0x5E00, C)}));
  EXPECT_EQ(describe(decode_whole("\x1f\x1b[[B", console)), describe({key(0x5500, S)}));
}

// Every binding in the table does what the table (and so the user guide) says.
TEST(KeyDecoderTest, BindingTableMatchesTheDecoder) {
  for (const FallbackBinding& binding : fallback_bindings()) {
    const std::string bytes(binding.bytes);
    // A prefix typed once gives no event, so it is doubled to get the key that the table names for
    // it.
    const std::string typed = binding.action == BindingAction::kPrefix ? bytes + bytes : bytes;
    const std::optional<KeyStroke> stroke = bios_stroke(binding.key);
    // Stops here if a binding names a key without a BIOS word, because the next line uses the
    // value.
    ASSERT_TRUE(stroke.has_value()) << binding.typed;
    EXPECT_EQ(describe(decode_whole(typed)), describe({KeyEvent{KeyEventKind::kKey, *stroke, 0}})) << binding.typed;
    EXPECT_FALSE(binding.typed.empty());
    EXPECT_FALSE(binding.gives.empty());
  }
}

// The user guide's table of fallback bindings is written from the binding table.
TEST(KeyDecoderTest, UserGuideListsEveryBinding) {
  // Found from the path of this source file as the compiler saw it, two directories up. Where that
  // path cannot be opened the test is skipped, not failed.
  const std::filesystem::path readme = std::filesystem::path(__FILE__).parent_path() / "../../README.md";
  std::ifstream file(readme);
  if (!file) GTEST_SKIP() << "no " << readme;
  std::stringstream text;
  text << file.rdbuf();
  for (const FallbackBinding& binding : fallback_bindings()) {
    // The row must stand in the guide exactly like this, with single spaces around the bars.
    // Padding the columns or changing a text in the table makes the test fail.
    const std::string row = "| " + std::string(binding.typed) + " | " + std::string(binding.gives) + " |";
    EXPECT_NE(text.str().find(row), std::string::npos) << row;
  }
}

TEST(KeyDecoderTest, LoneEscAfterThePause) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", 100).empty());
  // The Esc came at 100 and the pause is 40 ms, so the deadline is 140: 40 left at 100 and 10 left
  // at 130. At 200 it has passed, and the answer is 0, never negative, so it can serve directly as
  // a wait time.
  EXPECT_EQ(decoder.pending_timeout(100), 40);
  EXPECT_EQ(decoder.pending_timeout(130), 10);
  EXPECT_EQ(decoder.pending_timeout(200), 0);
  EXPECT_EQ(describe(decoder.timeout()), describe({key(0x011B)}));
  // Once the Esc is given out there is nothing left to wait for.
  EXPECT_EQ(decoder.pending_timeout(200), std::nullopt);
}

TEST(KeyDecoderTest, EscThenKeyInsideThePauseIsAlt) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", 0).empty());
  // 20 ms is inside the pause of 40, so the two bytes are one key.
  EXPECT_EQ(describe(decoder.feed("x", 20)), describe({key(0x2D00, A)}));
}

TEST(KeyDecoderTest, EscThenKeyAfterThePauseAreTwoKeys) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", 0).empty());
  // No call to timeout came between. feed itself sees that 45 ms have passed, settles the Esc
  // first and then decodes the x, so a late caller gets the same keys.
  EXPECT_EQ(describe(decoder.feed("x", 45)), describe({key(0x011B), key(0x2D78)}));
  EXPECT_TRUE(decoder.feed("\x1b", 100).empty());
  // The same bytes at once would be the Up key. After the pause they are three keys: Esc, [ and
  // Shift-A.
  EXPECT_EQ(describe(decoder.feed("[A", 200)), describe({key(0x011B), key(0x1A5B), key(0x1E41, S)}));
}

TEST(KeyDecoderTest, UnfinishedSequencesSettleAtThePause) {
  // An Esc with one byte after it is a complete Alt key, so \x1b[ settles as Alt-[ and \x1bO as
  // Alt-Shift-O. Three Escs settle as Alt-Esc and a single Esc. A sequence that has gone further,
  // such as \x1b[1;5, is no key and is dropped, as is half a UTF-8 character.
  const std::vector<Case> cases = {
      {"\x1b", {key(0x011B)}},
      {"\x1b[", {key(0x1A00, A)}},
      {"\x1bO", {key(0x1800, A | S)}},
      {"\x1b\x1b", {key(0x0100, A)}},
      {"\x1b\x1b\x1b", {key(0x0100, A), key(0x011B)}},
      {"\x1b[1;5", {}},
      {"\x1bO5", {}},
      {"\x1b[[", {}},
      {"\xc3", {}},
      {"a\x1b", {key(0x1E61), key(0x011B)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(decode_then_pause(c.bytes)), describe(c.expected)) << printable(c.bytes);
  }
}

TEST(KeyDecoderTest, AltWithSequencesAndControls) {
  // An extra Esc in front adds Alt to the whole sequence behind it and joins the modifiers already
  // there. Alt also takes bytes out of their special role: with it, 03 is no break and 1E no
  // prefix. In the last row a carriage return cannot continue \x1bO, so that settles as
  // Alt-Shift-O and the Enter is kept.
  check_table({
      {"\x1b\x1b[A", {key(0x9800, A)}},     {"\x1b\x1bOP", {key(0x6800, A)}},   {"\x1b\x1b[24~", {key(0x8C00, A)}},
      {"\x1b\r", {key(0x1C00, A)}},         {"\x1b\x7f", {key(0x0E00, A)}},     {"\x1b\x03", {key(0x2E00, A | C)}},
      {"\x1b\x1b[13;5u", {key(0x1C00, A | C)}}, {"\x1b;", {key(0x2700, A)}},    {"\x1b\x1e", {key(0x7D00, A | C)}},
      {"\x1bO\r", {key(0x1800, A | S), key(0x1C0D)}},
  });
}

TEST(KeyDecoderTest, SplitSequencesArriveInPieces) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[", 0).empty());
  EXPECT_TRUE(decoder.feed("27;5", 5).empty());
  EXPECT_TRUE(decoder.feed(";13", 10).empty());
  // One piece may finish a sequence and begin the next: the ~ completes Ctrl-Enter, and the rest
  // waits for its end.
  EXPECT_EQ(describe(decoder.feed("~\x1b[1;", 15)), describe({key(0x1C0A, C)}));
  // The same holds for text: the piece closes the Up key with Ctrl and leaves the first byte of a
  // two-byte character behind.
  EXPECT_EQ(describe(decoder.feed("5A\xc3", 20)), describe({key(0x8DE0, C)}));
  EXPECT_EQ(describe(decoder.feed("\xa9", 25)), describe({key(0x0082)}));
  EXPECT_EQ(decoder.pending_timeout(25), std::nullopt);
}

TEST(KeyDecoderTest, GarbageIsDroppedWithoutLosingTheNextKey) {
  // Far more digits than a real sequence has; the decoder must drop them and still find the end.
  const std::string overlong = "\x1b[" + std::string(200, '1');
  // A complete but unknown sequence is dropped up to its closing character, so 99X vanishes and
  // the a stays. A control byte inside a sequence breaks it off and counts itself: \x1b[1;5
  // followed by Enter gives Enter. Numbers too large for an integer must not wrap into a valid
  // key. FF never occurs in UTF-8, and ED A0 80 would encode a surrogate, so both are dropped.
  check_table({
      {"\x1b[1;5\r", {key(0x1C0D)}},            {"\x1b[99Xa", {key(0x1E61)}},
      {"\x1b[>1;2;3cb", {key(0x3062)}},         {"\x1b[I\x1b[Oc", {key(0x2E63)}},
      {"\x1b[<0;1;2Md", {key(0x2064)}},         {"\xff" "e", {key(0x1265)}},
      {"\xc3" "f", {key(0x2166)}},              {"\xed\xa0\x80g", {key(0x2267)}},
      {"\x1b[99999999999999999999;5uh", {key(0x2368)}},
      {"\x1b[1;99999999999999Ai", {key(0x9800, A | C), key(0x1769)}},
      {"\x1b[12;40R", {}},                      {"\x1b[ q", {}},
      {overlong + "A" + "j", {key(0x246A)}},    {overlong + "\rk", {key(0x1C0D), key(0x256B)}},
      {"\x1b[200~\x1b[201~", {}},               {"\x1b[201~l", {key(0x266C)}},
  });
}

TEST(KeyDecoderTest, OverlongSequenceEndsAtThePause) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[" + std::string(100, '9'), 0).empty());
  EXPECT_TRUE(decoder.feed("999", 10).empty());
  // The full 40 ms again at time 10, since the pause counts from the last piece that came and not
  // from the Esc.
  EXPECT_EQ(decoder.pending_timeout(10), 40);
  EXPECT_TRUE(decoder.timeout().empty());
  // A digit after the pause is an ordinary key, which shows that the decoder has left the
  // sequence.
  EXPECT_EQ(describe(decoder.feed("9", 100)), describe({key(0x0A39)}));
}

// Random bytes, rich in sequence material, in random pieces: the decoder never stalls, and after a
// pause it decodes the next key normally.
TEST(KeyDecoderTest, HostileBytesNeverStallTheDecoder) {
  // Esc, [ and O are repeated so that random picks begin sequences often. The prefix bytes, the
  // break and parts of UTF-8 characters are mixed in.
  const std::string alphabet =
      "\x1b\x1b\x1b[[[OOO0123456789;;::~~uu?><=ABCDHFPQRSZjklmnopqxyM \r\n\x03\x1e\x1f\x7f\xc3\xa9\xe2\xff";
  // The seed is fixed, and the standard defines the output of mt19937, so a failing round can be
  // repeated exactly.
  std::mt19937 random(20261222);
  KeyDecoder decoder;
  std::int64_t now = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string piece;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
    // Steps of 0 to 59 ms fall on both sides of the 40 ms pause, so pieces are sometimes joined
    // and sometimes settled.
    now += static_cast<std::int64_t>(random() % 60);
    decoder.feed(piece, now);
    // Every 50 rounds the waiting bytes are settled and one Enter is fed. Exactly one event must
    // come, whatever state the random bytes had left.
    if (round % 50 == 49) {
      decoder.timeout();
      const std::vector<KeyEvent> events = decoder.feed("\r", now);
      ASSERT_EQ(events.size(), 1u) << "round " << round;
      // The mask lets both 0x1C0D and 0x1C0A pass, because a prefix byte among the random ones may
      // still wait and turn the Enter into Ctrl-Enter.
      EXPECT_EQ(events[0].stroke.key_word & 0xFFF0, 0x1C00) << "round " << round;
    }
  }
}

TEST(KeyDecoderTest, CtrlCInAllItsFormsIsTheBreakRequest) {
  // Shift does not matter, so 99;6 and 67;6, c and C with Ctrl-Shift, are breaks too. Code 57362
  // is the Pause key, and with Ctrl it also counts. A key typed before the break is still
  // delivered first.
  check_table({
      {"\x03", {kBreak}},           {"\x1b[99;5u", {kBreak}},     {"\x1b[27;5;99~", {kBreak}},
      {"\x1b[99;6u", {kBreak}},     {"\x1b[67;6u", {kBreak}},     {"\x1e" "c", {kBreak}},
      {"\x1b[57362;5u", {kBreak}},  {"c\x03", {key(0x2E63), kBreak}},
  });
}

TEST(KeyDecoderTest, BracketedPasteIsTyped) {
  // Inside the markers bytes are text, not commands. CR LF becomes one Enter, and a lone LF is an
  // Enter too, not Ctrl-Enter. Byte 03 is dropped instead of raising a break, and an Esc is
  // dropped so that [A is typed as two characters. After the closing marker the Enter is decoded
  // normally again.
  check_table({
      {"\x1b[200~ab\r\nc\nd\x1b[201~\r",
       {key(0x1E61), key(0x3062), key(0x1C0D), key(0x2E63), key(0x1C0D), key(0x2064), key(0x1C0D)}},
      {"\x1b[200~x\x03\x1b[A\ty\x1b[201~", {key(0x2D78), key(0x1A5B), key(0x1E41, S), key(0x0F09), key(0x1579)}},
      {"\x1b[200~\xc3\xa9\x1b[201~", {key(0x0082)}},
  });
}

TEST(KeyDecoderTest, UnfinishedPasteEndsAtThePause) {
  KeyDecoder decoder;
  // The text before the Esc is given out at once. The tail \x1b[20 is held back, since it may be
  // the start of the closing marker.
  EXPECT_EQ(describe(decoder.feed("\x1b[200~ab\x1b[20", 0)), describe({key(0x1E61), key(0x3062)}));
  EXPECT_EQ(decoder.pending_timeout(0), 40);
  // The pause drops the tail and ends the paste. Otherwise a lost closing marker would keep Ctrl-C
  // from ever being a break again.
  EXPECT_TRUE(decoder.timeout().empty());
  EXPECT_EQ(describe(decoder.feed("\x03", 100)), describe({kBreak}));
}

TEST(KeyDecoderTest, TerminalAnswers) {
  // Replies to queries arrive among the keys and must not be taken for typing. The flags reply
  // passes its number on, while the device attributes reply only says that it came, with the value
  // 0.
  check_table({
      {"\x1b[?9u", {KeyEvent{KeyEventKind::kKittyFlags, {}, 9}}},
      {"\x1b[?0u", {KeyEvent{KeyEventKind::kKittyFlags, {}, 0}}},
      {"\x1b[?62;22c", {KeyEvent{KeyEventKind::kDeviceAttributes, {}, 0}}},
  });
}

// The key words of the BIOS for keys named directly, beyond what the dialects above reach.
TEST(BiosStrokeTest, FunctionKeys) {
  struct Row {
    int number;
    std::uint16_t plain, shift, ctrl, alt;
  };
  // F1 to F10 run in step: F5 is four above F1 in each column, 3B to 3F plain and 54 to 58 with
  // Shift. F11 and F12 lie outside these runs, at 85 and 86 plain, so they need values of their
  // own.
  const Row rows[] = {
      {1, 0x3B00, 0x5400, 0x5E00, 0x6800},  {2, 0x3C00, 0x5500, 0x5F00, 0x6900},
      {5, 0x3F00, 0x5800, 0x6200, 0x6C00},  {10, 0x4400, 0x5D00, 0x6700, 0x7100},
      {11, 0x8500, 0x8700, 0x8900, 0x8B00}, {12, 0x8600, 0x8800, 0x8A00, 0x8C00},
  };
  for (const Row& row : rows) {
    // The function key number travels in the field that otherwise holds a character, hence the
    // cast.
    const auto number = static_cast<char32_t>(row.number);
    EXPECT_EQ(bios_stroke({PcKey::kFunction, number, 0}), (KeyStroke{row.plain, 0})) << row.number;
    EXPECT_EQ(bios_stroke({PcKey::kFunction, number, kModShift}), (KeyStroke{row.shift, S})) << row.number;
    EXPECT_EQ(bios_stroke({PcKey::kFunction, number, kModCtrl}), (KeyStroke{row.ctrl, C})) << row.number;
    EXPECT_EQ(bios_stroke({PcKey::kFunction, number, kModAlt}), (KeyStroke{row.alt, A})) << row.number;
  }
  // The numbers end at 12, and a higher one gives no stroke instead of a word that belongs to
  // another key.
  EXPECT_EQ(bios_stroke({PcKey::kFunction, 13, 0}), std::nullopt);
}

TEST(BiosStrokeTest, KeysTheBiosDoesNotReport) {
  // No value means the key press is to be ignored. The euro sign has no code page byte. The
  // character 0xE9 can be typed plain, but there is no Ctrl form of it. A bare control code such
  // as 07 is no character key.
  const TermKey keys[] = {
      {PcKey::kChar, '1', kModCtrl},   {PcKey::kChar, '=', kModCtrl},  {PcKey::kKeypadDigit, '7', kModAlt},
      {PcKey::kPrintScreen, 0, 0},     {PcKey::kPause, 0, 0},          {PcKey::kChar, 0x20AC, 0},
      {PcKey::kChar, 0xE9, kModCtrl},  {PcKey::kChar, 0x07, 0},
  };
  for (const TermKey& k : keys) {
    EXPECT_EQ(bios_stroke(k), std::nullopt) << static_cast<int>(k.key) << " " << static_cast<std::uint32_t>(k.ch);
  }
}

TEST(BiosStrokeTest, KeypadKeysFollowNumLock) {
  EXPECT_EQ(bios_stroke({PcKey::kKeypadDigit, '7', 0}), (KeyStroke{0x4737, 0}));
  // Shift reverses what the key does: a digit key turns into the cursor key, with character 00,
  // and further down the cursor key 3 turns into the digit, with 0x33. Ctrl gives a word of its
  // own.
  EXPECT_EQ(bios_stroke({PcKey::kKeypadDigit, '7', kModShift}), (KeyStroke{0x4700, S}));
  EXPECT_EQ(bios_stroke({PcKey::kKeypadDigit, '7', kModCtrl}), (KeyStroke{0x7700, C}));
  EXPECT_EQ(bios_stroke({PcKey::kKeypadCursor, '3', 0}), (KeyStroke{0x5100, 0}));
  EXPECT_EQ(bios_stroke({PcKey::kKeypadCursor, '3', kModShift}), (KeyStroke{0x5133, S}));
  EXPECT_EQ(bios_stroke({PcKey::kKeypadCursor, '8', kModCtrl}), (KeyStroke{0x8D00, C}));
}

TEST(KeyProtocolsTest, SetupAndTeardown) {
  // Teardown undoes the modes in reverse order. The 29 is the sum of the kitty flags 1, 4, 8 and
  // 16.
  EXPECT_EQ(key_protocols_setup(), "\x1b[?1h\x1b=\x1b[?1036h\x1b[>4;1m\x1b[>29u\x1b[?2004h");
  EXPECT_EQ(key_protocols_teardown(), "\x1b[?2004l\x1b[<u\x1b[>4m\x1b[?1036l\x1b>\x1b[?1l");
  // With flags 0 both the push and the pop are left out. They must stay paired, because a pop
  // without a push would remove an entry that the terminal held before.
  EXPECT_EQ(key_protocols_setup(0), "\x1b[?1h\x1b=\x1b[?1036h\x1b[>4;1m\x1b[?2004h");
  EXPECT_EQ(key_protocols_teardown(0), "\x1b[?2004l\x1b[>4m\x1b[?1036l\x1b>\x1b[?1l");
  EXPECT_EQ(kitty_flags_push(9), "\x1b[>9u");
}

TEST(KeyProtocolsTest, KittyFlagsReply) {
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?9u"), 9);
  // Zero is a real answer: the terminal knows the protocol and has no flags set. That differs from
  // no value, which means the bytes are no such reply.
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?0u"), 0);
  // Another answer may follow in the same bytes, and reading stops at the u.
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?29u\x1b[?62c"), 29);
  // A reply needs the question mark, at least one digit and the closing u. A number too large for
  // the result is refused instead of being cut down to some other flags.
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?u"), std::nullopt);
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?9"), std::nullopt);
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?9c"), std::nullopt);
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[9u"), std::nullopt);
  EXPECT_EQ(parse_kitty_flags_reply("\x1b[?99999999999u"), std::nullopt);
  EXPECT_EQ(parse_kitty_flags_reply(""), std::nullopt);
}

}  // namespace
}  // namespace qvx::platform

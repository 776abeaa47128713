// The keyboard decoder: turns the bytes a terminal sends for key presses into the key words and
// shift states that a PC keyboard and its BIOS would have given for the same keys, so that the key
// translation table of the screen engine works unchanged.
//
// It understands the dialects that terminals speak: plain bytes and UTF-8 text, C0 controls, CSI
// sequences with ';' and ':' parameters, SS3 (also with a modifier digit), xterm's modifier
// parameters, the CSI n~ keys, the Linux console's CSI [A.., the application keypad, xterm's
// modifyOtherKeys, the kitty keyboard protocol, Alt as an Esc prefix and bracketed paste. Keys a
// plain terminal cannot send come from the fallback bindings (platform/key_bindings.h).
//
// The decoder is pure: no file descriptors, no clock of its own. The caller hands it bytes with the
// time they arrived and, when no byte came for the Esc pause, calls timeout().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_bindings.h"
#include "platform/keyboard.h"

namespace qvx::platform {

enum class KeyEventKind : std::uint8_t {
  kKey,               // a key press: `stroke` holds its key word and shift state
  kBreak,             // Ctrl-C in any of its forms: the break request, never a key
  kKittyFlags,        // the terminal's answer to the kitty flags query: `value` holds the flags
  kDeviceAttributes,  // the terminal's answer to the primary device attributes query
};

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::kKey;
  KeyStroke stroke;  // kKey only
  int value = 0;     // kKittyFlags only
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct KeyDecoderOptions {
  // How long a lone Esc (or an unfinished sequence) waits for the rest before it counts as typed.
  int esc_timeout_ms = 40;
  // The Linux console: its application keypad sends ESC O R / ESC O S / ESC O l for keypad
  // `*` `-` `+`, which other terminals use for F3, F4 and the keypad separator.
  bool linux_console = false;
  // The terminal's erase character is Ctrl-H (its Backspace key sends 0x08): 0x08 is then
  // Backspace, not Ctrl-Backspace.
  bool erase_is_ctrl_h = false;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Decodes `bytes` that arrived at `now_ms` (any monotonic millisecond clock). An unfinished
  // sequence left from earlier whose pause has already run out is settled first, as timeout()
  // would have. Returns the events completed by these bytes, in order.
  // `held` are TermModifier bits the terminal reports held apart from the bytes (the Linux console
  // tells its shift state through TIOCLINUX); they are added to the keys these bytes complete,
  // Shift only to keys without a character (a character shows its Shift already).
  std::vector<KeyEvent> feed(std::string_view bytes, std::int64_t now_ms, std::uint8_t held = 0);

  // Milliseconds from `now_ms` until timeout() should be called (0 when it is due already), or
  // nothing when no unfinished sequence is waiting.
  std::optional<std::int64_t> pending_timeout(std::int64_t now_ms) const;

  // The pause ran out: settles what is waiting (a lone Esc becomes Esc, ESC [ and ESC O become
  // Alt-[ and Alt-O, an unfinished paste ends, anything else unfinished is dropped).
  std::vector<KeyEvent> timeout();

  // True while a prefix key (Ctrl-^ or Ctrl-_) waits for the key it modifies.
  bool prefix_pending() const { return prefixes_ != 0; }

 private:
  // What one attempt to decode the front of the buffer found.
  struct Step {
    enum class Mark : std::uint8_t { kNone, kPasteStart, kPasteEnd, kDiscardStart, kDiscardEnd };
    bool need_more = false;                        // the bytes so far are the start of a sequence
    std::size_t length = 0;                        // bytes taken from the buffer
    std::optional<TermKey> key = std::nullopt;     // the key they stand for
    std::optional<KeyEvent> event = std::nullopt;  // or the non-key event they stand for
    const FallbackBinding* prefix = nullptr;       // or the prefix key they are
    Mark mark = Mark::kNone;                       // or a change of the decoder's mode
  };

  // Decodes the front of `input`. With `settle`, no more bytes will follow: an unfinished
  // sequence is settled instead of waiting.
  Step decode_front(std::string_view input, bool settle) const;
  Step decode_escape(std::string_view input, bool settle, bool allow_nested) const;
  Step decode_csi(std::string_view input, bool settle) const;
  // What a complete CSI sequence with parameter bytes `text` and final byte `final` stands for.
  Step csi_meaning(std::string_view text, char final) const;
  Step decode_ss3(std::string_view input, bool settle) const;
  Step decode_paste(std::string_view input, bool settle) const;
  Step decode_discarded(std::string_view input) const;
  void run(bool settle, std::vector<KeyEvent>& events);
  void deliver(const Step& step, std::string_view bytes, std::vector<KeyEvent>& events);
  void deliver_prefix(const FallbackBinding& binding, std::vector<KeyEvent>& events);
  void deliver_key(TermKey key, std::vector<KeyEvent>& events);
  // Gives `key` the modifiers of the prefix keys typed before it and forgets them.
  TermKey apply_prefixes(TermKey key);
  void emit(const TermKey& key, std::vector<KeyEvent>& events);

  KeyDecoderOptions options_;
  std::string pending_;            // bytes of an unfinished sequence
  std::int64_t last_byte_ms_ = 0;  // when the last byte arrived
  std::uint8_t held_ = 0;          // modifiers held apart from the bytes, for the keys they complete
  std::uint32_t prefixes_ = 0;     // the prefix bindings typed for the next key, by table index
  bool discarding_ = false;        // inside an overlong sequence: its bytes are dropped
  bool in_paste_ = false;          // between the bracketed paste start and end marks
  bool paste_after_cr_ = false;    // the last pasted byte was a CR (a following LF ends the same line)
};

}  // namespace qvx::platform

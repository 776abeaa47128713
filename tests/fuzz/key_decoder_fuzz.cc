// Fuzz target: the terminal key decoder on arbitrary bytes, fed in pieces that arrive at chosen
// times, with the Esc pause running out between some of them. The input's first byte chooses the
// decoder's options; then each piece is a length byte, a delay byte and the bytes.
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"

using namespace qvx::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  KeyDecoderOptions options;
  options.linux_console = (data[0] & 1) != 0;
  options.erase_is_ctrl_h = (data[0] & 2) != 0;
  options.esc_timeout_ms = 1 + (data[0] >> 2);
  KeyDecoder decoder(options);
  std::int64_t now = 0;
  std::size_t at = 1;
  while (at + 2 <= size) {
    std::size_t length = std::min<std::size_t>(data[at], size - at - 2);
    std::uint8_t delay = data[at + 1];
    std::string_view bytes(reinterpret_cast<const char*>(data + at + 2), length);
    at += 2 + length;
    now += delay;
    decoder.feed(bytes, now, static_cast<std::uint8_t>(delay & 0x0F));
    if (std::optional<std::int64_t> wait = decoder.pending_timeout(now); wait && (delay & 0x80) != 0) {
      now += *wait;
      decoder.timeout();
    }
    decoder.prefix_pending();
  }
  decoder.timeout();
  return 0;
}

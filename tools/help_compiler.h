// The help compiler: turns the readable help source (help/kelvano_help.txt) into a help file in
// the layout the help windows read (help/help_format.h).
//
// Source format, line by line:
//   # ...                   a comment (outside topics)
//   @topic NAME Title       starts topic NAME (up to eight characters); the title stands in the
//                           window's top frame line
//   @at ROW COLUMN          optional: the window always opens with its top left corner there
//   @next TOPIC             optional: the topic's one link, followed with Enter, shown nowhere
//   text lines              the window's text; {shown text|TOPIC} is a link showing its text and
//                           leading to TOPIC ("RETURN" leaves help)
//   @end                    ends the topic
// Text is UTF-8 and must be in the PC code page. Every window gets a frame, a line of key hints in
// its bottom frame line, and a blank column each side of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_format.h"

namespace kelvano::tools {

// Colours of the compiled windows: the text, the frame and title, the links, the highlight of the
// current link.
inline constexpr std::uint8_t kHelpTextColour = 0x1F;
inline constexpr std::uint8_t kHelpFrameColour = 0x1B;
inline constexpr std::uint8_t kHelpLinkColour = 0x1E;
inline constexpr std::uint8_t kHelpHighlightColour = 0x70;

struct HelpCompileResult {
  bool ok = false;
  // "line N: what is wrong" when not ok.
  std::string error;
  std::vector<std::uint8_t> file;
  // The topic names compiled, in source order.
  std::vector<std::string> topics;
};

// Compiles `source` into a help file of `layout`. Fails on a malformed line, a topic that is too
// big for the screen, a name given twice, or a link to a topic the source does not define.
HelpCompileResult compile_help(std::string_view source, qvx::screen::HelpLayout layout);

}  // namespace kelvano::tools

// The dump file "QUORVEX.DMP": a text file that only ever grows. Every append opens it with sharing
// allowed (creating it when it is missing), writes at its end and closes it again.
#pragma once

#include <string_view>

namespace qvx {

class Runtime;

// Appends `text` to the dump file. A failure is ignored: the report is still shown in the window.
void append_to_dump(Runtime& runtime, std::string_view text);

}  // namespace qvx

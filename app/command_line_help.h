// The GNU-style questions on the program's command line: --help (or -h) and --version, answered
// on standard output before the terminal or any file is touched. Every other argument is one of
// the runtime's own options (/V, V=5, by position) and is left to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvano {

// The text that answers `arguments` (without the program name) when one of them is --help, -h or
// --version; nothing when the program is to run.
std::optional<std::string> command_line_answer(const std::vector<std::string>& arguments);

}  // namespace kelvano

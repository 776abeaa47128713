// kelvano-helpc [-A | -B] SOURCE OUTPUT: compiles a help source into a help file (layout B unless
// -A is given). Exit code 0 on success, 1 with a message on standard error otherwise.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/help_compiler.h"

int main(int argc, char** argv) {
  qvx::screen::HelpLayout layout = qvx::screen::HelpLayout::kB;
  int first = 1;
  if (argc > 1 && (std::string(argv[1]) == "-A" || std::string(argv[1]) == "-B")) {
    layout = std::string(argv[1]) == "-A" ? qvx::screen::HelpLayout::kA : qvx::screen::HelpLayout::kB;
    first = 2;
  }
  if (argc - first != 2) {
    std::cerr << "usage: kelvano-helpc [-A | -B] SOURCE OUTPUT\n";
    return 1;
  }
  std::ifstream in(argv[first], std::ios::binary);
  if (!in) {
    std::cerr << argv[first] << ": cannot be read\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  const kelvano::tools::HelpCompileResult result = kelvano::tools::compile_help(source.str(), layout);
  if (!result.ok) {
    std::cerr << argv[first] << ": " << result.error << "\n";
    return 1;
  }
  std::ofstream out(argv[first + 1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(result.file.data()), static_cast<std::streamsize>(result.file.size()));
  if (!out) {
    std::cerr << argv[first + 1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}

// kelvano: the radio maintenance program on the terminal, in the current directory. The options
// on the command line and the environment are the runtime's settings; start-up messages are kept
// until the terminal is given back, so that they are not lost on the alternate screen.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line_help.h"
#include "app/program/kelvano_program.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  if (std::optional<std::string> answer = kelvano::command_line_answer({argv + 1, argv + argc})) {
    std::cout << *answer;
    return 0;
  }
  std::string error;
  std::unique_ptr<qvx::platform::PosixHost> host = qvx::platform::PosixHost::open(error);
  if (!host) {
    std::fprintf(stderr, "kelvano: %s\n", error.c_str());
    return 1;
  }
  std::ostringstream console;
  qvx::StartupSettings settings;
  settings.arguments.assign(argv + 1, argv + argc);
  settings.console = &console;
  int exit_code;
  {
    kelvano::KelvanoProgram program;
    exit_code = kelvano::run_kelvano(host->platform(), program, settings);
  }
  host.reset();
  std::cout << console.str() << std::flush;
  return exit_code;
}

/*
 * Answers the help and version questions from fixed texts, without needing the runtime.
 * command_line_answer goes through the arguments in order and hands back the usage text, the
 * version line or nothing; nothing means that the program is to run. An argument has to match as a
 * whole and in exact case, so -H or --help=x is not taken as a question.
 */
#include "app/command_line_help.h"

namespace kelvano {

namespace {

constexpr const char* kUsage =
    "Usage: kelvano [OPTION]...\n"
    "Keep an office's two-way radios and their repairs: lists by several keys, pop-up forms, a\n"
    "maintenance history per radio and printed reports, in an 80 x 25 terminal. The data files are\n"
    "those of the current directory (RADIO.DAT, REPAIRS.DAT and their key and memo files), created\n"
    "when missing; kelvano-db works on them without the screen.\n"
    "\n"
    "Options keep their old form: a switch (/V), a letter with a value (V=5) or a value by position,\n"
    "in the order X V B E L S M C F; at most 18 arguments.\n"
    "  V=N             minutes without a key before the screen is blanked, 0 to 60 (default 10);\n"
    "                  V=0 or /V: never\n"
    "  B=Y, B=N        sounds (the terminal bell) on or off (default on)\n"
    "  S=N, /S         no pause after every eighth line of a \"Program Halt\" report\n"
    "  M=Y, /M         a failing floating-point operation is a fatal error instead of giving 0\n"
    "  C=Y, /C         Ctrl-C is ignored: the Program Stop screen never appears\n"
    "  L, E, F, X      kept for old command lines; no effect on a terminal\n"
    "  -h, --help      show this help and exit\n"
    "      --version   show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QVXPRN          where printed reports go: unset, to lp (the default printer); a file\n"
    "                  name: appended to that file; |COMMAND: piped to that command\n"
    "  NO_COLOR        black and white instead of colours\n"
    "  QVXVM0..QVXVM4  swap areas of the memory manager: DIRECTORY,KB or MEMORY,KB\n"
    "  NOLOCKS, QVXVID kept for old set-ups; no effect on a terminal\n"
    "\n"
    "Exit status: 0 when the program ends from its title screen, 255 after a fatal error,\n"
    "a Program Stop or a wrong command line.\n";

// KELVANO_VERSION has to be a macro that expands to a string literal: it is joined with the
// literals on both sides at compile time, which a variable or a bare number would not allow.
constexpr const char* kVersion = "kelvano (Kelvano) " KELVANO_VERSION "\n";

}  // namespace

std::optional<std::string> command_line_answer(const std::vector<std::string>& arguments) {
  bool version = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return kUsage;
    // Only remembered here, because a --help or -h further on still wins: "--version V=5 -h" gives
    // the usage text, "--version V=5" the version line.
    version = version || argument == "--version";
  }
  if (version) return kVersion;
  return std::nullopt;
}

}  // namespace kelvano

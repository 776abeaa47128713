// kelvano-db: the data tool's entry point.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/kelvano_db.h"

// Skips argv[0], so args begins with the first real argument; progress drawing needs standard
// error on a terminal.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kelvano::db::run_kelvano_db(args, std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}

// kelvano-db, the data tool for a directory holding the application's data files: the command line
// read, the command run, its exit code returned.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kelvano::db {

// The usage text.
std::string usage_text();

// Runs the tool with `args` (without the program name). Standard input, output and error are
// passed in so that tests can run it in-process; `progress` when standard error is a terminal,
// which then gets the progress line of long commands.
int run_kelvano_db(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   bool progress = false);

}  // namespace kelvano::db

// A full check of a key tree, level by level from the root: links along every level, parent links,
// high keys in the parents, entry order, the header's counts and end records, zero bytes behind each
// node's entries and in every node the tree does not reach. The data tool's
// check and the tests use it; the engine itself never walks a whole tree.
#pragma once

#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "files/keys/key_control_block.h"

namespace qvx::files {

// The problems found, one line each; empty when the tree is sound.
std::vector<std::string> check_key_tree(Runtime& runtime, KeyControlBlock& key);

}  // namespace qvx::files

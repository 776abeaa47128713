/*
 * Walks the tree one level at a time, each level's entries giving the ordered list of nodes,
 * parents and high keys that the next level is tested against. Along the leaves it carries the
 * previous entry from node to node, so order is tested across leaf borders too. The nodes reached
 * are remembered, and the blocks outside that set are read afterwards, which is why that step
 * follows the walk. Header totals come last, since they need the completed leaf pass. Findings
 * collect as text and do not stop the walk; a fatal error does.
 */
#include "files/keys/key_tree_check.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/errors/fatal_error.h"
#include "files/engine/file_io.h"
#include "files/keys/key_value.h"
#include "files/keys/node_access.h"

namespace qvx::files {

namespace {

// The most nodes off the tree listed one by one.
constexpr std::size_t kMostListed = 10;

// A node waiting to be checked, with what its parent's entry claims about it.
struct LevelNode {
  std::uint32_t number = 0;
  std::uint32_t parent = 0;
  std::vector<std::uint8_t> high_in_parent;  // the parent entry's value; empty for the root
};

// Holds the running state of one check. The counters and the set of reached nodes are not reset,
// so an object serves a single run().
class TreeCheck {
 public:
  TreeCheck(Runtime& runtime, KeyControlBlock& key) : runtime_(runtime), key_(key) {}
  std::vector<std::string> run();

 private:
  void problem(const std::string& text) { problems_.push_back(text); }
  // Checks one level, given left to right, and returns its children in the same order; a leaf
  // level returns none.
  std::vector<LevelNode> check_level(std::uint16_t level, const std::vector<LevelNode>& nodes);
  void check_leaf_entries(const KeyNode& node, std::uint32_t n);
  // Nodes emptied by deletion are zero blocks, and a node's bytes behind its entries are 0.
  void check_unused_bytes(const KeyNode& node, std::uint32_t n);
  void check_nodes_off_the_tree();

  Runtime& runtime_;
  KeyControlBlock& key_;
  std::vector<std::string> problems_;
  std::set<std::uint32_t> seen_;
  // The last leaf entry read, kept between leaves.
  std::vector<std::uint8_t> last_value_;
  std::uint32_t last_record_ = 0;
  std::uint32_t first_record_ = 0;
  std::uint32_t leaf_entries_ = 0;
  std::uint32_t last_leaf_ = 0;
};

void TreeCheck::check_leaf_entries(const KeyNode& node, std::uint32_t n) {
  for (std::size_t i = 0; i < node.count(); ++i) {
    std::vector<std::uint8_t> value(node.value(i).begin(), node.value(i).end());
    std::uint32_t record = node.pointer(i);
    if (leaf_entries_ == 0) {
      first_record_ = record;
    } else {
      int c = compare_key_values(last_value_, value);
      // Equal values must have rising record numbers, so the same pair twice is also out of order.
      // If one leaf ends with (B, 9) and the next starts with (B, 7), c is 0 and 9 >= 7, which is
      // reported.
      if (c > 0 || (c == 0 && last_record_ >= record)) {
        problem("entry " + std::to_string(i) + " of leaf " + std::to_string(n) + " out of order");
      }
      if (c == 0 && !key_.definition.allows_duplicates()) problem("duplicate value in leaf " + std::to_string(n));
    }
    last_value_ = value;
    last_record_ = record;
    ++leaf_entries_;
  }
}

std::vector<LevelNode> TreeCheck::check_level(std::uint16_t level, const std::vector<LevelNode>& nodes) {
  std::vector<LevelNode> children;
  bool leaves = level == key_.levels;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const LevelNode& item = nodes[k];
    std::string name = "node " + std::to_string(item.number);
    // Marked before the node is read. A node reached a second time is not expanded again, so a
    // child pointer leading back up the tree cannot multiply the work.
    if (!seen_.insert(item.number).second) {
      problem(name + " reached twice");
      continue;
    }
    KeyNode node = get_node(runtime_, key_, item.number);
    check_unused_bytes(node, item.number);
    // The neighbours in the list are the expected links: for nodes 5, 9, 12, node 9 must have
    // previous 5 and next 12, and the outer ends must be 0.
    std::uint32_t expected_previous = k == 0 ? 0 : nodes[k - 1].number;
    std::uint32_t expected_next = k + 1 == nodes.size() ? 0 : nodes[k + 1].number;
    if (node.previous() != expected_previous) problem(name + ": previous link " + std::to_string(node.previous()));
    if (node.next() != expected_next) problem(name + ": next link " + std::to_string(node.next()));
    if (node.parent() != item.parent) problem(name + ": parent link " + std::to_string(node.parent()));
    if (node.count() == 0) {
      // The one empty node accepted is a root that is also a leaf, as in a key without entries.
      if (item.number != key_.root || !leaves) problem(name + " is empty");
      continue;
    }
    // Comes after the empty test because high_value() requires an entry. The root has no parent
    // entry to compare with.
    if (!item.high_in_parent.empty() && compare_key_values(node.high_value(), item.high_in_parent) != 0) {
      problem(name + ": high key differs from its parent's entry");
    }
    if (leaves) {
      check_leaf_entries(node, item.number);
      last_leaf_ = item.number;
      continue;
    }
    for (std::size_t i = 0; i < node.count(); ++i) {
      // The value is copied because the span points into `node`, which is gone before the next
      // level is checked.
      children.push_back({node.pointer(i), item.number, {node.value(i).begin(), node.value(i).end()}});
    }
  }
  return children;
}

void TreeCheck::check_unused_bytes(const KeyNode& node, std::uint32_t n) {
  const NodeBytes& bytes = node.bytes();
  auto used_end = bytes.begin() + static_cast<std::ptrdiff_t>(kNodeHeaderSize + node.count() * node.entry_length());
  // One message per node: the search stops at the first nonzero byte and gives its offset in the
  // block.
  auto stray = std::find_if(used_end, bytes.end(), [](std::uint8_t b) { return b != 0; });
  if (stray != bytes.end()) {
    problem("node " + std::to_string(n) + ": byte " + std::to_string(stray - bytes.begin()) +
            " behind its entries is not 0");
  }
}

void TreeCheck::check_nodes_off_the_tree() {
  std::size_t listed = 0;
  NodeBytes bytes{};
  for (std::uint32_t n = 1; n <= key_.nodes; ++n) {
    if (seen_.count(n) != 0) continue;
    // A block that cannot be read in full counts as not zeroed.
    if (read_at(runtime_, key_.handle, std::uint64_t{n} * kKeyNodeSize, bytes) < bytes.size() ||
        std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; })) {
      // Counts on past the limit for the closing line: 13 such nodes give 10 messages and then "3
      // more".
      if (listed++ < kMostListed) problem("node " + std::to_string(n) + " is on no level of the tree and not zeroed");
    }
  }
  if (listed > kMostListed) problem(std::to_string(listed - kMostListed) + " more nodes off the tree not zeroed");
}

std::vector<std::string> TreeCheck::run() {
  try {
    // The root starts the walk with parent 0 and no high key to match.
    std::vector<LevelNode> nodes{{key_.root, 0, {}}};
    for (std::uint16_t level = 1; level <= key_.levels && !nodes.empty(); ++level) nodes = check_level(level, nodes);
    check_nodes_off_the_tree();
  } catch (const FatalError& error) {
    // Header totals are not compared after a failed read, as the leaf counts would be partial. The
    // problems found so far are still returned.
    problem("unreadable node: " + std::string(error.what()));
    return problems_;
  }
  if (leaf_entries_ != key_.entries) {
    problem("header counts " + std::to_string(key_.entries) + " entries, leaves hold " + std::to_string(leaf_entries_));
  }
  // last_leaf_ ends as the rightmost leaf with entries. It stays 0 when no leaf had any, and the
  // header's number is then not tested.
  if (last_leaf_ != 0 && last_leaf_ != key_.last_leaf) problem("header's last leaf " + std::to_string(key_.last_leaf));
  // With no leaf entries, the header must hold 0 for both end records.
  std::uint32_t first = leaf_entries_ == 0 ? 0 : first_record_;
  std::uint32_t last = leaf_entries_ == 0 ? 0 : last_record_;
  if (key_.first_record != first) problem("header's first record " + std::to_string(key_.first_record));
  if (key_.last_record != last) problem("header's last record " + std::to_string(key_.last_record));
  return problems_;
}

}  // namespace

std::vector<std::string> check_key_tree(Runtime& runtime, KeyControlBlock& key) { return TreeCheck(runtime, key).run(); }

}  // namespace qvx::files

// SORT of memory tables. The keys of all entries are read once; the sort orders entry numbers by
// them and the store is relinked in the new order at the end, so no entry's bytes move.
//
// Ranges of more than 50 entries are first checked for being in order already (then left alone),
// otherwise split around the key of their middle entry; ranges of 50 or fewer are ordered by
// insertion. Only the smaller side of a split is sorted by recursion, the larger one by the loop,
// so the depth stays below 17 levels for the largest table.
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/errors/error_table.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "table/memory_table.h"
#include "table/memory_table_access.h"

namespace qvx::screen {
namespace {

constexpr std::size_t kInsertionRange = 50;

// The entries of a store with their keys, compared by the key field's kind.
class KeyedEntries {
 public:
  KeyedEntries(const Runtime& runtime, TableStore& store, const TableKey& key) : runtime_(runtime), key_(key) {
    keys_.resize(std::size_t{store.count()} * key.length);
    for (VmHandle node = store.first(); !store.is_end(node); node = store.next(node)) {
      store.read_part(node, key.offset, {keys_.data() + nodes_.size() * key.length, key.length});
      nodes_.push_back(node);
    }
  }

  std::size_t size() const { return nodes_.size(); }
  VmHandle node(std::uint32_t entry) const { return nodes_[entry]; }
  bool less(std::uint32_t left, std::uint32_t right) const {
    return compare_table_keys(runtime_, key_, key_of(left), key_of(right)) < 0;
  }

 private:
  const std::uint8_t* key_of(std::uint32_t entry) const { return keys_.data() + std::size_t{entry} * key_.length; }

  const Runtime& runtime_;
  const TableKey& key_;
  std::vector<std::uint8_t> keys_;
  std::vector<VmHandle> nodes_;
};

void insertion_sort(const KeyedEntries& entries, std::span<std::uint32_t> range) {
  for (std::size_t i = 1; i < range.size(); ++i) {
    const std::uint32_t moving = range[i];
    std::size_t j = i;
    for (; j > 0 && entries.less(moving, range[j - 1]); --j) range[j] = range[j - 1];
    range[j] = moving;
  }
}

bool in_order(const KeyedEntries& entries, std::span<const std::uint32_t> range) {
  for (std::size_t i = 1; i < range.size(); ++i) {
    if (entries.less(range[i], range[i - 1])) return false;
  }
  return true;
}

// Splits `range` around the key of its middle entry: afterwards [0, end of left) holds no key
// greater than it and [start of right, size) none smaller. Both sides are shorter than the range.
std::pair<std::size_t, std::size_t> split_range(const KeyedEntries& entries, std::span<std::uint32_t> range) {
  const std::uint32_t middle = range[range.size() / 2];
  std::ptrdiff_t i = 0;
  auto j = static_cast<std::ptrdiff_t>(range.size()) - 1;
  while (i <= j) {
    while (entries.less(range[i], middle)) ++i;
    while (entries.less(middle, range[j])) --j;
    if (i <= j) std::swap(range[i++], range[j--]);
  }
  return {static_cast<std::size_t>(j + 1), static_cast<std::size_t>(i)};
}

void sort_range(const KeyedEntries& entries, std::span<std::uint32_t> range) {
  while (range.size() > kInsertionRange) {
    if (in_order(entries, range)) return;
    const auto [left_end, right_start] = split_range(entries, range);
    std::span<std::uint32_t> left = range.first(left_end);
    std::span<std::uint32_t> right = range.subspan(right_start);
    if (left.size() < right.size()) {
      sort_range(entries, left);
      range = right;
    } else {
      sort_range(entries, right);
      range = left;
    }
  }
  insertion_sort(entries, range);
}

void sort_entries(const Runtime& runtime, TableStore& store, const TableKey& key) {
  const KeyedEntries entries(runtime, store, key);
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  sort_range(entries, order);
  std::vector<VmHandle> nodes;
  nodes.reserve(order.size());
  for (std::uint32_t entry : order) nodes.push_back(entries.node(entry));
  store.relink(nodes);
}

}  // namespace

void op_table_sort(Runtime& runtime, VariableRef table_ref, VariableRef field) {
  OpenTable table = begin_table_statement(runtime, table_ref);
  const std::optional<TableKey> key = table_key_field(runtime, table.located, table.control.last_field(), field);
  if (!key) raise_fatal_error(runtime, "", kInternalInvalidVariable);
  if (!ensure_table_store(runtime, table)) return;
  TableStore store = table_store(runtime, table);
  if (store.count() >= 2) sort_entries(runtime, store, *key);
  table.control.set_current(kNoVmHandle, 0);
  table.control.set_state(TS_SORTED);
}

}  // namespace qvx::screen

// The writes of the change statement that is running, held in memory until the statement's journal
// record is on disk: only then do they go to the files, so that a crash finds every statement
// either whole in the journal or not begun in the files. Reads made meanwhile see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx::files {

class StatementWrites {
 public:
  struct Write {
    int handle = 0;
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::uint64_t end() const { return offset + bytes.size(); }
  };

  // Holds a write. Writing the same bytes' place again replaces the earlier write when nothing
  // written since overlaps it, so that a node changed twice is written once.
  void add(int handle, std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Lays the held writes of `handle` over `bytes`, read at `offset`, of which the first `got` came
  // from the file; answers how many leading bytes are now known (more than `got` when held writes
  // extend the file).
  std::size_t overlay(int handle, std::uint64_t offset, std::span<std::uint8_t> bytes, std::size_t got) const;
  // The size of the file of `handle` once the held writes are made, for a file of `size` bytes now.
  std::uint64_t size_with_writes(int handle, std::uint64_t size) const;

  const std::vector<Write>& writes() const { return writes_; }
  bool empty() const { return writes_.empty(); }
  void clear() { writes_.clear(); }

 private:
  std::vector<Write> writes_;
};

}  // namespace qvx::files

// The topics visited since help was asked for, oldest first, each kept in a block of the memory
// manager. A push first drops the oldest entries while less than 100 bytes of memory are free and
// is made only when at least 101 bytes are free, so that help never takes the last of the memory.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "core/runtime/memory_manager.h"

namespace qvx::screen {

class HelpHistory {
 public:
  explicit HelpHistory(MemoryManager& memory) : memory_(memory) {}
  HelpHistory(const HelpHistory&) = delete;
  HelpHistory& operator=(const HelpHistory&) = delete;
  // Gives every block back.
  ~HelpHistory() { clear(); }

  // Adds `topic` (eight characters) as the newest entry, by the memory rule above. False when it
  // was not added.
  bool push(const std::string& topic);
  // Takes out the newest entry; nothing when the history is empty (or its block cannot be read).
  std::optional<std::string> pop();
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  // Drops every entry.
  void clear();

 private:
  std::uint64_t free_memory() const;

  MemoryManager& memory_;
  std::deque<VmHandle> entries_;
};

}  // namespace qvx::screen

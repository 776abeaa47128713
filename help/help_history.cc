/*
 * Keeps help's way back as a double-ended queue of memory manager handles: push adds at the back
 * and drops from the front when memory is short, pop takes from the back.
 */
#include "help/help_history.h"

#include "help/help_format.h"

namespace qvx::screen {

namespace {

constexpr std::uint64_t kLeastFree = 100;

}  // namespace

std::uint64_t HelpHistory::free_memory() const { return memory_.statistics().all.total; }

bool HelpHistory::push(const std::string& topic) {
  while (!entries_.empty() && free_memory() < kLeastFree) {
    memory_.vm_free(entries_.front());
    entries_.pop_front();
  }
  // With exactly 100 bytes free the loop above drops nothing, yet this test still refuses the
  // push.
  if (free_memory() <= kLeastFree) return false;
  const VmHandle block = memory_.vm_alloc(kHelpTopicNameSize, 0);
  if (block == kNoVmHandle) return false;
  const std::string name = help_topic_name(topic);
  memory_.vm_write(block, 0, kHelpTopicNameSize, name.data());
  entries_.push_back(block);
  return true;
}

std::optional<std::string> HelpHistory::pop() {
  if (entries_.empty()) return std::nullopt;
  const VmHandle block = entries_.back();
  entries_.pop_back();
  std::string name(kHelpTopicNameSize, ' ');
  const long read = memory_.vm_read(block, 0, kHelpTopicNameSize, name.data());
  // Freed before the length check, because clear can no longer reach a block already off the
  // queue.
  memory_.vm_free(block);
  if (read != static_cast<long>(kHelpTopicNameSize)) return std::nullopt;
  return name;
}

void HelpHistory::clear() {
  for (VmHandle block : entries_) memory_.vm_free(block);
  entries_.clear();
}

}  // namespace qvx::screen

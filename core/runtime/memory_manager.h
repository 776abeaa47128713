// The memory manager: blocks held by a VmHandle, living either in the program's heap or in one of
// up to five swap areas (QVXVM0 to QVXVM4). Callers move bytes in and out with vm_read and
// vm_write and never address a block directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/runtime/environment.h"
#include "core/runtime/swap_area.h"

namespace qvx {

// An opaque block handle. Bit 31 tells a swap block from a heap block; the bits below name the
// extent record (or heap slot) and carry the validation word that record must hold.
using VmHandle = std::uint32_t;
// What vm_alloc answers when no memory can be found.
inline constexpr VmHandle kNoVmHandle = 0xFFFFFFFF;
// vm_alloc's preference for the memory-kind swap areas only (and the heap).
inline constexpr int kVmPreferMemoryAreas = 1;
inline constexpr int kVmAreaCount = 5;

// The largest free piece and the sum of the free pieces of one kind of store.
struct VmFreeSpace {
  std::uint64_t largest = 0;
  std::uint64_t total = 0;
};

// The figures of the diagnostic report: memory-kind areas ("RAM VM"), disk areas ("DISK VM"), the
// heap ("CONV MEM") and all together ("ALL": the largest of the three, the sum of the totals).
struct VmStatistics {
  VmFreeSpace memory_areas;
  VmFreeSpace disk_areas;
  VmFreeSpace heap;
  VmFreeSpace all;
};

class MemoryManager {
 public:
  // The heap allows as much as the machine has available at construction.
  MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;
  // Releases the areas: no swap file outlives its manager.
  ~MemoryManager();

  // Prepares areas 0 to 4 from the variables QVXVM0 to QVXVM4; swap file names are drawn from a
  // generator seeded with `seed`. REQUIRES: the areas are not prepared.
  void prepare_areas(const Environment& environment, std::uint32_t seed);
  // Frees every swap block's record and closes and deletes every swap file. Heap blocks stay.
  void release_areas();
  const SwapArea& area(int number) const { return areas_[number]; }

  // A block of `size` bytes, or kNoVmHandle when none can be found even after vm_make_room.
  VmHandle vm_alloc(std::uint32_t size, int preference);
  // Gives a block back. An invalid handle is a memory-manager failure.
  void vm_free(VmHandle handle);
  // Copies up to `count` bytes at `position` of the block into `buffer`, cut at the block's end.
  // Answers the bytes copied, or -1 after a failure that was already being reported.
  long vm_read(VmHandle handle, std::uint32_t position, std::uint32_t count, void* buffer);
  // Copies up to `count` bytes from `buffer` to `position` of the block, cut at the block's end.
  long vm_write(VmHandle handle, std::uint32_t position, std::uint32_t count, const void* buffer);

  VmStatistics statistics() const;

  // The make-room callback: called with the size of an allocation that cannot be met; answers
  // whether it released something (the allocation is then tried again).
  // REQUIRES: a callback that answers true has released memory.
  void set_make_room(std::function<bool(std::uint32_t)> make_room) { make_room_ = std::move(make_room); }
  // The failure callback (a fatal error 68, which does not return). Until one is registered a
  // failure writes its message to the console and ends the program with exit code 255.
  void set_failure_callback(std::function<void()> callback) { failure_callback_ = std::move(callback); }
  // Where the message of a failure before registration goes (standard output by default).
  void set_console(std::ostream& console) { console_ = &console; }
  // The heap's capacity in bytes.
  void set_heap_limit(std::uint64_t bytes) { heap_limit_ = bytes; }

 private:
  struct ExtentRecord {
    std::uint16_t validation = 0;  // 0: the record is free
    std::uint8_t area = 0;
    std::uint32_t offset = 0;
  };
  struct HeapBlock {
    std::uint16_t validation = 0;  // 0: the slot is free
    std::uint32_t size = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
  };
  // A block found from a handle: its length and where its bytes are.
  struct BlockView {
    std::uint32_t length = 0;
    std::uint8_t* heap_bytes = nullptr;  // for a heap block
    SwapArea* area = nullptr;            // for a swap block
    std::uint32_t offset = 0;
  };

  VmHandle try_alloc(std::uint32_t size, int preference);
  VmHandle alloc_from_area(int number, std::uint32_t size);
  VmHandle alloc_from_heap(std::uint32_t size);
  bool heap_allows(const SwapArea& allowance, std::uint32_t size) const;
  std::uint64_t heap_free() const { return heap_limit_ > heap_used_ ? heap_limit_ - heap_used_ : 0; }
  std::uint16_t next_validation();
  // The block a valid handle names; nothing for any other handle.
  bool find_block(VmHandle handle, BlockView& view);
  // How many of `count` bytes at `position` lie inside the block.
  static std::uint32_t cut_at_end(const BlockView& view, std::uint32_t position, std::uint32_t count);
  // Reports a memory-manager failure; answers -1 when one is already being reported.
  long vm_error();

  std::array<SwapArea, kVmAreaCount> areas_;
  std::vector<ExtentRecord> extents_;
  std::vector<std::uint32_t> free_extent_records_;
  std::vector<HeapBlock> heap_blocks_;
  std::vector<std::uint32_t> free_heap_slots_;
  std::uint64_t heap_limit_;
  std::uint64_t heap_used_ = 0;
  std::uint16_t validation_counter_ = 0;
  bool failure_in_progress_ = false;
  std::function<bool(std::uint32_t)> make_room_;
  std::function<void()> failure_callback_;
  std::ostream* console_;
};

}  // namespace qvx

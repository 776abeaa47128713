// Handles: bit 31 set for a swap block, clear for a heap block; bits 11-30 the number of the
// extent record (or heap slot); bits 0-10 the validation word, never 0, which the record must hold.
// The all-ones value is kNoVmHandle: record number 0xFFFFF is never handed out.
#include "core/runtime/memory_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "core/errors/fatal_error.h"

namespace qvx {
namespace {

constexpr VmHandle kSwapHandleBit = 0x80000000u;
constexpr int kValidationBits = 11;
constexpr std::uint16_t kValidationMask = (1u << kValidationBits) - 1;
constexpr std::uint32_t kRecordMask = 0xFFFFF;
constexpr std::uint32_t kMaxRecords = kRecordMask;  // numbers 0 to 0xFFFFE
constexpr int kVirtualMemoryError = 68;
constexpr int kFailureExitCode = 255;
constexpr const char* kFailureMessage = "\r\n  *** VIRTUAL MEMORY ERROR ***  \a\r\n";

// Swap record 3 with word 5 gives 0x80000000 | 0x1800 | 5 = 0x80001805. The record must stay below
// 0xFFFFF, or the handle could equal kNoVmHandle.
VmHandle make_handle(bool swap, std::uint32_t record, std::uint16_t validation) {
  return (swap ? kSwapHandleBit : 0) | record << kValidationBits | validation;
}

std::uint64_t pages_in_bytes(long pages) {
  long page_size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 when it cannot tell; cast to unsigned, that would become a huge size, so it
  // counts as 0.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// The memory the program can have without swapping: the kernel's estimate, which counts the page
// cache it can drop (free pages alone can be a small part of it); all of physical memory when the
// estimate cannot be read.
std::uint64_t available_memory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return kilobytes * 1024;
  }
  return pages_in_bytes(sysconf(_SC_PHYS_PAGES));
}

// Free pieces of different stores cannot serve one block together, so the largest is a maximum
// while the totals add up: 100 of 300 joined with 200 of 250 gives 200 of 550.
void add_free_space(VmFreeSpace& space, std::uint64_t largest, std::uint64_t total) {
  space.largest = std::max(space.largest, largest);
  space.total += total;
}

}  // namespace

MemoryManager::MemoryManager() : heap_limit_(available_memory()), console_(&std::cout) {}

MemoryManager::~MemoryManager() { release_areas(); }

void MemoryManager::prepare_areas(const Environment& environment, std::uint32_t seed) {
  SwapNameGenerator names(seed);
  for (int number = 0; number < kVmAreaCount; ++number) {
    std::optional<std::string> value = environment.get("QVXVM" + std::to_string(number));
    if (!value) continue;
    std::optional<SwapAreaSetting> setting = parse_swap_area_setting(*value);
    if (setting) areas_[number].prepare(*setting, names);
  }
}

// Emptying the extent records makes find_block() refuse the swap handles callers still hold. The
// validation counter runs on rather than starting again at 1.
void MemoryManager::release_areas() {
  for (SwapArea& area : areas_) area.release();
  extents_.clear();
  free_extent_records_.clear();
}

// Steps through 1 to 2047 and skips 0, the mark of a free record: after 2047, 2048 & 0x7FF is 0
// and becomes 1. A reused record thus normally gets another word, and an old handle to it is
// refused.
std::uint16_t MemoryManager::next_validation() {
  validation_counter_ = static_cast<std::uint16_t>((validation_counter_ + 1) & kValidationMask);
  if (validation_counter_ == 0) validation_counter_ = 1;
  return validation_counter_;
}

// Each true answer from make_room_ leads to a full new attempt, so a callback that answers true
// without freeing anything would keep this loop running.
VmHandle MemoryManager::vm_alloc(std::uint32_t size, int preference) {
  for (;;) {
    VmHandle handle = try_alloc(size, preference);
    if (handle != kNoVmHandle) return handle;
    if (!make_room_ || !make_room_(size)) return kNoVmHandle;
  }
}

// Tries the areas in number order and the heap last. An allowance gives out no space itself: it
// lets the heap serve at its place in the order if enough stays free. With 1500 bytes free and an
// allowance of 1000, a request for 400 is met there, while one for 600 goes on to the later areas
// and reaches the heap only at the end, where the allowance no longer counts.
VmHandle MemoryManager::try_alloc(std::uint32_t size, int preference) {
  for (int number = 0; number < kVmAreaCount; ++number) {
    const SwapArea& area = areas_[number];
    VmHandle handle = kNoVmHandle;
    if (area.allowance()) {
      if (heap_allows(area, size)) handle = alloc_from_heap(size);
    } else if (area.present() && size > 0 && (preference != kVmPreferMemoryAreas || area.memory_kind())) {
      // A request for 0 bytes never gets here and is left to the heap.
      handle = alloc_from_area(number, size);
    }
    if (handle != kNoVmHandle) return handle;
  }
  return alloc_from_heap(size);
}

// The allowance keeps its size of heap free for everything else the program needs.
bool MemoryManager::heap_allows(const SwapArea& allowance, std::uint32_t size) const {
  std::uint64_t free = heap_free();
  // The first test also keeps the unsigned subtraction from wrapping when size exceeds what is
  // free.
  return free >= size && free - size >= allowance.size();
}

VmHandle MemoryManager::alloc_from_area(int number, std::uint32_t size) {
  // Checked before the area is asked, since an extent taken without a record to name it could not
  // be freed through a handle.
  if (free_extent_records_.empty() && extents_.size() >= kMaxRecords) return kNoVmHandle;
  SwapArea& area = areas_[number];
  std::optional<std::uint32_t> offset = area.allocate(size);
  if (!offset) return kNoVmHandle;
  std::uint32_t record;
  if (!free_extent_records_.empty()) {
    record = free_extent_records_.back();
    free_extent_records_.pop_back();
  } else {
    record = static_cast<std::uint32_t>(extents_.size());
    extents_.emplace_back();
  }
  std::uint16_t validation = next_validation();
  extents_[record] = ExtentRecord{validation, static_cast<std::uint8_t>(number), *offset};
  return make_handle(true, record, validation);
}

VmHandle MemoryManager::alloc_from_heap(std::uint32_t size) {
  if (size > heap_free()) return kNoVmHandle;
  if (free_heap_slots_.empty() && heap_blocks_.size() >= kMaxRecords) return kNoVmHandle;
  // The closing parentheses zero the block, and nothrow turns exhaustion into null, so that
  // vm_alloc() can still ask for room. The slot is taken only afterwards, so a failure here loses
  // none.
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(size, 1)]());
  if (!bytes) return kNoVmHandle;
  std::uint32_t slot;
  if (!free_heap_slots_.empty()) {
    slot = free_heap_slots_.back();
    free_heap_slots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(heap_blocks_.size());
    heap_blocks_.emplace_back();
  }
  std::uint16_t validation = next_validation();
  heap_blocks_[slot] = HeapBlock{validation, size, std::move(bytes)};
  heap_used_ += size;
  return make_handle(false, slot, validation);
}

// Undoes make_handle(): 0x80001805 >> 11 is 0x100003, which the mask cuts to record 3, and the low
// bits give word 5. Word 0 is refused first because it would match a free record.
bool MemoryManager::find_block(VmHandle handle, BlockView& view) {
  std::uint32_t record = handle >> kValidationBits & kRecordMask;
  std::uint16_t validation = handle & kValidationMask;
  if (validation == 0) return false;
  if (handle & kSwapHandleBit) {
    if (record >= extents_.size() || extents_[record].validation != validation) return false;
    const ExtentRecord& extent = extents_[record];
    SwapArea& area = areas_[extent.area];
    // The record keeps no length; the area supplies it, and without one the handle counts as
    // invalid.
    std::optional<std::uint32_t> length = area.used_length(extent.offset);
    if (!length) return false;
    view = BlockView{*length, nullptr, &area, extent.offset};
    return true;
  }
  if (record >= heap_blocks_.size() || heap_blocks_[record].validation != validation) return false;
  HeapBlock& block = heap_blocks_[record];
  view = BlockView{block.size, block.bytes.get(), nullptr, 0};
  return true;
}

void MemoryManager::vm_free(VmHandle handle) {
  BlockView view;
  if (!find_block(handle, view)) {
    vm_error();
    return;
  }
  std::uint32_t record = handle >> kValidationBits & kRecordMask;
  if (view.area != nullptr) {
    view.area->free(view.offset);
    // Word 0 retires the handle: using it again ends in vm_error() instead of touching the
    // extent's next owner.
    extents_[record].validation = 0;
    free_extent_records_.push_back(record);
    return;
  }
  heap_used_ -= view.length;
  heap_blocks_[record] = HeapBlock{};
  free_heap_slots_.push_back(record);
}

long MemoryManager::vm_read(VmHandle handle, std::uint32_t position, std::uint32_t count, void* buffer) {
  BlockView view;
  if (!find_block(handle, view)) return vm_error();
  std::uint32_t length = cut_at_end(view, position, count);
  if (length == 0) return 0;
  if (view.area == nullptr) {
    std::memcpy(buffer, view.heap_bytes + position, length);
    return length;
  }
  return view.area->read(view.offset + position, buffer, length) ? static_cast<long>(length) : vm_error();
}

long MemoryManager::vm_write(VmHandle handle, std::uint32_t position, std::uint32_t count, const void* buffer) {
  BlockView view;
  if (!find_block(handle, view)) return vm_error();
  std::uint32_t length = cut_at_end(view, position, count);
  if (length == 0) return 0;
  if (view.area == nullptr) {
    std::memcpy(view.heap_bytes + position, buffer, length);
    return length;
  }
  return view.area->write(view.offset + position, buffer, length) ? static_cast<long>(length) : vm_error();
}

std::uint32_t MemoryManager::cut_at_end(const BlockView& view, std::uint32_t position, std::uint32_t count) {
  // In a block of 100 bytes, 20 at position 90 are cut to 10. The first test keeps the subtraction
  // from wrapping, and position + count, which could overflow, is never formed.
  return position >= view.length ? 0 : std::min(count, view.length - position);
}

long MemoryManager::vm_error() {
  if (failure_in_progress_) return -1;
  if (!failure_callback_) {
    *console_ << kFailureMessage << std::flush;
    throw ProgramEnd(kVirtualMemoryError, kFailureExitCode);
  }
  // Failures met while the first one is being reported (its report window and dump) are quiet.
  struct InProgress {
    bool& flag;
    explicit InProgress(bool& flag) : flag(flag) { flag = true; }
    // Runs also when the callback leaves by an exception; a flag left set would silence every
    // later failure.
    ~InProgress() { flag = false; }
  } in_progress(failure_in_progress_);
  failure_callback_();
  return -1;
}

VmStatistics MemoryManager::statistics() const {
  VmStatistics figures;
  for (const SwapArea& area : areas_) {
    if (!area.present()) continue;
    add_free_space(area.memory_kind() ? figures.memory_areas : figures.disk_areas, area.largest_free(),
                   area.total_free());
  }
  // The heap counts as one free piece, so both figures are the same. They must be in place before
  // the loop below adds up the three stores.
  figures.heap = VmFreeSpace{heap_free(), heap_free()};
  for (const VmFreeSpace* space : {&figures.memory_areas, &figures.disk_areas, &figures.heap}) {
    add_free_space(figures.all, space->largest, space->total);
  }
  return figures;
}

}  // namespace qvx

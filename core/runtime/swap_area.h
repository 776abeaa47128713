// One swap area of the memory manager: a pre-allocated swap file on disk (or on a memory-resident
// drive) named by one of the variables QVXVM0 to QVXVM4, with its free and used extents in offset
// order; or a conventional-memory allowance ("MEMORY"), which holds no file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace qvx {

// What one QVXVMn value asks for: "directory,size[,kind]".
struct SwapAreaSetting {
  std::string directory;   // with a trailing "/"
  std::uint32_t size = 0;  // bytes: the kilobytes given times 1,024
  bool memory_kind = false;
  bool allowance = false;  // the directory "MEMORY": a heap allowance, no file
};

// Splits a QVXVMn value. Nothing when the comma after the directory is missing or the directory is
// longer than 80 characters.
std::optional<SwapAreaSetting> parse_swap_area_setting(std::string_view value);

// How much is given up per attempt when the disk cannot hold the whole swap file.
inline constexpr std::uint32_t kSwapReserveStep = 10240;

// Reserves a swap file of `size` bytes by writing its last byte through `write_last_byte` (which is
// handed the offset of that byte); a disk-full answer (DOS error 39) lowers the size by 10,240 and
// tries again while the size is at least 10,240. Returns the size reserved, 0 when nothing could be.
std::uint32_t reserve_swap_space(std::uint32_t size,
                                 const std::function<platform::DosStatus(std::uint64_t)>& write_last_byte);

// The small random generator that names swap files (values 0 to 32,767).
class SwapNameGenerator {
 public:
  explicit SwapNameGenerator(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next();

 private:
  std::uint32_t state_;
};

class SwapArea {
 public:
  SwapArea() = default;
  SwapArea(const SwapArea&) = delete;
  SwapArea& operator=(const SwapArea&) = delete;
  ~SwapArea() { release(); }

  // Prepares the area: an allowance takes the size only; otherwise a swap file "VM" + number is
  // created in the directory and its space reserved. Answers whether the area is usable.
  // REQUIRES: the area is not prepared.
  bool prepare(const SwapAreaSetting& setting, SwapNameGenerator& names);
  // Closes and deletes the swap file and forgets every extent.
  void release();

  bool present() const { return present_; }
  bool allowance() const { return allowance_; }
  bool memory_kind() const { return memory_kind_; }
  std::uint32_t size() const { return size_; }
  const std::string& path() const { return path_; }

  // First fit through the free extents in offset order: takes the first n bytes of the first extent
  // that holds n. Returns the used extent's offset, or nothing when no extent is large enough.
  // REQUIRES: present(), n > 0.
  std::optional<std::uint32_t> allocate(std::uint32_t n);
  // Returns the used extent at `offset` to the free extents, merged with touching neighbours.
  // REQUIRES: a used extent starts at `offset`.
  void free(std::uint32_t offset);
  // The length of the used extent at `offset`, or nothing when no used extent starts there.
  std::optional<std::uint32_t> used_length(std::uint32_t offset) const;

  // Moves bytes between the swap file and memory in pieces of at most 60,000 bytes.
  bool read(std::uint32_t offset, void* buffer, std::uint32_t count);
  bool write(std::uint32_t offset, const void* buffer, std::uint32_t count);

  // Free extents (offset -> length) and used extents, both in offset order.
  const std::map<std::uint32_t, std::uint32_t>& free_extents() const { return free_; }
  const std::map<std::uint32_t, std::uint32_t>& used_extents() const { return used_; }
  // The largest free extent and the sum of the free extents.
  std::uint32_t largest_free() const;
  std::uint64_t total_free() const;

 private:
  bool create_file(const std::string& directory, SwapNameGenerator& names);

  bool present_ = false;
  bool allowance_ = false;
  bool memory_kind_ = false;
  std::uint32_t size_ = 0;
  std::string path_;
  platform::DosFile file_;
  std::map<std::uint32_t, std::uint32_t> free_;
  std::map<std::uint32_t, std::uint32_t> used_;
};

}  // namespace qvx

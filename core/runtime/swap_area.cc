/*
 * Turns a setting text into a disk file of fixed size and hands out byte ranges of it. Parsing
 * gives a directory and a size; preparing draws an unused file name, reserves the space and starts
 * with one free extent over the whole file. From then on two offset-to-length maps divide the
 * file: allocating moves a range from free to used, and freeing moves it back and joins it to its
 * neighbours. Reads and writes take plain file offsets and do not consult the maps. Release, which
 * the destructor also runs, deletes the file.
 */
#include "core/runtime/swap_area.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace qvx {
namespace {

constexpr std::size_t kMaxDirectoryLength = 80;
constexpr std::size_t kMaxSizeText = 15;
constexpr std::uint32_t kMaxKilobytes = 65535;
constexpr std::uint32_t kTransferPiece = 60000;
// Random names are drawn from 32,768 values; after as many draws every name may be taken.
constexpr int kMaxNameDraws = 32768;
constexpr std::string_view kAllowanceDirectory = "MEMORY/";

// The size text's leading decimal digits as kilobytes; more than 65,535 is read as 65,535.
std::uint32_t read_kilobytes(std::string_view text) {
  text = text.substr(0, kMaxSizeText);
  std::size_t position = 0;
  while (position < text.size() && text[position] == ' ') ++position;
  std::uint32_t value = 0;
  for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
    // Clamping at each digit keeps the product small: the largest step is 65,535 x 10 + 9 =
    // 655,359, so a long digit string cannot overflow. Text without a leading digit gives 0.
    value = std::min<std::uint32_t>(value * 10 + (text[position] - '0'), kMaxKilobytes);
  }
  return value;
}

}  // namespace

std::optional<SwapAreaSetting> parse_swap_area_setting(std::string_view value) {
  std::size_t comma = value.find(',');
  if (comma == std::string_view::npos || comma > kMaxDirectoryLength) return std::nullopt;
  SwapAreaSetting setting;
  setting.directory = std::string(value.substr(0, comma));
  if (setting.directory.empty() || setting.directory.back() != '/') setting.directory += '/';
  std::string_view rest = value.substr(comma + 1);
  std::size_t kind_comma = rest.find(',');
  // At most 65,535 x 1,024 = 67,107,840, which fits 32 bits. The value "C:/TMP,2048,M" gives the
  // directory "C:/TMP/", 2,097,152 bytes and memory_kind true.
  setting.size = read_kilobytes(rest.substr(0, kind_comma)) * 1024;
  if (kind_comma != std::string_view::npos && kind_comma + 1 < rest.size()) {
    setting.memory_kind = std::toupper(static_cast<unsigned char>(rest[kind_comma + 1])) == 'M';
  }
  // Compared after the slash was added, so "MEMORY" and "MEMORY/" both match; the case of the
  // letters counts.
  setting.allowance = setting.directory == kAllowanceDirectory;
  return setting;
}

std::uint32_t reserve_swap_space(std::uint32_t size,
                                 const std::function<platform::DosStatus(std::uint64_t)>& write_last_byte) {
  while (size > 0) {
    platform::DosStatus status = write_last_byte(size - 1);
    if (status) return size;
    // With 25,000 bytes asked on a full disk the attempts are 25,000, 14,760 and 4,520; the last
    // is below the step, so the answer is 0. An error other than disk full ends the attempts at
    // once.
    if (status.error != platform::kDosDiskFull || size < kSwapReserveStep) return 0;
    size -= kSwapReserveStep;
  }
  return 0;
}

std::uint32_t SwapNameGenerator::next() {
  state_ = state_ * 1103515245u + 12345u;
  return (state_ >> 16) & 0x7FFF;
}

bool SwapArea::create_file(const std::string& directory, SwapNameGenerator& names) {
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    std::string candidate = directory + "VM" + std::to_string(names.next());
    if (platform::file_exists(candidate)) continue;
    // A taken name leads to another draw, but a failed creation ends the search. path_ is set only
    // after success, so it names a file this area created.
    if (!platform::DosFile::create(candidate, file_)) return false;
    path_ = candidate;
    return true;
  }
  return false;
}

bool SwapArea::prepare(const SwapAreaSetting& setting, SwapNameGenerator& names) {
  // present_ stays false for an allowance, so release() touches no file for it.
  if (setting.allowance) {
    allowance_ = true;
    size_ = setting.size;
    return true;
  }
  if (!create_file(setting.directory, names)) return false;
  std::uint32_t reserved = reserve_swap_space(setting.size, [this](std::uint64_t last_byte) {
    const std::uint8_t zero = 0;
    platform::DosStatus status = file_.write_at(last_byte, &zero, 1);
    return status ? file_.flush() : status;
  });
  if (reserved == 0) {
    file_.close();
    platform::delete_file(path_);
    path_.clear();
    return false;
  }
  present_ = true;
  memory_kind_ = setting.memory_kind;
  size_ = reserved;
  free_.emplace(0, reserved);
  return true;
}

void SwapArea::release() {
  if (present_) {
    file_.close();
    platform::delete_file(path_);
  }
  present_ = false;
  allowance_ = false;
  memory_kind_ = false;
  size_ = 0;
  path_.clear();
  free_.clear();
  used_.clear();
}

std::optional<std::uint32_t> SwapArea::allocate(std::uint32_t n) {
  for (auto extent = free_.begin(); extent != free_.end(); ++extent) {
    if (extent->second < n) continue;
    auto [offset, length] = *extent;
    // Offset and length were copied because erasing ends the map entry. Taking 30 bytes from the
    // free extent 0:100 leaves 30:70 free; an exact fit leaves no remainder.
    free_.erase(extent);
    if (length > n) free_.emplace(offset + n, length - n);
    used_.emplace(offset, n);
    return offset;
  }
  return std::nullopt;
}

void SwapArea::free(std::uint32_t offset) {
  auto used = used_.find(offset);
  std::uint32_t length = used->second;
  used_.erase(used);
  // The following extent is joined first, then the preceding one, so no two free extents touch.
  // Freeing 10:20 between 0:10 and 30:20 first grows the length to 40, then the extent at 0 to 50.
  auto next = free_.lower_bound(offset);
  if (next != free_.end() && offset + length == next->first) {
    length += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      previous->second += length;
      return;
    }
  }
  free_.emplace(offset, length);
}

std::optional<std::uint32_t> SwapArea::used_length(std::uint32_t offset) const {
  auto used = used_.find(offset);
  if (used == used_.end()) return std::nullopt;
  return used->second;
}

bool SwapArea::read(std::uint32_t offset, void* buffer, std::uint32_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t done = 0; done < count;) {
    std::uint32_t piece = std::min(count - done, kTransferPiece);
    std::size_t came = 0;
    // A short read counts as a failure, and the buffer may then be partly filled.
    if (!file_.read_at(std::uint64_t{offset} + done, bytes + done, piece, came) || came != piece) return false;
    done += piece;
  }
  return true;
}

bool SwapArea::write(std::uint32_t offset, const void* buffer, std::uint32_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  for (std::uint32_t done = 0; done < count;) {
    std::uint32_t piece = std::min(count - done, kTransferPiece);
    if (!file_.write_at(std::uint64_t{offset} + done, bytes + done, piece)) return false;
    done += piece;
  }
  return true;
}

std::uint32_t SwapArea::largest_free() const {
  std::uint32_t largest = 0;
  for (const auto& [offset, length] : free_) largest = std::max(largest, length);
  return largest;
}

// This can exceed largest_free() when the free space is split, so allocate() may find nothing for
// a request smaller than the total.
std::uint64_t SwapArea::total_free() const {
  std::uint64_t total = 0;
  for (const auto& [offset, length] : free_) total += length;
  return total;
}

}  // namespace qvx

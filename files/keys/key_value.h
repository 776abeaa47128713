// Key values: the bytes a key's components turn into so that a plain unsigned byte comparison
// orders them, the null rule, and the key flags.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/runtime/runtime.h"

namespace qvx::files {

// Key flags (key descriptor byte 17 and the key file header); the low nibble is 0 for a key and 1
// for an index.
enum KeyFlag : std::uint8_t {
  KF_DUPLICATES = 0x10,
  KF_NOCASE = 0x20,
  KF_NULLS = 0x40,
};
inline constexpr std::uint8_t kKeyKindMask = 0x0F;
inline constexpr std::uint8_t kIndexKind = 0x01;

// Field type codes carried by field and key component descriptors. 3, 4 and 8 are those of the
// application's files; the others are this engine's own choice.
enum class FieldType : std::uint8_t {
  kByte = 1,
  kShort = 2,
  kString = 3,
  kPictureString = 4,
  kLong = 5,
  kReal = 6,
  kGroup = 7,
  kDecimal = 8,
};

struct KeyComponent {
  FieldType type = FieldType::kString;
  std::uint16_t offset = 0;  // in the record buffer
  std::uint16_t length = 0;  // bytes (a decimal counts its packed length)
};

struct KeyDefinition {
  std::uint8_t flags = 0;
  std::vector<KeyComponent> components;

  // Sum of the component lengths.
  std::size_t key_length() const;
  bool is_index() const { return (flags & kKeyKindMask) == kIndexKind; }
  bool allows_duplicates() const { return (flags & KF_DUPLICATES) != 0; }
  bool includes_nulls() const { return (flags & KF_NULLS) != 0; }
};

using CollatingTable = std::array<std::uint8_t, 256>;

// Builds the key value of a record buffer into `value` (resized to the key length): numbers made
// sortable, strings folded to upper case under KF_NOCASE and passed through `collation` when given.
// A component lying beyond the record buffer reads as zero bytes.
void build_key_value(const KeyDefinition& key, std::span<const std::uint8_t> record, const CollatingTable* collation,
                     std::vector<std::uint8_t>& value);

// Same with the runtime's collating table.
void build_key_value(Runtime& runtime, const KeyDefinition& key, std::span<const std::uint8_t> record,
                     std::vector<std::uint8_t>& value);

// True when every component of the record's value is null: strings blank, numbers 0, decimals 0.
bool is_null_key_value(const KeyDefinition& key, std::span<const std::uint8_t> record);

// The -1/0/1 order of two key values of the same length, by unsigned bytes.
int compare_key_values(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace qvx::files

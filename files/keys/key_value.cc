/*
 * Turns a record buffer into a key value by cutting out each component's stored bytes, converting
 * them by field type and appending them in component order, so earlier components weigh more in a
 * comparison. Each conversion keeps the component's length, which puts every component at the same
 * offset in all values of a key and lets compare_key_values work on raw bytes. The null test takes
 * the same stored bytes before conversion, so neither case folding nor the collating table affects
 * it.
 */
#include "files/keys/key_value.h"

#include <algorithm>
#include <cstring>

#include "files/engine/file_engine.h"

namespace qvx::files {

namespace {

// The component's stored bytes; a part beyond the record buffer reads as zeros.
std::vector<std::uint8_t> stored_bytes(const KeyComponent& component, std::span<const std::uint8_t> record) {
  std::vector<std::uint8_t> bytes(component.length, 0);
  // Also keeps the subtraction below from wrapping. With offset 10, length 4 and a 12-byte record,
  // 2 bytes are copied and 2 stay zero.
  if (component.offset < record.size()) {
    std::size_t available = std::min<std::size_t>(component.length, record.size() - component.offset);
    std::memcpy(bytes.data(), record.data() + component.offset, available);
  }
  return bytes;
}

// A little-endian number as most significant byte first, sign bit inverted.
void append_integer(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  std::size_t start = out.size();
  out.insert(out.end(), bytes.rbegin(), bytes.rend());
  // Inverting the sign bit puts negatives below positives. As two-byte numbers, -2 is stored FE FF
  // and becomes 7F FE, while 1 is stored 01 00 and becomes 80 01.
  if (!bytes.empty()) out[start] ^= 0x80;
}

// Reverses a little-endian real, then inverts all bits of a negative, so that a larger magnitude
// sorts lower, and sets the top bit of the others. The leading bytes of -2.0, -1.0 and 1.0 become
// 3F FF, 40 0F and BF F0, in rising order.
void append_real(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  std::size_t start = out.size();
  out.insert(out.end(), bytes.rbegin(), bytes.rend());
  if (bytes.empty()) return;
  if ((out[start] & 0x80) != 0) {
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
  } else {
    out[start] |= 0x80;
  }
}

// Treats the sign as append_real does but keeps the byte order, as the first stored byte already
// holds the sign and leads the comparison. 00 12 becomes 80 12, 80 12 becomes 7F ED, and 80 13
// becomes 7F EC, below it.
void append_decimal(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  std::size_t start = out.size();
  out.insert(out.end(), bytes.begin(), bytes.end());
  if (bytes.empty()) return;
  if ((out[start] & 0x80) != 0) {
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
  } else {
    out[start] |= 0x80;
  }
}

void append_text(const std::vector<std::uint8_t>& bytes, bool fold, const CollatingTable* collation,
                 std::vector<std::uint8_t>& out) {
  for (std::uint8_t b : bytes) {
    // Folding precedes the table lookup, so under `fold` a lower-case letter takes the weight of
    // its capital. Only a to z are folded.
    if (fold && b >= 'a' && b <= 'z') b = static_cast<std::uint8_t>(b - 'a' + 'A');
    if (collation != nullptr) b = (*collation)[b];
    out.push_back(b);
  }
}

// Every byte 0, apart from a sign bit (0x80) in byte `sign`.
bool is_zero_with_sign_at(const std::vector<std::uint8_t>& bytes, std::size_t sign) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0 && !(i == sign && bytes[i] == 0x80)) return false;
  }
  return true;
}

// Expects stored bytes, not converted ones. A text component wholly beyond the record reads as
// zeros, not blanks, and so is not null, while a number there is.
bool is_null_component(const KeyComponent& component, const std::vector<std::uint8_t>& bytes) {
  switch (component.type) {
    case FieldType::kString:
    case FieldType::kPictureString:
    case FieldType::kGroup:
      return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == ' '; });
    case FieldType::kDecimal:
      // Zero with either sign: the sign bit is bit 7 of the first byte.
      return is_zero_with_sign_at(bytes, 0);
    case FieldType::kReal:
      // +0.0 and -0.0 both equal 0: the little-endian double's last byte holds the sign bit.
      return is_zero_with_sign_at(bytes, bytes.size() - 1);
    default:
      return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  }
}

}  // namespace

// Equals the size of a built value, since no conversion adds or drops bytes.
std::size_t KeyDefinition::key_length() const {
  std::size_t length = 0;
  for (const KeyComponent& component : components) length += component.length;
  return length;
}

void build_key_value(const KeyDefinition& key, std::span<const std::uint8_t> record, const CollatingTable* collation,
                     std::vector<std::uint8_t>& value) {
  // Emptied first because the append functions add to what is there; the caller can reuse one
  // vector.
  value.clear();
  bool fold = (key.flags & KF_NOCASE) != 0;
  for (const KeyComponent& component : key.components) {
    std::vector<std::uint8_t> bytes = stored_bytes(component, record);
    switch (component.type) {
      case FieldType::kByte:
        // Copied unchanged, so a byte sorts as unsigned.
        value.insert(value.end(), bytes.begin(), bytes.end());
        break;
      case FieldType::kShort:
      case FieldType::kLong:
        append_integer(bytes, value);
        break;
      case FieldType::kReal:
        append_real(bytes, value);
        break;
      case FieldType::kDecimal:
        append_decimal(bytes, value);
        break;
      case FieldType::kString:
      case FieldType::kPictureString:
      case FieldType::kGroup:
        append_text(bytes, fold, collation, value);
        break;
    }
  }
}

void build_key_value(Runtime& runtime, const KeyDefinition& key, std::span<const std::uint8_t> record,
                     std::vector<std::uint8_t>& value) {
  // Without a table, text keeps plain byte order apart from case folding.
  const auto& table = file_engine(runtime).collating_table;
  build_key_value(key, record, table ? &*table : nullptr, value);
}

bool is_null_key_value(const KeyDefinition& key, std::span<const std::uint8_t> record) {
  // One component that is not null makes the whole value not null.
  return std::all_of(key.components.begin(), key.components.end(), [&](const KeyComponent& component) {
    return is_null_component(component, stored_bytes(component, record));
  });
}

int compare_key_values(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  std::size_t n = std::min(a.size(), b.size());
  // memcmp is skipped for length 0, where an empty span's data() may be a null pointer.
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  // When one value is the start of the other, the shorter comes first: AB before ABC.
  if (c == 0) c = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace qvx::files

// The descriptor area of a record file (behind the 85-byte header) and the template it is written
// from: one FieldDescriptor per field, for each key and index a KeyDescriptor with its component
// descriptors, one picture entry per picture and one entry per array.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/runtime.h"
#include "files/keys/key_value.h"
#include "files/records/file_control_block.h"

namespace qvx::files {

inline constexpr std::size_t kFieldDescriptorSize = 27;
inline constexpr std::size_t kKeyDescriptorSize = 19;
inline constexpr std::size_t kComponentDescriptorSize = 6;

struct FieldDescriptor {
  FieldType type = FieldType::kString;
  std::string name;  // with its prefix, at most 16 characters
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
  std::uint8_t digits = 0;
  std::uint8_t places = 0;
  std::uint16_t picture = 0;  // 1-based number in the file's picture list, 0 = none
};

struct ComponentDescriptor {
  FieldType type = FieldType::kString;
  std::uint16_t field = 0;  // 1-based field number
  std::uint16_t offset = 0;
  std::uint8_t length = 0;
};

struct KeyDescriptor {
  std::string name;
  std::uint8_t flags = 0;
  std::uint8_t length = 0;
  std::vector<ComponentDescriptor> components;

  // The key's definition for building its values.
  KeyDefinition definition() const;
};

// Appenders of the template's records (the in-memory form: a picture is a 16-bit length and its text
// without a terminating zero).
void append_field_descriptor(std::vector<std::uint8_t>& area, const FieldDescriptor& field);
void append_key_descriptor(std::vector<std::uint8_t>& area, const KeyDescriptor& key);
void append_picture_entry(std::vector<std::uint8_t>& area, std::string_view picture_text);

// Decodes a key descriptor with its components at `bytes`; nothing when the bytes end too early.
std::optional<KeyDescriptor> decode_key_descriptor(std::span<const std::uint8_t> bytes, std::size_t& used);

// The descriptor area as it lies on disk for the control block's template and counts: every picture
// gains its terminating zero (its length word counts it). Nothing when the template is shorter than
// its counts say.
std::optional<std::vector<std::uint8_t>> disk_descriptor_area(const FileControlBlock& file);

// Writes the descriptor area behind the header (field, key, component and picture bytes scrambled
// with ATTR_OWNER). REQUIRES: the template matches the counts (disk_descriptor_area succeeds).
void write_descriptor_area(Runtime& runtime, const FileControlBlock& file);

// Reads the key descriptors of the open file's descriptor area (unscrambled with ATTR_OWNER), in
// declaration order; nothing when the area comes back short.
std::optional<std::vector<KeyDescriptor>> read_key_descriptors(Runtime& runtime, const FileControlBlock& file);

}  // namespace qvx::files

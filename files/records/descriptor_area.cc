// Descriptor area records:
//
//   FieldDescriptor, 27 bytes:
//     0     field type code          17-18 offset in the record buffer   21 integer digits
//     1-16  name, blank-padded       19-20 length in bytes               22 decimal places
//     23-24 0                        25-26 picture number (1-based, 0 = none)
//   KeyDescriptor, 19 bytes:
//     0     number of components     17 key flags
//     1-16  name, blank-padded       18 key length
//   KeyComponentDescriptor, 6 bytes:
//     0 field type code  1-2 field number (1-based)  3-4 offset in the record buffer  5 length
//   PictureEntry on disk: a 16-bit length L, then L bytes: the text and a zero byte. In the
//     template the length is the text's and the zero is missing.
//   Array entry: 6 + 4 x n bytes, n the word at its bytes 2-3; copied as it stands.
#include "files/records/descriptor_area.h"

#include <algorithm>

#include "core/values/little_endian.h"
#include "files/engine/file_io.h"
#include "files/engine/logged_write.h"
#include "files/records/file_header.h"

namespace qvx::files {

namespace {

void append_u16(std::vector<std::uint8_t>& area, std::uint16_t value) {
  area.push_back(static_cast<std::uint8_t>(value));
  area.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_name(std::vector<std::uint8_t>& area, std::string_view name) {
  for (std::size_t i = 0; i < 16; ++i) area.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
}

std::string name_at(const std::uint8_t* p) {
  std::string name(reinterpret_cast<const char*>(p), 16);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::size_t keys_start(const FileControlBlock& file) { return std::size_t{file.fields} * kFieldDescriptorSize; }

}  // namespace

KeyDefinition KeyDescriptor::definition() const {
  KeyDefinition key;
  key.flags = flags;
  for (const ComponentDescriptor& c : components) key.components.push_back({c.type, c.offset, c.length});
  return key;
}

void append_field_descriptor(std::vector<std::uint8_t>& area, const FieldDescriptor& field) {
  area.push_back(static_cast<std::uint8_t>(field.type));
  append_name(area, field.name);
  append_u16(area, field.offset);
  append_u16(area, field.length);
  area.push_back(field.digits);
  area.push_back(field.places);
  append_u16(area, 0);
  append_u16(area, field.picture);
}

void append_key_descriptor(std::vector<std::uint8_t>& area, const KeyDescriptor& key) {
  area.push_back(static_cast<std::uint8_t>(key.components.size()));
  append_name(area, key.name);
  area.push_back(key.flags);
  area.push_back(key.length);
  for (const ComponentDescriptor& c : key.components) {
    area.push_back(static_cast<std::uint8_t>(c.type));
    append_u16(area, c.field);
    append_u16(area, c.offset);
    area.push_back(c.length);
  }
}

void append_picture_entry(std::vector<std::uint8_t>& area, std::string_view picture_text) {
  append_u16(area, static_cast<std::uint16_t>(picture_text.size()));
  area.insert(area.end(), picture_text.begin(), picture_text.end());
}

std::optional<KeyDescriptor> decode_key_descriptor(std::span<const std::uint8_t> bytes, std::size_t& used) {
  if (bytes.size() < kKeyDescriptorSize) return std::nullopt;
  std::size_t count = bytes[0];
  used = kKeyDescriptorSize + count * kComponentDescriptorSize;
  if (bytes.size() < used) return std::nullopt;
  KeyDescriptor key;
  key.name = name_at(bytes.data() + 1);
  key.flags = bytes[17];
  key.length = bytes[18];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes.data() + kKeyDescriptorSize + i * kComponentDescriptorSize;
    key.components.push_back({static_cast<FieldType>(p[0]), read_u16(p + 1), read_u16(p + 3), p[5]});
  }
  return key;
}

namespace {

// A record of the disk area that is scrambled on its own under ATTR_OWNER.
struct ScrambledRange {
  std::size_t start = 0;
  std::size_t length = 0;
};

// Builds the disk form of the template; `ranges` receives the records that ATTR_OWNER scrambles
// (each field, key and component descriptor and each picture entry; array entries are not).
bool lay_out(const FileControlBlock& file, std::vector<std::uint8_t>& area, std::vector<ScrambledRange>& ranges) {
  const std::vector<std::uint8_t>& t = file.descriptor_template;
  std::size_t at = keys_start(file);
  if (at > t.size()) return false;
  for (std::size_t f = 0; f < file.fields; ++f) ranges.push_back({f * kFieldDescriptorSize, kFieldDescriptorSize});
  for (std::size_t k = 0; k < file.keys; ++k) {
    std::size_t used = 0;
    std::optional<KeyDescriptor> key = decode_key_descriptor(std::span(t).subspan(at), used);
    if (!key) return false;
    ranges.push_back({at, kKeyDescriptorSize});
    for (std::size_t c = 0; c < key->components.size(); ++c) {
      ranges.push_back({at + kKeyDescriptorSize + c * kComponentDescriptorSize, kComponentDescriptorSize});
    }
    at += used;
  }
  area.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at));
  for (std::size_t p = 0; p < file.pictures; ++p) {
    if (at + 2 > t.size()) return false;
    std::size_t length = read_u16(t.data() + at);
    if (at + 2 + length > t.size()) return false;
    ranges.push_back({area.size(), 2 + length + 1});
    append_u16(area, static_cast<std::uint16_t>(length + 1));
    area.insert(area.end(), t.begin() + static_cast<std::ptrdiff_t>(at + 2),
                t.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    area.push_back(0);
    at += 2 + length;
  }
  for (std::size_t a = 0; a < file.arrays; ++a) {
    if (at + 6 > t.size()) return false;
    std::size_t length = 6 + 4 * std::size_t{read_u16(t.data() + at + 2)};
    if (at + length > t.size()) return false;
    area.insert(area.end(), t.begin() + static_cast<std::ptrdiff_t>(at),
                t.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> disk_descriptor_area(const FileControlBlock& file) {
  std::vector<std::uint8_t> area;
  std::vector<ScrambledRange> ranges;
  if (!lay_out(file, area, ranges)) return std::nullopt;
  return area;
}

void write_descriptor_area(Runtime& runtime, const FileControlBlock& file) {
  std::vector<std::uint8_t> area;
  std::vector<ScrambledRange> ranges;
  lay_out(file, area, ranges);
  if ((file.attributes & ATTR_OWNER) != 0) {
    for (const ScrambledRange& range : ranges) scramble(std::span(area).subspan(range.start, range.length), file.owner_key);
  }
  logged_write(runtime, file.handle, kDataFileHeaderSize, area);
}

std::optional<std::vector<KeyDescriptor>> read_key_descriptors(Runtime& runtime, const FileControlBlock& file) {
  std::vector<KeyDescriptor> keys;
  std::uint64_t offset = kDataFileHeaderSize + keys_start(file);
  for (std::size_t k = 0; k < file.keys; ++k) {
    std::vector<std::uint8_t> bytes(kKeyDescriptorSize);
    if (read_at(runtime, file.handle, offset, bytes) < bytes.size()) return std::nullopt;
    if ((file.attributes & ATTR_OWNER) != 0) scramble(bytes, file.owner_key);
    std::size_t components = bytes[0];
    for (std::size_t c = 0; c < components; ++c) {
      std::vector<std::uint8_t> component(kComponentDescriptorSize);
      std::uint64_t at = offset + kKeyDescriptorSize + c * kComponentDescriptorSize;
      if (read_at(runtime, file.handle, at, component) < component.size()) return std::nullopt;
      if ((file.attributes & ATTR_OWNER) != 0) scramble(component, file.owner_key);
      bytes.insert(bytes.end(), component.begin(), component.end());
    }
    std::size_t used = 0;
    std::optional<KeyDescriptor> key = decode_key_descriptor(bytes, used);
    if (!key) return std::nullopt;
    keys.push_back(*key);
    offset += used;
  }
  return keys;
}

}  // namespace qvx::files

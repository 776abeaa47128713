// The application's two data files built with the engine's own pieces: descriptor templates, the
// header and descriptor area, key files and the memo file, with exactly the sizes the files have.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "files/keys/key_file.h"
#include "files/opening/file_name.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "files/records/file_header.h"
#include "files/records/memo_file.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {
namespace {

// One column of a record. Offsets count from the first field, and in both tables each one is the
// previous offset plus the previous length, so changing a length moves every later field. A
// picture of 0 means the field has none; 1 refers to the single "D1" entry that
// descriptor_template appends.
struct Field {
  const char* name;
  FieldType type;
  std::uint16_t offset;
  std::uint16_t length;
  std::uint8_t digits;
  std::uint8_t places;
  std::uint16_t picture;
};

// Input and expected results for one data file. The sizes are written out as literals so that the
// tests compare the engine with fixed numbers and not with its own arithmetic. keys, key_flags and
// entries_per_node are parallel: the loops index all three with the same k and no length check, so
// a new key needs an entry in each.
struct DataFileLayout {
  const char* name;
  std::vector<Field> fields;
  std::vector<std::pair<const char*, int>> keys;  // key name and 0-based field
  std::vector<std::uint8_t> key_flags;
  // Five bytes more than the fields fill: the last RADIO field ends at 78 + 15 = 93 and the record
  // takes 98, and REPAIRS goes from 88 to 93.
  std::uint16_t record_length;
  // Size of the descriptors in memory: 27 bytes a field, 25 a key of one component and 4 for the
  // picture. RADIO gives 10 * 27 + 5 * 25 + 4 = 399, REPAIRS 9 * 27 + 5 * 25 + 4 = 372.
  std::size_t template_length;
  std::uint32_t slot1_offset;
  // Follows the key length: 8 bytes give 41 entries, 10 give 35, 15 give 26 and 20 give 20.
  std::vector<int> entries_per_node;
};

const DataFileLayout kRadio{
    "RADIO",
    {{"RAD:MAKE", FieldType::kString, 0, 10, 0, 0, 0},
     {"RAD:MODEL", FieldType::kString, 10, 10, 0, 0, 0},
     {"RAD:SER_NUM", FieldType::kString, 20, 20, 0, 0, 0},
     {"RAD:PURCHASE", FieldType::kPictureString, 40, 8, 0, 0, 1},
     {"RAD:DEPT_NUM", FieldType::kString, 48, 10, 0, 0, 0},
     {"RAD:PRICE", FieldType::kDecimal, 58, 4, 5, 2, 0},
     {"RAD:CHAN", FieldType::kDecimal, 62, 2, 3, 0, 0},
     {"RAD:ASSIGNED", FieldType::kString, 64, 10, 0, 0, 0},
     {"RAD:STATUS", FieldType::kString, 74, 4, 0, 0, 0},
     {"RAD:SER_BY", FieldType::kString, 78, 15, 0, 0, 0}},
    {{"RAD:BY_MAKE", 0}, {"RAD:BY_SER_NUM", 2}, {"RAD:BY_DEPT_NUM", 4}, {"RAD:BY_ASSIGNED", 7}, {"RAD:BY_SER_BY", 9}},
    {0x70, 0x60, 0x70, 0x70, 0x70},
    98,
    399,
    485,
    {35, 20, 35, 35, 26}};

// Two fields share picture 1 here, yet the file still holds one picture entry, so the template
// differs from RADIO's only by the 27 bytes of one field.
const DataFileLayout kRepairs{
    "REPAIRS",
    {{"REP:DATE", FieldType::kPictureString, 0, 8, 0, 0, 1},
     {"REP:INVOICE", FieldType::kString, 8, 10, 0, 0, 0},
     {"REP:SER_BY", FieldType::kString, 18, 15, 0, 0, 0},
     {"REP:SER_NUM", FieldType::kString, 33, 20, 0, 0, 0},
     {"REP:DEPT_NUM", FieldType::kString, 53, 10, 0, 0, 0},
     {"REP:COST", FieldType::kDecimal, 63, 4, 5, 2, 0},
     {"REP:WARANTY", FieldType::kString, 67, 3, 0, 0, 0},
     {"REP:PAID", FieldType::kPictureString, 70, 8, 0, 0, 1},
     {"REP:CHECK_NUM", FieldType::kString, 78, 10, 0, 0, 0}},
    {{"REP:DATE_KEY", 0}, {"REP:INVOICE_KEY", 1}, {"REP:SER_NUM_KEY", 3}, {"REP:DEPT_NUM_KEY", 4}, {"REP:CHECK_KEY", 8}},
    {0x70, 0x70, 0x70, 0x70, 0x70},
    93,
    372,
    458,
    {41, 35, 20, 35, 35}};

// Turns the layout's keys into engine descriptors, in layout order. Each key has exactly one
// component that covers a whole field, so key length and component length are equal, and the field
// must be short enough for the 8-bit length.
std::vector<KeyDescriptor> key_descriptors(const DataFileLayout& layout) {
  std::vector<KeyDescriptor> keys;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    const Field& field = layout.fields[layout.keys[k].second];
    KeyDescriptor key;
    key.name = layout.keys[k].first;
    key.flags = layout.key_flags[k];
    key.length = static_cast<std::uint8_t>(field.length);
    // Field numbers in a component start at 1 while the layout counts from 0. RAD:BY_SER_NUM names
    // field 2, which becomes number 3 with offset 20 and length 20.
    key.components.push_back({field.type, static_cast<std::uint16_t>(layout.keys[k].second + 1), field.offset,
                              static_cast<std::uint8_t>(field.length)});
    keys.push_back(key);
  }
  return keys;
}

// Appends fields, then keys, then the picture. The field, key and picture counts in the control
// block describe the area in this same order.
std::vector<std::uint8_t> descriptor_template(const DataFileLayout& layout) {
  std::vector<std::uint8_t> area;
  for (const Field& f : layout.fields) append_field_descriptor(area, {f.type, f.name, f.offset, f.length, f.digits, f.places, f.picture});
  for (const KeyDescriptor& key : key_descriptors(layout)) append_key_descriptor(area, key);
  append_picture_entry(area, "D1");
  return area;
}

class ApplicationFiles : public EngineFixture, public ::testing::WithParamInterface<const DataFileLayout*> {
 protected:
  // Opens the file a second time under its own handle. Sharing is set to deny none because the
  // registered handle from create_data_file is still open when the size is taken.
  std::uint64_t size_of(const std::string& name) {
    platform::DosFile file;
    EXPECT_TRUE(platform::DosFile::open(path(name), platform::AccessMode::kRead, platform::ShareMode::kDenyNone, file));
    std::uint64_t bytes = 0;
    EXPECT_TRUE(file.size(bytes));
    return bytes;
  }
  // Writes a new, empty data file as CREATE lays it out.
  FileControlBlock create_data_file(const DataFileLayout& layout, std::uint16_t attributes, std::uint16_t owner_key) {
    FileControlBlock file;
    file.attributes = attributes;
    file.owner_key = owner_key;
    file.descriptor_template = descriptor_template(layout);
    file.template_length = static_cast<std::uint32_t>(file.descriptor_template.size());
    file.fields = static_cast<std::uint16_t>(layout.fields.size());
    file.keys = static_cast<std::uint8_t>(layout.keys.size());
    file.pictures = 1;
    file.record_length = layout.record_length;
    // Each picture entry grows by one zero byte on its way to disk, so the picture count is added
    // to the in-memory length. For RADIO that is 85 bytes of header + 399 + 1 = 485.
    file.slot1_offset = kDataFileHeaderSize + file.template_length + file.pictures;
    std::string name = std::string(layout.name) + ".DAT";
    platform::DosFile created;
    EXPECT_TRUE(platform::DosFile::create(path(name), created));
    // The creating handle is given up first; from here on the file is used through the registered
    // handle that open_registered returns.
    created.close();
    file.handle = open_registered(path(name));
    stamp_change(runtime, file);
    // Both writers take their values from the control block, so the counts, lengths, owner key and
    // handle have to be in place before this point.
    write_header(runtime, file);
    write_descriptor_area(runtime, file);
    return file;
  }
};

TEST_P(ApplicationFiles, NewFilesHaveTheirExactSizes) {
  const DataFileLayout& layout = *GetParam();
  FileControlBlock file = create_data_file(layout, ATTR_CREATE | ATTR_RECLAIM, 0);
  EXPECT_EQ(file.template_length, layout.template_length);
  EXPECT_EQ(file.slot1_offset, layout.slot1_offset);
  // With no records yet the file ends exactly where slot 1 will begin.
  EXPECT_EQ(size_of(std::string(layout.name) + ".DAT"), layout.slot1_offset);
  std::vector<KeyDescriptor> keys = key_descriptors(layout);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // Key files are numbered from 1 in their extension, hence k + 1.
    std::string name = std::string(layout.name) + key_file_extension(static_cast<int>(k + 1), false);
    ASSERT_TRUE(create_key_file(path(name), keys[k].definition()));
    EXPECT_EQ(size_of(name), 1024u);
    // Only the definition and the handle are filled in, so the values checked below come from
    // load_key_file. An empty key file already has its root: node 1, the only node, on a single
    // level.
    KeyControlBlock key;
    key.definition = keys[k].definition();
    key.handle = open_registered(path(name));
    ASSERT_EQ(load_key_file(runtime, key), 0);
    EXPECT_EQ(key.max_entries, layout.entries_per_node[k]) << name;
    EXPECT_EQ(key.root, 1u);
    EXPECT_EQ(key.nodes, 1u);
    EXPECT_EQ(key.levels, 1);
    EXPECT_EQ(key.file_flags, layout.key_flags[k]);
  }
}

// Runs once without and once with ATTR_OWNER under the same owner key. The descriptors must come
// back equal both times, so whatever the attribute does to the area on disk has to be undone by
// the reader.
TEST_P(ApplicationFiles, KeyDescriptorsReadBackFromTheArea) {
  const DataFileLayout& layout = *GetParam();
  for (std::uint16_t attributes : {std::uint16_t{ATTR_CREATE}, std::uint16_t{ATTR_CREATE | ATTR_OWNER}}) {
    // The second pass creates the same file name again, so the handle left open by the first pass
    // has to go first.
    file_engine(runtime).registry.close_all();
    FileControlBlock file = create_data_file(layout, attributes, owner_key_from_text("KEY"));
    std::optional<std::vector<KeyDescriptor>> keys = read_key_descriptors(runtime, file);
    ASSERT_TRUE(keys.has_value());
    std::vector<KeyDescriptor> expected = key_descriptors(layout);
    ASSERT_EQ(keys->size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ((*keys)[k].name, expected[k].name);
      EXPECT_EQ((*keys)[k].flags, expected[k].flags);
      EXPECT_EQ((*keys)[k].length, expected[k].length);
      EXPECT_EQ((*keys)[k].components[0].offset, expected[k].components[0].offset);
    }
  }
}

// The parameters are pointers, which would make unreadable test names; the generator uses the
// layout name instead, giving suffixes such as /RADIO. gtest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Files, ApplicationFiles, ::testing::Values(&kRadio, &kRepairs),
                         [](const ::testing::TestParamInfo<const DataFileLayout*>& info) {
                           return std::string(info.param->name);
                         });

// An entry is a two-byte length, low byte first, followed by the text. On disk the length also
// counts the closing zero, so 2 becomes 3 and the entry grows from 4 to 5 bytes.
TEST(DescriptorArea, PicturesGainTheirZeroOnDisk) {
  FileControlBlock file;
  file.pictures = 1;
  append_picture_entry(file.descriptor_template, "D1");
  EXPECT_EQ(file.descriptor_template, (std::vector<std::uint8_t>{2, 0, 'D', '1'}));
  EXPECT_EQ(disk_descriptor_area(file), (std::vector<std::uint8_t>{3, 0, 'D', '1', 0}));
  // The count now promises a key descriptor that the template does not hold. The conversion walks
  // the template by the counts and must return nothing instead of a wrong area.
  file.keys = 1;
  EXPECT_FALSE(disk_descriptor_area(file).has_value());
}

// Pins the byte positions: type at 0, the name blank-padded to 16 bytes from 1, offset at 17,
// length at 19, digits at 21 and places at 22. Offset and length are two bytes wide, low byte
// first.
TEST(DescriptorArea, FieldDescriptorLayout) {
  std::vector<std::uint8_t> area;
  append_field_descriptor(area, {FieldType::kDecimal, "RAD:PRICE", 58, 4, 5, 2, 0});
  ASSERT_EQ(area.size(), kFieldDescriptorSize);
  EXPECT_EQ(area[0], 8);
  EXPECT_EQ(std::string(area.begin() + 1, area.begin() + 17), "RAD:PRICE       ");
  EXPECT_EQ(area[17], 58);
  EXPECT_EQ(area[19], 4);
  EXPECT_EQ(area[21], 5);
  EXPECT_EQ(area[22], 2);
}

TEST(FileDeclarations, BuilderRecordsReadBackThroughTheViews) {
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder builder(declarations, data, true);
  VariableRef record = builder.group(88);
  VariableRef name = builder.string_constant("REPAIRS.DAT");
  VariableRef file = declare_file(builder, record, name, kNoVariable, 64);
  // Only a reference value is needed here. No field is declared for it; the test just expects
  // component(0) to hand it back unchanged.
  std::vector<VariableRef> fields = {builder.next_ref()};
  VariableRef key = declare_key(builder, file, false, 8, fields, 32);
  VariableRef memo = declare_memo(builder, file, 75);

  FileDeclaration f(builder.record(file));
  EXPECT_EQ(builder.record(file)[0], DK_FILE);
  EXPECT_EQ(f.record_buffer(), record);
  EXPECT_EQ(f.file_name(), name);
  EXPECT_EQ(f.owner_text(), kNoVariable);
  // The file was declared before the memo existed, so declare_memo has to enter its own reference
  // in the file's record.
  EXPECT_EQ(f.memo(), memo);
  EXPECT_EQ(declaration_record_length(builder.record(file)), 12u);

  KeyDeclaration k(builder.record(key));
  EXPECT_FALSE(k.is_index());
  EXPECT_EQ(k.key_length(), 8);
  EXPECT_EQ(k.file(), file);
  ASSERT_EQ(k.components(), 1u);
  EXPECT_EQ(k.component(0), fields[0]);
  EXPECT_EQ(builder.record(key)[4], 1);
  EXPECT_EQ(declaration_record_length(builder.record(key)), 12u);

  MemoDeclaration m(builder.record(memo));
  EXPECT_EQ(m.memo_length(), 75);
  EXPECT_EQ(m.file(), file);
  EXPECT_EQ(*builder.data(m.buffer_offset()), ' ');
  // The setters write through the view into the program's data, and the getters must find the same
  // values there. The memo's buffer, checked above, starts out blank.
  m.set_handle(7);
  m.set_crc(0xBEEF);
  m.set_header_copy(new_memo_file_header());
  EXPECT_EQ(m.handle(), 7);
  EXPECT_EQ(m.crc(), 0xBEEF);
  EXPECT_EQ(m.header_copy(), new_memo_file_header());
  EXPECT_NE(f.control_block_offset(), k.control_block_offset());
}

}  // namespace
}  // namespace qvx::files::testing

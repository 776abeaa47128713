// The global declarations of RADIO and REPAIRS: record order and contents in the declaration
// block, data placement, the descriptor templates byte for byte, and the engine's view of them.
#include "app/kelvano_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calls/decl_kind.h"
#include "core/calls/declaration_block.h"
#include "core/calls/module_context.h"
#include "core/values/little_endian.h"
#include "files/records/declared_file.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "platform/headless.h"

namespace kelvano {
namespace {

using qvx::VariableRef;
namespace files = qvx::files;

// Members are built in declaration order, which the fixture relies on: builder is given
// declarations and data, and runtime is given host's platform, so each source stands above its
// user. The constructor body runs after all of them and lays both files out in the empty blocks
// before a test starts.
class KelvanoFilesTest : public ::testing::Test {
 protected:
  KelvanoFilesTest() {
    declared = declare_kelvano_files(builder);
    // The runtime gets pointers to the fixture's own blocks, so the variables the builder declares
    // are the ones the engine finds. Global and current context are the same here, as no procedure
    // with a block of its own is running.
    runtime.contexts.global = {&declarations, &data};
    runtime.contexts.current = runtime.contexts.global;
    runtime.faults.report_pause = false;
  }
  std::uint8_t* record(VariableRef ref) { return builder.record(ref); }
  // The low 15 bits of a reference are the byte offset in the declaration block and the top bit is
  // no part of it: 0x8012 and 0x0012 both give 0x12.
  std::size_t offset_of(VariableRef ref) { return static_cast<std::uint16_t>(ref) & 0x7FFF; }

  qvx::DeclarationBlock declarations;
  qvx::DataBlock data;
  qvx::DeclarationBuilder builder{declarations, data, true};
  KelvanoFiles declared;
  qvx::platform::HeadlessHost host;
  qvx::Runtime runtime{host.platform()};
};

// What one file must come out as. `refs` is a pointer to member, so the table can exist before a
// fixture does; each test applies it to its own `declared`. Both vectors stand in key order, one
// entry per key.
struct Expected {
  const FileRefs KelvanoFiles::*refs;
  std::size_t template_length;
  std::uint16_t attributes;
  std::vector<std::uint8_t> key_lengths;
  std::vector<std::uint8_t> key_flags;
};

const Expected kExpected[] = {
    {&KelvanoFiles::radio, 399, 0x00A0, {10, 20, 10, 10, 15}, {0x70, 0x60, 0x70, 0x70, 0x70}},
    {&KelvanoFiles::repairs, 372, 0x00A8, {8, 10, 20, 10, 10}, {0x70, 0x70, 0x70, 0x70, 0x70}},
};

// Walks each template front to back: field descriptors of a fixed size, then key descriptors of
// varying size, then the picture entry in the last four bytes.
TEST_F(KelvanoFilesTest, DescriptorTemplatesHaveTheirLengthsAndFieldBytes) {
  for (const Expected& e : kExpected) {
    const FileLayout& layout = *(declared.*e.refs).layout;
    files::FileTemplate t = file_template(layout);
    EXPECT_EQ(t.descriptor_template.size(), e.template_length) << layout.file_name;
    EXPECT_EQ(t.attributes, e.attributes);
    EXPECT_EQ(t.keys, 5);
    EXPECT_EQ(t.pictures, 1);
    EXPECT_EQ(std::string(t.record_name.begin(), t.record_name.end()), "RECORD      ");
    EXPECT_EQ(std::string(t.file_prefix.begin(), t.file_prefix.end()), std::string(layout.prefix));
    // The picture entry closes the template: length 2 and "D1" (the zero is added on disk).
    const std::vector<std::uint8_t>& bytes = t.descriptor_template;
    // The length is a 16-bit little-endian number, so 2 is stored as the bytes 2, 0 ahead of the
    // text.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<std::uint8_t>{2, 0, 'D', '1'}));
    for (std::size_t f = 0; f < layout.fields.size(); ++f) {
      const std::uint8_t* d = bytes.data() + f * files::kFieldDescriptorSize;
      const FieldLayout& field = layout.fields[f];
      std::uint8_t type = field.kind == FieldKind::kText ? 3 : field.kind == FieldKind::kDate ? 4 : 8;
      EXPECT_EQ(d[0], type) << field.name;
      // The name has 16 bytes, 1 to 16, so the text is cut to the length of the layout's name
      // before comparing; what fills the rest is not checked here.
      EXPECT_EQ(std::string(d + 1, d + 17).substr(0, field.name.size()), std::string(field.name));
      EXPECT_EQ(qvx::read_u16(d + 17), field.offset);
      EXPECT_EQ(qvx::read_u16(d + 19), field.length);
      EXPECT_EQ(d[21], field.digits);
      EXPECT_EQ(d[22], field.places);
      // Picture numbers count from 1 and the template has one picture, so a date field carries 1
      // and 0 means no picture.
      EXPECT_EQ(qvx::read_u16(d + 25), field.kind == FieldKind::kDate ? 1 : 0);
    }
    // Key descriptors differ in size, so their places can't be computed from k.
    // decode_key_descriptor reports the bytes it took in `used`, and `at` moves on by that much.
    std::size_t at = layout.fields.size() * files::kFieldDescriptorSize;
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      std::size_t used = 0;
      auto key = files::decode_key_descriptor(std::span(bytes).subspan(at), used);
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->name, std::string(layout.keys[k].name));
      EXPECT_EQ(key->flags, e.key_flags[k]);
      EXPECT_EQ(key->length, e.key_lengths[k]);
      ASSERT_EQ(key->components.size(), 1u);
      // The descriptor counts fields from 1 while the layout counts from 0: a key on layout field
      // 2 is stored as 3.
      EXPECT_EQ(key->components[0].field, layout.keys[k].field + 1);
      at += used;
    }
  }
}

TEST_F(KelvanoFilesTest, RecordsFollowEachOtherAsTheFileDeclarationLaysThemOut) {
  for (const Expected& e : kExpected) {
    const FileRefs& refs = declared.*e.refs;
    std::vector<std::uint8_t> kinds;
    std::size_t offset = offset_of(refs.file);
    // One file record, five keys and the record buffer make seven; a memo adds an eighth. Radio
    // has none and gives seven, repairs gives eight.
    for (int i = 0; i < (refs.memo != qvx::kNoVariable ? 8 : 7); ++i) {
      kinds.push_back(declarations.bytes[offset]);
      offset = qvx::next_record_offset(declarations, offset);
    }
    std::vector<std::uint8_t> expected = {qvx::DK_FILE, qvx::DK_KEY, qvx::DK_KEY,
                                          qvx::DK_KEY,  qvx::DK_KEY, qvx::DK_KEY};
    // The memo's record stands between the last key and the record buffer, so it must be appended
    // before DK_RECORD.
    if (refs.memo != qvx::kNoVariable) expected.push_back(qvx::DK_MEMO);
    expected.push_back(qvx::DK_RECORD);
    EXPECT_EQ(kinds, expected);

    files::FileDeclaration file(record(refs.file));
    EXPECT_EQ(file.record_buffer(), refs.record);
    EXPECT_EQ(file.memo(), refs.memo);
    const std::uint8_t* buffer_record = record(refs.record);
    EXPECT_EQ(qvx::read_u16(buffer_record + 4), refs.layout->buffer_length);
    EXPECT_EQ(qvx::read_u16(buffer_record + 6), refs.layout->fields.size());
    std::uint32_t buffer = qvx::read_data_offset(buffer_record + 1);
    // The control block lies right behind the record buffer, with the template at its end.
    EXPECT_EQ(file.control_block_offset(), buffer + refs.layout->buffer_length);
    files::FileTemplate t = file_template(*refs.layout);
    const std::uint8_t* block = data.at(file.control_block_offset());
    EXPECT_EQ(qvx::read_u16(block), e.attributes);
    EXPECT_EQ(qvx::read_u32(block + 2), e.template_length);
    // The second size counts the template, 85 bytes more and one closing byte: 85 + 399 + 1 = 485
    // for radio, 85 + 372 + 1 = 458 for repairs.
    EXPECT_EQ(qvx::read_u32(block + 6), 85 + e.template_length + 1);
    EXPECT_EQ(
        std::vector<std::uint8_t>(block + kControlBlockFixedSize, block + kControlBlockFixedSize + e.template_length),
        t.descriptor_template);

    for (std::size_t k = 0; k < 5; ++k) {
      files::KeyDeclaration key(record(refs.keys[k]));
      EXPECT_EQ(key.file(), refs.file);
      EXPECT_EQ(key.key_length(), e.key_lengths[k]);
      ASSERT_EQ(key.components(), 1u);
      // Here the component is a variable reference, not a number, so the layout's zero-based field
      // index picks it straight from refs.fields, without the 1 added in the template.
      EXPECT_EQ(key.component(0), refs.fields[refs.layout->keys[k].field]);
    }
    for (std::size_t f = 0; f < refs.layout->fields.size(); ++f) {
      const FieldLayout& field = refs.layout->fields[f];
      // A field's declaration starts with its kind byte and its data offset. What follows from
      // byte 4 depends on the kind: the picture's reference for a date, digits and places for a
      // decimal.
      const std::uint8_t* r = record(refs.fields[f]);
      std::uint8_t kind = field.kind == FieldKind::kText   ? qvx::DK_STRING
                          : field.kind == FieldKind::kDate ? qvx::DK_PICTURE_STRING
                                                           : qvx::DK_DECIMAL;
      EXPECT_EQ(r[0], kind) << field.name;
      // Fields have no storage of their own: each lies inside the record buffer, so assigning to a
      // field changes the buffer the file statements work on.
      EXPECT_EQ(qvx::read_data_offset(r + 1), buffer + field.offset) << field.name;
      if (field.kind == FieldKind::kDate) {
        EXPECT_EQ(static_cast<VariableRef>(qvx::read_u16(r + 4)), declared.date_picture);
      }
      if (field.kind == FieldKind::kDecimal) {
        EXPECT_EQ(r[4], field.digits);
        EXPECT_EQ(r[5], field.places);
      }
      // Strings start blank, decimals as zero bytes.
      std::uint8_t fill = field.kind == FieldKind::kDecimal ? 0 : ' ';
      for (std::size_t b = 0; b < field.length; ++b) EXPECT_EQ(*data.at(buffer + field.offset + b), fill) << field.name;
    }
  }
}

// The 75 bytes of the memo buffer end exactly where the record buffer begins, with no gap. Code
// that moves either buffer or changes the memo length must keep the two adjacent.
TEST_F(KelvanoFilesTest, MemoBufferLiesRightBeforeTheRepairRecord) {
  files::MemoDeclaration memo(record(declared.repairs.memo));
  EXPECT_EQ(memo.memo_length(), 75);
  EXPECT_EQ(memo.file(), declared.repairs.file);
  EXPECT_EQ(memo.handle(), 0xFFFF);
  std::uint32_t buffer = qvx::read_data_offset(record(declared.repairs.record) + 1);
  EXPECT_EQ(memo.buffer_offset() + 75, buffer);
  EXPECT_EQ(*data.at(memo.buffer_offset()), ' ');
  EXPECT_EQ(files::FileDeclaration(record(declared.radio.file)).memo(), qvx::kNoVariable);
}

TEST_F(KelvanoFilesTest, TheEngineBindsBothFilesWithTheirKeys) {
  // The files are defined in the runtime before the first look-up; the declarations alone are what
  // the other tests read.
  define_kelvano_files(runtime, declared);
  for (const Expected& e : kExpected) {
    const FileRefs& refs = declared.*e.refs;
    files::FileArgument file = files::require_file_argument(runtime, refs.file, "TEST");
    EXPECT_EQ(file.file->file.record_buffer.size(), refs.layout->buffer_length);
    ASSERT_EQ(file.file->keys.size(), 5u);
    EXPECT_EQ(file.file->memo.has_value(), refs.memo != qvx::kNoVariable);
    for (std::size_t k = 0; k < 5; ++k) {
      // A key's reference is accepted where a file is asked for: it answers the file it belongs
      // to, the same object as by the file's own reference, with `key` set as well.
      files::FileArgument key = files::require_file_argument(runtime, refs.keys[k], "TEST");
      EXPECT_EQ(key.file, file.file);
      ASSERT_NE(key.key, nullptr);
      EXPECT_EQ(key.key->key_length(), e.key_lengths[k]);
      EXPECT_EQ(key.key->definition.flags, e.key_flags[k]);
      // Key positions count from 1, so refs.keys[0] is at position 1.
      EXPECT_EQ(files::key_position_of(*file.file, *key.key), static_cast<int>(k + 1));
    }
  }
}

TEST(FileLayoutTest, FieldsAreFoundByNameWithOrWithoutPrefix) {
  ASSERT_NE(kRadioFile.find_field("RAD:SER_NUM"), nullptr);
  // Equal pointers show that both spellings reach the same layout entry: the prefix may be left
  // out and case doesn't matter. Another file's prefix, as in REP:DATE below, finds nothing.
  EXPECT_EQ(kRadioFile.find_field("ser_num"), kRadioFile.find_field("RAD:SER_NUM"));
  // Field numbers count from 0 and index refs.fields, so 8 is the ninth field.
  EXPECT_EQ(kRadioFile.field_number(*kRadioFile.find_field("status")), 8u);
  EXPECT_EQ(kRadioFile.find_field("REP:DATE"), nullptr);
  EXPECT_EQ(kRepairsFile.find_field("check_num")->offset, 78);
  EXPECT_EQ(kRepairsFile.find_field("nothing"), nullptr);
}

}  // namespace
}  // namespace kelvano

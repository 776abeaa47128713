/*
 * Turns two constant tables, one for each data file, into the declaration records and data blocks
 * the file engine works with. Declaring a file reserves its buffers, appends the file, key, memo
 * and record declarations and writes the control block; the returned references are what the rest
 * of the program uses to reach fields and keys. The same layout is turned into a descriptor
 * template twice, once when the block is sized and written and once when it is handed to the
 * engine, so both must come from an unchanged layout. Declaration has to precede definition, which
 * needs the file references.
 */
#include "app/kelvano_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/calls/decl_kind.h"
#include "core/values/little_endian.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_control_block.h"
#include "files/records/file_declaration.h"
#include "picture/picture_builder.h"

namespace kelvano {

namespace {

using qvx::DeclarationBuilder;
using qvx::VariableRef;
namespace files = qvx::files;

constexpr std::uint8_t kKeyFlags = files::KF_DUPLICATES | files::KF_NOCASE | files::KF_NULLS;
// Leaves out KF_DUPLICATES; RAD:BY_SER_NUM is the one key that uses it.
constexpr std::uint8_t kUniqueKeyFlags = files::KF_NOCASE | files::KF_NULLS;
// Must describe the same picture as date_picture(1) in declare_kelvano_files: this text goes into
// the descriptor template, the other into the declarations.
constexpr std::string_view kDatePictureText = "D1";

// The fields lie end to end, each offset being the previous offset plus length; the last ends at
// 78 + 15 = 93, the buffer length in kRadioFile. A packed decimal needs half a byte per digit and
// half for the sign, so 5 + 2 digits take 4 bytes and 3 digits take 2.
constexpr FieldLayout kRadioFields[] = {
    {"RAD:MAKE", FieldKind::kText, 0, 10},
    {"RAD:MODEL", FieldKind::kText, 10, 10},
    {"RAD:SER_NUM", FieldKind::kText, 20, 20},
    {"RAD:PURCHASE", FieldKind::kDate, 40, 8},
    {"RAD:DEPT_NUM", FieldKind::kText, 48, 10},
    {"RAD:PRICE", FieldKind::kDecimal, 58, 4, 5, 2},
    {"RAD:CHAN", FieldKind::kDecimal, 62, 2, 3, 0},
    {"RAD:ASSIGNED", FieldKind::kText, 64, 10},
    {"RAD:STATUS", FieldKind::kText, 74, 4},
    {"RAD:SER_BY", FieldKind::kText, 78, 15},
};

// The number is the 0-based position in kRadioFields, so inserting a field there shifts the
// numbers here: 4 is RAD:DEPT_NUM.
constexpr KeyLayout kRadioKeys[] = {
    {"RAD:BY_MAKE", 0, kKeyFlags},       {"RAD:BY_SER_NUM", 2, kUniqueKeyFlags}, {"RAD:BY_DEPT_NUM", 4, kKeyFlags},
    {"RAD:BY_ASSIGNED", 7, kKeyFlags},   {"RAD:BY_SER_BY", 9, kKeyFlags},
};

// Also without gaps: the last field ends at 78 + 10 = 88, the buffer length in kRepairsFile. The
// memo has its own buffer and is not listed.
constexpr FieldLayout kRepairsFields[] = {
    {"REP:DATE", FieldKind::kDate, 0, 8},
    {"REP:INVOICE", FieldKind::kText, 8, 10},
    {"REP:SER_BY", FieldKind::kText, 18, 15},
    {"REP:SER_NUM", FieldKind::kText, 33, 20},
    {"REP:DEPT_NUM", FieldKind::kText, 53, 10},
    {"REP:COST", FieldKind::kDecimal, 63, 4, 5, 2},
    {"REP:WARANTY", FieldKind::kText, 67, 3},
    {"REP:PAID", FieldKind::kDate, 70, 8},
    {"REP:CHECK_NUM", FieldKind::kText, 78, 10},
};

constexpr KeyLayout kRepairsKeys[] = {
    {"REP:DATE_KEY", 0, kKeyFlags},     {"REP:INVOICE_KEY", 1, kKeyFlags}, {"REP:SER_NUM_KEY", 3, kKeyFlags},
    {"REP:DEPT_NUM_KEY", 4, kKeyFlags}, {"REP:CHECK_KEY", 8, kKeyFlags},
};

files::FieldType field_type(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText: return files::FieldType::kString;
    case FieldKind::kDate: return files::FieldType::kPictureString;
    case FieldKind::kDecimal: return files::FieldType::kDecimal;
  }
  return files::FieldType::kString;
}

template <std::size_t N>
void copy_padded(std::array<char, N>& to, std::string_view text) {
  // Shorter text is padded with blanks and longer text is cut to N; no terminating zero is added.
  to.fill(' ');
  std::copy_n(text.begin(), std::min(N, text.size()), to.begin());
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast keeps characters above 127 from reaching toupper as negative values, for
           // which its behaviour is undefined.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The declared control block in the data block: the header's mirror in the order of the control
// block's fields (attributes, template length, slot-1 offset, field/picture/array counts, record
// length, keys, record and memo names, file and record prefixes, memo width and length), the
// run-time part zero, and the descriptor template at the end.
void write_control_block(std::uint8_t* block, const files::FileTemplate& t, std::uint16_t buffer_length,
                         std::uint16_t memo_length) {
  auto template_length = static_cast<std::uint32_t>(t.descriptor_template.size());
  qvx::write_u16(block + 0, t.attributes);
  qvx::write_u32(block + 2, template_length);
  // With the single date picture this is 86 plus the template length.
  qvx::write_u32(block + 6, 85 + template_length + t.pictures);
  qvx::write_u16(block + 10, t.fields);
  qvx::write_u16(block + 12, t.pictures);
  qvx::write_u16(block + 14, t.arrays);
  // Five more than the record buffer: 98 for RADIO, 93 for REPAIRS.
  qvx::write_u16(block + 16, static_cast<std::uint16_t>(buffer_length + 5));
  block[18] = t.keys;
  std::memcpy(block + 19, t.record_name.data(), 12);
  std::memcpy(block + 31, t.memo_name.data(), 12);
  std::memcpy(block + 43, t.file_prefix.data(), 3);
  std::memcpy(block + 46, t.record_prefix.data(), 3);
  qvx::write_u16(block + 49, 0);
  qvx::write_u16(block + 51, memo_length);
  // Bytes 53 to 143 are not written here and keep what the block already held. The caller must
  // have sized the block as kControlBlockFixedSize plus the template, or this copy runs past its
  // end.
  std::copy(t.descriptor_template.begin(), t.descriptor_template.end(), block + kControlBlockFixedSize);
}

// DK_MEMO over a memo buffer already reserved at `buffer_offset`.
VariableRef declare_memo_at(DeclarationBuilder& builder, VariableRef file, std::uint32_t buffer_offset,
                            std::uint16_t memo_length) {
  std::array<std::uint8_t, 17> body{};
  qvx::write_data_offset(body.data(), buffer_offset);
  qvx::write_u16(body.data() + 3, memo_length);
  qvx::write_u16(body.data() + 5, static_cast<std::uint16_t>(file));
  qvx::write_u16(body.data() + 7, 0xFFFF);
  VariableRef memo = builder.append_record(qvx::DK_MEMO, body);
  // The link goes both ways: the memo's record names its file, and the file's declaration is told
  // its memo. The file must therefore be declared first.
  files::FileDeclaration(builder.record(file)).set_memo(memo);
  return memo;
}

VariableRef declare_field(DeclarationBuilder& builder, const FieldLayout& field, std::uint32_t buffer_offset,
                          VariableRef date_picture) {
  // Fields are laid over the record buffer and get no storage of their own; RAD:SER_NUM starts 20
  // bytes into it.
  std::uint32_t at = buffer_offset + field.offset;
  switch (field.kind) {
    case FieldKind::kText: return builder.string_variable(field.length, at);
    // No length is passed, so the picture's width has to agree with the 8 bytes in the layout.
    case FieldKind::kDate: return builder.picture_string_variable(date_picture, at);
    case FieldKind::kDecimal:
      // The buffer was reserved full of blanks, and a blank byte (0x20) in a packed decimal reads
      // as the digits 2 and 0, so the bytes are cleared to make the value zero.
      std::memset(builder.data(at), 0, field.length);
      return builder.decimal_variable(field.digits, field.places, at);
  }
  return qvx::kNoVariable;
}

// The order of the calls fixes the numbers of the declarations and the positions of the data.
// FileRefs has room for five keys and ten fields, which a layout must not exceed; REPAIRS has nine
// fields and leaves the last slot unset.
FileRefs declare_one_file(DeclarationBuilder& builder, const FileLayout& layout, VariableRef date_picture) {
  FileRefs refs;
  refs.layout = &layout;
  files::FileTemplate declared = file_template(layout);
  VariableRef name = builder.string_constant(layout.file_name);
  // For a file without a memo the 0 is only a filler, as declare_memo_at is then skipped.
  std::uint32_t memo_offset = layout.memo_length != 0 ? builder.reserve_data(layout.memo_length, ' ') : 0;
  std::uint32_t buffer_offset = builder.reserve_data(layout.buffer_length, ' ');
  std::size_t block_size = kControlBlockFixedSize + declared.descriptor_template.size();
  refs.file = files::declare_file(builder, qvx::kNoVariable, name, qvx::kNoVariable, block_size);
  write_control_block(builder.data(files::FileDeclaration(builder.record(refs.file)).control_block_offset()),
                      declared, layout.buffer_length, layout.memo_length);

  // The keys name their component fields, which are declared behind them: each component is
  // entered once the field has its number.
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    // Reserves room for one component without naming a field yet; the last loop overwrites it.
    VariableRef placeholder = qvx::kNoVariable;
    const FieldLayout& field = layout.fields[layout.keys[k].field];
    refs.keys[k] = files::declare_key(builder, refs.file, false, field.length, std::span(&placeholder, 1),
                                      kKeyControlBlockSize);
  }
  if (layout.memo_length != 0) refs.memo = declare_memo_at(builder, refs.file, memo_offset, layout.memo_length);

  refs.record = builder.group(layout.buffer_length, buffer_offset);
  // Completes the links by hand: the record gets its number of fields, and the file gets the
  // number of its record, which did not exist when the file was declared.
  qvx::write_u16(builder.record(refs.record) + 6, static_cast<std::uint16_t>(layout.fields.size()));
  qvx::write_u16(builder.record(refs.file) + 1, static_cast<std::uint16_t>(refs.record));
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    refs.fields[f] = declare_field(builder, layout.fields[f], buffer_offset, date_picture);
  }
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    // Replaces the placeholder by the field's declaration number. This has to wait for the loop
    // above, as until then refs.fields holds no numbers.
    qvx::write_u16(builder.record(refs.keys[k]) + 10, static_cast<std::uint16_t>(refs.fields[layout.keys[k].field]));
  }
  return refs;
}

}  // namespace

const FileLayout kRadioFile{"RADIO.DAT",  "RAD", files::ATTR_CREATE | files::ATTR_RECLAIM, 93, 0, "",
                          kRadioFields, kRadioKeys};
const FileLayout kRepairsFile{"REPAIRS.DAT",  "REP", files::ATTR_CREATE | files::ATTR_RECLAIM | files::ATTR_MEMO,
                            88,             75,    "PROBLEM",
                            kRepairsFields, kRepairsKeys};

const FieldLayout* FileLayout::find_field(std::string_view name) const {
  for (const FieldLayout& field : fields) {
    // Skips the prefix and its colon, so "rad:make" and "Make" both find RAD:MAKE. A name in the
    // table must be at least that long, or substr throws.
    std::string_view bare = field.name.substr(prefix.size() + 1);
    if (same_name(field.name, name) || same_name(bare, name)) return &field;
  }
  return nullptr;
}

std::size_t FileLayout::field_number(const FieldLayout& field) const {
  // Pointer arithmetic within the table; the address of a copied FieldLayout would give a
  // meaningless number.
  return static_cast<std::size_t>(&field - fields.data());
}

files::FileTemplate file_template(const FileLayout& layout) {
  files::FileTemplate t;
  t.attributes = layout.attributes;
  t.fields = static_cast<std::uint16_t>(layout.fields.size());
  t.pictures = 1;
  t.keys = static_cast<std::uint8_t>(layout.keys.size());
  copy_padded(t.record_name, "RECORD");
  copy_padded(t.memo_name, layout.memo_name);
  copy_padded(t.file_prefix, layout.prefix);
  copy_padded(t.record_prefix, "");
  for (const FieldLayout& f : layout.fields) {
    // Pictures count from 1 and 0 means none; the only one is appended at the end of the template.
    std::uint16_t picture = f.kind == FieldKind::kDate ? 1 : 0;
    files::append_field_descriptor(t.descriptor_template,
                                   {field_type(f.kind), std::string(f.name), f.offset, f.length, f.digits, f.places, picture});
  }
  for (const KeyLayout& k : layout.keys) {
    const FieldLayout& f = layout.fields[k.field];
    files::KeyDescriptor key;
    key.name = std::string(k.name);
    key.flags = k.flags;
    key.length = f.length;
    // The descriptor counts fields from 1 while KeyLayout counts from 0, so RAD:BY_SER_NUM, with
    // field 2, is written as 3.
    key.components.push_back({field_type(f.kind), static_cast<std::uint16_t>(k.field + 1), f.offset, f.length});
    files::append_key_descriptor(t.descriptor_template, key);
  }
  files::append_picture_entry(t.descriptor_template, kDatePictureText);
  return t;
}

KelvanoFiles declare_kelvano_files(DeclarationBuilder& builder) {
  KelvanoFiles declared;
  std::vector<std::uint8_t> picture = qvx::date_picture(1);
  // Declared before the files because the date fields of both refer to it.
  declared.date_picture = builder.picture(picture);
  declared.radio = declare_one_file(builder, kRadioFile, declared.date_picture);
  declared.repairs = declare_one_file(builder, kRepairsFile, declared.date_picture);
  return declared;
}

void define_kelvano_files(qvx::Runtime& runtime, const KelvanoFiles& declared) {
  // Uses the references from declare_kelvano_files, so each must be paired with the layout it was
  // declared from.
  files::define_file(runtime, declared.radio.file, file_template(kRadioFile));
  files::define_file(runtime, declared.repairs.file, file_template(kRepairsFile));
}

}  // namespace kelvano

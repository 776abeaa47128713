// The application's two data files declared in a global block of a test runtime: RADIO (93-byte
// records, five keys, BY_SER_NUM unique) and REPAIRS (88-byte records, five keys, a 75-byte memo),
// with the runtime's current directory set to the fixture's temporary directory.
#pragma once

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "files/keys/key_file.h"
#include "files/keys/key_value.h"
#include "files/records/declared_file.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "files/records/record_statements.h"
#include "tests/files/engine_fixture.h"

namespace qvx::files::testing {

// offset counts bytes from the start of the record buffer, and the fields lie end to end:
// RAD:PRICE at 58 with 4 bytes is followed by RAD:CHAN at 62.
struct FieldShape {
  const char* name;
  FieldType type;
  std::uint16_t offset;
  std::uint16_t length;
};

struct FileShape {
  const char* file_name;
  std::vector<FieldShape> fields;
  std::vector<std::pair<const char*, int>> keys;  // key name and 0-based field
  // Runs parallel to keys: declare() reads key_flags[k] for keys[k], so both need the same number
  // of entries.
  std::vector<std::uint8_t> key_flags;
  std::uint16_t buffer_length;
  std::uint16_t attributes;
  std::uint16_t memo_length;
};

// buffer_length must cover the last field: RAD:SER_BY starts at 78 and has 15 bytes, which gives
// 93. The flags of RAD:BY_SER_NUM, 0x60, differ from the 0x70 of the other four keys.
inline const FileShape kRadioShape{
    "RADIO.DAT",
    {{"RAD:MAKE", FieldType::kString, 0, 10},
     {"RAD:MODEL", FieldType::kString, 10, 10},
     {"RAD:SER_NUM", FieldType::kString, 20, 20},
     {"RAD:PURCHASE", FieldType::kPictureString, 40, 8},
     {"RAD:DEPT_NUM", FieldType::kString, 48, 10},
     {"RAD:PRICE", FieldType::kDecimal, 58, 4},
     {"RAD:CHAN", FieldType::kDecimal, 62, 2},
     {"RAD:ASSIGNED", FieldType::kString, 64, 10},
     {"RAD:STATUS", FieldType::kString, 74, 4},
     {"RAD:SER_BY", FieldType::kString, 78, 15}},
    {{"RAD:BY_MAKE", 0}, {"RAD:BY_SER_NUM", 2}, {"RAD:BY_DEPT_NUM", 4}, {"RAD:BY_ASSIGNED", 7}, {"RAD:BY_SER_BY", 9}},
    {0x70, 0x60, 0x70, 0x70, 0x70},
    93,
    0x00A0,
    0};

// The 75 memo bytes are not part of the 88: the fields end with REP:CHECK_NUM at 78 + 10, and
// declare() declares the memo separately.
inline const FileShape kRepairsShape{
    "REPAIRS.DAT",
    {{"REP:DATE", FieldType::kPictureString, 0, 8},
     {"REP:INVOICE", FieldType::kString, 8, 10},
     {"REP:SER_BY", FieldType::kString, 18, 15},
     {"REP:SER_NUM", FieldType::kString, 33, 20},
     {"REP:DEPT_NUM", FieldType::kString, 53, 10},
     {"REP:COST", FieldType::kDecimal, 63, 4},
     {"REP:WARANTY", FieldType::kString, 67, 3},
     {"REP:PAID", FieldType::kPictureString, 70, 8},
     {"REP:CHECK_NUM", FieldType::kString, 78, 10}},
    {{"REP:DATE_KEY", 0}, {"REP:INVOICE_KEY", 1}, {"REP:SER_NUM_KEY", 3}, {"REP:DEPT_NUM_KEY", 4}, {"REP:CHECK_KEY", 8}},
    {0x70, 0x70, 0x70, 0x70, 0x70},
    88,
    0x00A8,
    75};

// A declared file of the fixture: its VariableRefs and its record buffer.
struct DeclaredShape {
  VariableRef file = kNoVariable;
  // The shape's keys in their order, then the extra index if one was asked for; with kRadioShape
  // that index is keys[5].
  std::vector<VariableRef> keys;
  VariableRef memo = kNoVariable;
  std::uint32_t buffer_offset = 0;
  // Not owned: it points at the shape given to declare(), which must outlive this struct because
  // buffer(), set_field() and field() read it.
  const FileShape* shape = nullptr;
};

class DeclaredFileFixture : public EngineFixture {
 protected:
  // getcwd with a null buffer allocates the string itself, so it is copied and then freed. The
  // base class has already made the temporary directory by now, so chdir can enter it.
  DeclaredFileFixture() {
    char* here = getcwd(nullptr, 0);
    previous_directory_ = here;
    std::free(here);
    EXPECT_EQ(chdir(path("").c_str()), 0);
  }
  // Runs before the base destructor, so the process has left the temporary directory when that one
  // removes it.
  ~DeclaredFileFixture() override { EXPECT_EQ(chdir(previous_directory_.c_str()), 0); }

  // Declares `shape` (an index over `extra_index_field`, when >= 0, with `index_flags` is added after
  // the keys); call every declare() before finish().
  DeclaredShape declare(const FileShape& shape, int extra_index_field = -1, std::uint16_t attributes = 0xFFFF,
                        std::uint8_t index_flags = 0x71) {
    DeclaredShape declared;
    declared.shape = &shape;
    VariableRef buffer = builder_.group(shape.buffer_length);
    declared.buffer_offset = builder_.data_offset_of(buffer);
    std::vector<VariableRef> fields;
    for (const FieldShape& f : shape.fields) {
      // Each field is laid over the record buffer at its own offset: with the buffer at offset B,
      // RAD:SER_NUM sits at B + 20.
      fields.push_back(builder_.string_variable(static_cast<std::uint8_t>(f.length), declared.buffer_offset + f.offset));
    }
    VariableRef name = builder_.string_constant(shape.file_name);
    declared.file = declare_file(builder_, buffer, name, kNoVariable, 64);
    FileTemplate t;
    // 0xFFFF stands for no override, so a caller cannot ask for that value itself.
    t.attributes = attributes == 0xFFFF ? shape.attributes : attributes;
    t.fields = static_cast<std::uint16_t>(shape.fields.size());
    t.pictures = 1;
    t.keys = static_cast<std::uint8_t>(shape.keys.size() + (extra_index_field >= 0 ? 1 : 0));
    std::memcpy(t.record_name.data(), "RECORD      ", 12);
    std::memset(t.memo_name.data(), ' ', 12);
    std::memcpy(t.file_prefix.data(), shape.file_name, 3);
    std::memset(t.record_prefix.data(), ' ', 3);
    for (const FieldShape& f : shape.fields) append_field_descriptor(t.descriptor_template, {f.type, f.name, f.offset, f.length, 0, 0, 0});
    // Writes a key's descriptor to the template and declares its variable in the same step, so the
    // two stay in the same order. Field numbers are 0-based here but 1-based in the descriptor:
    // field 2 is stored as component 3.
    auto add_key = [&](const char* key_name, int field, std::uint8_t flags, bool index) {
      const FieldShape& f = shape.fields[static_cast<std::size_t>(field)];
      KeyDescriptor key;
      key.name = key_name;
      key.flags = flags;
      key.length = static_cast<std::uint8_t>(f.length);
      key.components.push_back({f.type, static_cast<std::uint16_t>(field + 1), f.offset, static_cast<std::uint8_t>(f.length)});
      append_key_descriptor(t.descriptor_template, key);
      VariableRef component = fields[static_cast<std::size_t>(field)];
      declared.keys.push_back(declare_key(builder_, declared.file, index, f.length, std::span(&component, 1), 32));
    };
    for (std::size_t k = 0; k < shape.keys.size(); ++k) add_key(shape.keys[k].first, shape.keys[k].second, shape.key_flags[k], false);
    // Comes after the shape's keys so that their positions do not shift when an index is added.
    if (extra_index_field >= 0) add_key("IDX", extra_index_field, index_flags, true);
    if (shape.memo_length != 0) {
      declared.memo = declare_memo(builder_, declared.file, shape.memo_length);
      std::memcpy(t.memo_name.data(), "PROBLEM     ", 12);
    }
    append_picture_entry(t.descriptor_template, "D1");
    templates_.push_back({declared.file, t});
    return declared;
  }

  // Makes the blocks the runtime's global and current context and defines the declared files.
  void finish() { define_into(runtime); }
  // The same for another runtime (a child process's own).
  void define_into(Runtime& target) {
    target.contexts.global = {&declarations_, &data_};
    target.contexts.current = target.contexts.global;
    for (auto& [file, t] : templates_) define_file(target, file, t);
  }

  // The record buffer of a declared file.
  std::span<std::uint8_t> buffer(const DeclaredShape& declared) {
    return std::span<std::uint8_t>(data_.at(declared.buffer_offset), declared.shape->buffer_length);
  }
  // Sets field `field` of the record buffer to `text`, blank-padded.
  void set_field(const DeclaredShape& declared, int field, const std::string& text) {
    const FieldShape& f = declared.shape->fields[static_cast<std::size_t>(field)];
    std::uint8_t* p = data_.at(declared.buffer_offset + f.offset);
    std::memset(p, ' ', f.length);
    // Longer text is cut to the field, so 12 letters for RAD:MAKE leave the first 10.
    std::memcpy(p, text.data(), std::min<std::size_t>(text.size(), f.length));
  }
  // Strips the trailing blanks that set_field() adds, so a blank field comes back as an empty
  // string.
  std::string field(const DeclaredShape& declared, int field) {
    const FieldShape& f = declared.shape->fields[static_cast<std::size_t>(field)];
    std::string text(reinterpret_cast<const char*>(data_.at(declared.buffer_offset + f.offset)), f.length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Works only for a shape with memo_length above 0, since declared.memo is kNoVariable otherwise.
  std::span<std::uint8_t> memo_buffer(const DeclaredShape& declared) {
    MemoDeclaration memo(builder_.record(declared.memo));
    return std::span<std::uint8_t>(data_.at(memo.buffer_offset()), memo.memo_length());
  }
  DeclaredFile& declared_file(const DeclaredShape& declared) {
    return *resolve_file_argument(runtime, declared.file, "TEST")->file;
  }
  KeyControlBlock& key_block(const DeclaredShape& declared, std::size_t k) {
    return *resolve_file_argument(runtime, declared.keys[k], "TEST")->key;
  }

  // Reads the file along key `k` from the start: the record numbers it gives, in key order. An
  // entry out of the order of (record's value, record number) is a problem, so that an entry
  // still holding a record's old value is seen although the entry count agrees.
  std::vector<std::uint32_t> records_in_key_order(const DeclaredShape& declared, std::size_t k,
                                                  std::vector<std::string>& problems) {
    std::vector<std::uint32_t> records;
    const KeyDefinition& key = key_block(declared, k).definition;
    std::vector<std::uint8_t> value;
    std::vector<std::uint8_t> previous;
    op_set(runtime, declared.keys[k]);
    for (op_next(runtime, declared.file); runtime.error_code == 0; op_next(runtime, declared.file)) {
      std::uint32_t record = declared_file(declared).file.current_record;
      build_key_value(runtime, key, buffer(declared), value);
      int order = records.empty() ? 1 : compare_key_values(value, previous);
      if (order < 0 || (order == 0 && record <= records.back())) {
        problems.push_back("key " + std::to_string(k) + ": record " + std::to_string(record) + " out of order");
      }
      records.push_back(record);
      previous = value;
    }
    return records;
  }

  // Declared before builder_, because members are initialised in this order and the builder is
  // given both blocks.
  DeclarationBlock declarations_;
  DataBlock data_;
  DeclarationBuilder builder_{declarations_, data_, true};

 private:
  std::vector<std::pair<VariableRef, FileTemplate>> templates_;
  std::string previous_directory_;
};

}  // namespace qvx::files::testing

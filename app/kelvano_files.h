// The application's two data files, RADIO and REPAIRS, as the main module's global declarations
// describe them: the field and key tables both the application and the data tool read, and the
// builder that appends the declaration records (DK_FILE, its DK_KEYs, the DK_MEMO of REPAIRS, the
// DK_RECORD with its field variables) and their data to the global blocks.
//
// Global block order, per file:
//   declarations: the file name constant, DK_FILE, its five DK_KEY records (REPAIRS: then DK_MEMO),
//                 DK_RECORD, one field variable per field (DK_STRING, DK_PICTURE_STRING over the
//                 shared date picture, DK_DECIMAL); the date DK_PICTURE comes once, before both files
//   data:         (REPAIRS: the 75-byte memo buffer), the record buffer, the control block with the
//                 descriptor template at its end, then the key control blocks
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/calls/declaration_builder.h"
#include "core/runtime/runtime.h"
#include "core/values/variable_ref.h"
#include "files/keys/key_value.h"
#include "files/records/declared_file.h"

namespace kelvano {

// What a field holds, as the data tool reads and writes it.
enum class FieldKind : std::uint8_t {
  kText,     // a blank-padded string
  kDate,     // a string shown through the date picture of format 1 ("mm/dd/yy")
  kDecimal,  // a packed decimal with `digits` integer digits and `places` decimal places
};

struct FieldLayout {
  std::string_view name;  // with the file prefix, "RAD:MAKE"
  FieldKind kind;
  std::uint16_t offset;  // in the record buffer
  std::uint8_t length;   // bytes in the record buffer
  std::uint8_t digits = 0;
  std::uint8_t places = 0;
};

struct KeyLayout {
  std::string_view name;
  std::size_t field;  // 0-based field of its one component
  std::uint8_t flags;
};

struct FileLayout {
  std::string_view file_name;  // "RADIO.DAT"
  std::string_view prefix;     // "RAD"
  std::uint16_t attributes;
  std::uint16_t buffer_length;
  std::uint16_t memo_length;  // 0 without memo
  std::string_view memo_name;
  std::span<const FieldLayout> fields;
  std::span<const KeyLayout> keys;

  // The field named `name` (with or without the prefix, any case), or nullptr.
  const FieldLayout* find_field(std::string_view name) const;
  // The 0-based number of `field` in `fields`. REQUIRES: field points into `fields`.
  std::size_t field_number(const FieldLayout& field) const;
};

extern const FileLayout kRadioFile;
extern const FileLayout kRepairsFile;

// Bytes of the control block in front of its descriptor template, and of a key's control block.
inline constexpr std::size_t kControlBlockFixedSize = 144;
inline constexpr std::size_t kKeyControlBlockSize = 64;

// The VariableRefs of one declared file.
struct FileRefs {
  qvx::VariableRef file = qvx::kNoVariable;
  std::array<qvx::VariableRef, 5> keys{};
  qvx::VariableRef memo = qvx::kNoVariable;
  qvx::VariableRef record = qvx::kNoVariable;
  std::array<qvx::VariableRef, 10> fields{};  // as many as the file has fields, the rest unused
  const FileLayout* layout = nullptr;
};

struct KelvanoFiles {
  qvx::VariableRef date_picture = qvx::kNoVariable;
  FileRefs radio;
  FileRefs repairs;
};

// Appends the declarations of both files to the main module's global blocks.
// REQUIRES: `builder` builds global numbers.
KelvanoFiles declare_kelvano_files(qvx::DeclarationBuilder& builder);

// The declared part of a file's control block: attributes, counts, names and the descriptor
// template (field descriptors, key descriptors with their components, the date picture).
qvx::files::FileTemplate file_template(const FileLayout& layout);

// Hands both files' declared control block parts to the file engine.
// REQUIRES: the blocks `files` was declared in are the runtime's global and current context.
void define_kelvano_files(qvx::Runtime& runtime, const KelvanoFiles& files);

}  // namespace kelvano

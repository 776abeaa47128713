// A runtime with a module's blocks (current and global) built by the declaration builder, and value
// hooks that stand in for the screen engine: a few fields "on the current screen" and a picture
// codec that shows a value as "<value>" and reads it back without the brackets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/calls/declaration_builder.h"
#include "core/errors/fatal_error.h"
#include "core/runtime/runtime.h"
#include "core/values/value_descriptor.h"
#include "core/values/value_hooks.h"
#include "platform/headless.h"
#include "tests/core/scratch_directory.h"

namespace qvx::testing {

// Lets fatal errors raised in a test end at once: the dump goes to a scratch directory and the
// report window's wait is answered with Enter.
inline void quiet_fatal_errors(Runtime& runtime, const ScratchDirectory& directory) {
  runtime.faults.dump_path = directory.file("QUORVEX.DMP");
  runtime.faults.report_pause = false;
  runtime.faults.key_source = [](Runtime&) { return KeyEvent{false, kKeyEnter}; };
}

// `text` cut or padded with blanks to `width`.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string result(text.substr(0, std::min(width, text.size())));
  result.resize(width, ' ');
  return result;
}

class FakeValueHooks : public ValueHooks {
 public:
  struct Field {
    std::size_t width;
    bool on_screen;
    std::string shown;
  };
  // Fields by their record's offset in `block` (records move while a block is being built).
  std::map<std::size_t, Field> fields;
  const DeclarationBlock* block = nullptr;

  Field* find(const ValueDescriptor& field) {
    if (block == nullptr || !block->contains(field.declaration)) return nullptr;
    auto found = fields.find(static_cast<std::size_t>(field.declaration - block->bytes.data()));
    return found == fields.end() ? nullptr : &found->second;
  }

  void describe_screen_field(Runtime&, ValueDescriptor& field) override {
    Field* found = find(field);
    field.length = found == nullptr ? 0 : static_cast<std::uint16_t>(found->width);
    field.column = 5;
    field.row = 3;
    field.colour = 0x1F;
  }
  bool read_screen_field(Runtime&, const ValueDescriptor& field, char* text) override {
    Field* found = find(field);
    if (found == nullptr || !found->on_screen) return false;
    std::string shown = padded(found->shown, field.length);
    std::memcpy(text, shown.data(), shown.size());
    return true;
  }
  void show_screen_field(Runtime&, const ValueDescriptor& field, std::string_view text) override {
    Field* found = find(field);
    if (found == nullptr || !found->on_screen) return;
    found->shown = padded(text, found->width);
  }
  std::size_t picture_format(const std::uint8_t* picture, std::string_view value, char* out) override {
    std::string shown = padded("<" + std::string(value) + ">", picture[1]);
    std::memcpy(out, shown.data(), shown.size());
    return shown.size();
  }
  std::size_t picture_parse(const std::uint8_t*, std::string_view text, char* out) override {
    std::size_t length = 0;
    for (char c : text) {
      if (c != '<' && c != '>' && c != ' ') out[length++] = c;
    }
    return length;
  }
};

// A number picture of `width` positions (all positions literal; the fake codec ignores them).
inline std::vector<std::uint8_t> number_picture(std::uint8_t width) {
  std::vector<std::uint8_t> compiled(24 + 2 * std::size_t{width}, 0);
  compiled[0] = width;
  compiled[1] = 0x10;
  return compiled;
}

// A string picture of `width` positions.
inline std::vector<std::uint8_t> string_picture(std::uint8_t width) {
  std::vector<std::uint8_t> compiled(24, 0);
  compiled[0] = width;
  compiled[1] = 0x15;
  return compiled;
}

class ValueTest : public ::testing::Test {
 protected:
  ValueTest() {
    auto owned = std::make_unique<FakeValueHooks>();
    hooks = owned.get();
    hooks->block = &local_declarations;
    runtime.value_hooks = std::move(owned);
    runtime.contexts.current = {&local_declarations, &local_data};
    runtime.contexts.global = {&global_declarations, &global_data};
    quiet_fatal_errors(runtime, scratch);
  }

  // A screen item of `kind` (DK_SCREEN_TEXT, or DK_SCREEN_PICTURE with a picture) registered with
  // the fake screen.
  VariableRef screen_field(std::uint8_t kind, std::size_t width, bool on_screen, std::string shown,
                           VariableRef picture = kNoVariable) {
    std::vector<std::uint8_t> body(kind == DK_SCREEN_PICTURE ? 10 : 9, 0);
    if (kind == DK_SCREEN_PICTURE) {
      body[8] = static_cast<std::uint8_t>(picture);
      body[9] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(picture) >> 8);
    }
    VariableRef ref = local.append_record(kind, body);
    hooks->fields[record_offset(ref)] = {width, on_screen, padded(shown, width)};
    return ref;
  }

  // The text shown in a fake screen field.
  std::string shown(VariableRef field) { return hooks->fields[record_offset(field)].shown; }

  // The characters of a string variable of the local block.
  std::string text_of(VariableRef ref) {
    ValueDescriptor d = describe_variable(runtime, ref, Access::kRead);
    return std::string(d.text());
  }

  // Runs `body` and returns the code of the fatal error it raised (0 when none).
  template <class F>
  int fatal_code(F&& body) {
    try {
      body();
    } catch (const FatalError& error) {
      return error.code();
    }
    return 0;
  }

  ScratchDirectory scratch;
  platform::HeadlessHost host;
  Runtime runtime{host.platform()};
  FakeValueHooks* hooks;
  DeclarationBlock local_declarations, global_declarations;
  DataBlock local_data, global_data;
  DeclarationBuilder local{local_declarations, local_data, false};
  DeclarationBuilder global{global_declarations, global_data, true};
};

}  // namespace qvx::testing

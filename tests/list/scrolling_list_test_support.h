// A list over a test file on the headless platform: the file CITIES (NAME and CITY, ten characters
// each, one key by NAME) in the global blocks with the request code, a program directory with the
// list procedure and a form procedure, and the list procedure's blocks with its variables, memory
// table and screen (five rows from row 5; the locator on row 2). The form does what the test says
// and records the request it was called with. Every screen a key read waits on is kept.
#pragma once

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/calls/operations_call.h"
#include "core/calls/program_directory.h"
#include "core/values/little_endian.h"
#include "files/engine/file_engine.h"
#include "files/opening/create_file.h"
#include "files/records/declared_file.h"
#include "files/records/descriptor_area.h"
#include "files/records/file_declaration.h"
#include "files/records/record_statements.h"
#include "list/scrolling_list.h"
#include "list/update_request.h"
#include "platform/headless.h"
#include "table/table_builder.h"
#include "tests/core/scratch_directory.h"
#include "tests/entry/accept_test_support.h"

namespace qvx::testing {

class ListTest : public FormTest {
 protected:
  static constexpr int kPageRows = 5;

  // With `dated`, NAME holds a date through the picture "mm/dd/yy" and the locator reads dates;
  // without `back_field` the point field names no back field (Esc searches backwards).
  explicit ListTest(bool dated = false, bool back_field = true) : dated_(dated), back_field_(back_field) {
    declarations.bytes.reserve(1 << 16);
    data.bytes.reserve(1 << 16);
    global_declarations.bytes.reserve(1 << 16);
    global_data.bytes.reserve(1 << 16);
    char* here = getcwd(nullptr, 0);
    previous_directory_ = here;
    std::free(here);
    EXPECT_EQ(chdir(scratch.path().c_str()), 0);
    declare_program();
    declare_file();
    declare_list();
    files::op_create(runtime, list.file);
    EXPECT_EQ(runtime.error_code, 0);
    // A read that finds the script empty is where the user stops typing: the screen is kept and
    // the next burst of keys comes.
    keys.before_read = [this] {
      if (keys.pending() != 0) return;
      screens.push_back(platform::screen_dump(screen));
      int bar = 0;
      for (int row = 1; row <= kPageRows; ++row) {
        if (screen.at(4 + row - 1, 2).attribute == 0x70) bar = row;
      }
      bars.push_back(bar);
      if (on_wait) on_wait(screens.size());
      if (bursts_.empty()) return;
      play(keys, bursts_.front());
      bursts_.pop_front();
    };
  }
  ~ListTest() override {
    files::file_engine(runtime).registry.close_all();
    EXPECT_EQ(chdir(previous_directory_.c_str()), 0);
  }

  // Adds a record to the file.
  void add(std::string_view name, std::string_view city = "") {
    set_text(name_field, name);
    set_text(city_field, city);
    files::op_add(runtime, list.file);
    ASSERT_EQ(runtime.error_code, 0);
  }
  void set_text(VariableRef ref, std::string_view text) {
    ValueDescriptor destination = describe_variable(runtime, ref, Access::kWrite);
    ValueDescriptor source = string_temp(text);
    convert_value(runtime, source, destination);
  }
  std::string trimmed_text(VariableRef ref) { return trimmed(text_of(ref)); }

  // Runs the list procedure (called as a procedure is) with `request` in the request code.
  void run(std::int16_t request = screen::REQ_DONE) {
    screen::set_update_request(runtime, update_request, request);
    op_call(runtime, {}, list_entry, CALL_PROCEDURE);
  }
  std::int16_t request() { return screen::update_request(runtime, update_request); }

  // The keys, burst by burst: each burst is typed at once when the list waits for a key.
  void script(std::vector<std::vector<Step>> bursts) { bursts_.assign(bursts.begin(), bursts.end()); }
  // The screens shown while a key was waited for, and the row of the list area the bar stood on
  // (0: none) at each.
  const std::vector<std::string>& waits() const { return screens; }
  const std::vector<int>& bar_rows() const { return bars; }

  static std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The list area's rows as "name/city" ("" for a blank row), as the screen waiting for the
  // `wait`-th key (from 0; -1 the last) showed them.
  std::vector<std::string> rows_at(int wait = -1) {
    const std::vector<std::string> shown = waits();
    const std::size_t at = wait < 0 ? shown.size() - 1 : static_cast<std::size_t>(wait);
    std::vector<std::string> rows;
    std::istringstream lines(shown.at(at));
    std::string line;
    std::getline(lines, line);  // the cursor line
    for (int row = 1; row <= 25 && std::getline(lines, line); ++row) {
      if (row < 5 || row >= 5 + kPageRows) continue;
      // After "NN|": the name at column 4 and the city at column 16, ten cells each.
      const std::string name = trimmed(line.substr(3 + 3, 10));
      const std::string city = trimmed(line.substr(3 + 15, 10));
      const std::string cells = name.empty() && city.empty() ? "" : name + "/" + city;
      rows.push_back(cells);
    }
    return rows;
  }
  // The list area's rows as the screen shows them now.
  std::vector<std::string> rows_now() {
    screens.push_back(platform::screen_dump(screen));
    bars.push_back(0);
    return rows_at(static_cast<int>(screens.size()) - 1);
  }
  // Compares the screen waiting for the `wait`-th key with tests/screen/golden/<name>.txt
  // (KELVANO_UPDATE_GOLDEN=1 rewrites the file instead).
  void expect_golden(const std::string& name, int wait = -1) {
    const std::vector<std::string> shown = waits();
    ASSERT_FALSE(shown.empty());
    const std::string& dump = shown.at(wait < 0 ? shown.size() - 1 : static_cast<std::size_t>(wait));
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".txt");
    if (std::getenv("KELVANO_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << dump;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden screen " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), dump) << "golden screen " << name;
  }

  ScratchDirectory scratch;
  DeclarationBuilder global_build{global_declarations, global_data, true};
  VariableRef list_entry = kNoVariable;
  VariableRef form_entry = kNoVariable;
  VariableRef update_request = kNoVariable;
  VariableRef name_field = kNoVariable;
  VariableRef city_field = kNoVariable;
  VariableRef date_picture = kNoVariable;
  screen::ListDescription list;
  VariableRef bar_group = kNoVariable;
  // What the form does when called (empty: nothing, the request stays), and the requests it saw
  // with the NAME in the record buffer at the call.
  std::function<void(Runtime&)> form_action;
  std::vector<std::pair<std::int16_t, std::string>> form_calls;
  std::vector<std::string> screens;
  std::vector<int> bars;
  // Runs at every wait for a key with the number of waits so far (the current one included).
  std::function<void(std::size_t)> on_wait;

 private:
  void declare_program() {
    ProgramDirectoryBuilder directory(global_build, 3);
    directory.add_module_file("KELVAN01.PRO", 2);
    list_entry = directory.add_procedure("LIST", 0);
    form_entry = directory.add_procedure("FORM", 1);
    directory.set_main_procedure(list_entry);
    runtime.calls.modules = {&list_module_, &form_module_};
    update_request = global_build.short_variable();
    append_procedure_header(form_build_, form_entry, 0);
    form_module_.entry = [this](Runtime& rt) {
      form_calls.emplace_back(request(), trimmed_text(name_field));
      if (form_action) form_action(rt);
      op_return(rt, 0, -1);
    };
    list_module_.entry = [this](Runtime& rt) {
      screen::run_list(rt, list);
      op_return(rt, 0, -1);
    };
  }

  void declare_file() {
    if (dated_) date_picture = global_build.picture(qvx::date_picture(1));
    const VariableRef buffer = global_build.group(20);
    const std::uint32_t offset = global_build.data_offset_of(buffer);
    if (dated_) {
      name_field = global_build.picture_string_variable(date_picture, offset);
    } else {
      name_field = global_build.string_variable(10, offset);
    }
    city_field = global_build.string_variable(10, offset + 10);
    write_u16(global_build.record(buffer) + 6, 2);  // the record's two fields, for CLEAR
    list.file = files::declare_file(global_build, buffer, global_build.string_constant("CITIES.DAT"), kNoVariable, 64);
    files::FileTemplate t;
    t.attributes = 0x00A0;
    t.fields = 2;
    t.pictures = 1;
    t.keys = 1;
    std::memcpy(t.record_name.data(), "RECORD      ", 12);
    std::memset(t.memo_name.data(), ' ', 12);
    std::memcpy(t.file_prefix.data(), "CIT", 3);
    std::memset(t.record_prefix.data(), ' ', 3);
    files::append_field_descriptor(t.descriptor_template, {files::FieldType::kString, "CIT:NAME", 0, 10, 0, 0, 0});
    files::append_field_descriptor(t.descriptor_template, {files::FieldType::kString, "CIT:CITY", 10, 10, 0, 0, 0});
    files::KeyDescriptor key;
    key.name = "CIT:BY_NAME";
    key.flags = 0x70;
    key.length = 10;
    key.components.push_back({files::FieldType::kString, 1, 0, 10});
    files::append_key_descriptor(t.descriptor_template, key);
    list.key = files::declare_key(global_build, list.file, false, 10, std::span(&name_field, 1), 32);
    files::append_picture_entry(t.descriptor_template, "D1");
    list.key_field = name_field;
    template_ = t;
    files::define_file(runtime, list.file, template_);
  }

  void declare_list() {
    append_procedure_header(build, list_entry, 0);
    list.variables = screen::declare_list_variables(build);
    const screen::TableField fields[] = {screen::table_string(10), screen::table_string(10), screen::table_long()};
    const screen::DeclaredTable table = screen::declare_table(build, fields);
    list.table = table.table;
    list.key_column = table.fields[0];
    list.entry_pointer = table.fields[2];
    const VariableRef back = back_field_ ? build.short_constant(static_cast<std::int16_t>(0xBFFF)) : kNoVariable;
    begin();
    form.text(item(2, 3), "LOCATE:");
    list.locator = form.screen_variable(item(2, 11), 10);
    entry(2, 25, kNoVariable, kNoVariable);
    entry(2, 26, kNoVariable, kNoVariable);
    screen::RepeatSpec group;
    group.rows = kPageRows;
    group.index_variable = list.variables.bar_index;
    group.first_field = 3;
    group.last_field = 3;
    group.item_count = 3;
    bar_group = form.repeat(item(5, 3), group);
    screen::ItemSpec bar = item(5, 3, 0, bar_group);
    bar.flags = screen::kItemColourUnder | screen::kItemSelectReverse;
    form.point_field(bar, field(kNoVariable, list.variables.bar_index, back), 1, 26);
    const VariableRef name_column = form.screen_variable(item(5, 4, 0, bar_group), 10);
    const VariableRef city_column = form.screen_variable(item(5, 16, 0, bar_group), 10);
    list.screen = screen_ref;
    list.locator_length = dated_ ? 8 : 10;
    list.locator_picture = dated_ ? date_picture : kNoVariable;
    list.page_rows = kPageRows;
    list.update_request = update_request;
    list.form = form_entry;
    list.columns = {{name_field, table.fields[0], name_column}, {city_field, table.fields[1], city_column}};
  }

  DeclarationBlock form_declarations_;
  DataBlock form_data_;
  DeclarationBuilder form_build_{form_declarations_, form_data_, false};
  ModuleDescriptor list_module_{&declarations, &data, {}};
  ModuleDescriptor form_module_{&form_declarations_, &form_data_, {}};
  files::FileTemplate template_;
  std::deque<std::vector<Step>> bursts_;
  std::string previous_directory_;
  bool dated_ = false;
  bool back_field_ = true;
};

}  // namespace qvx::testing

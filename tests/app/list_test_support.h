// Whole-program runs of the lists: radios and repairs written into the directory before the start
// (through the data tool's session), the program started straight into one list (a stand-in in the
// title's place calls it with a request code), stand-ins for the forms and reports that record
// each call with the record buffer as it was and then do what the test says, and the files read
// back and checked after the run as the data tool's check checks them.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lists/list_procedure.h"
#include "core/values/conversion.h"
#include "files/records/record_statements.h"
#include "table/clear.h"
#include "tests/app/program_harness.h"
#include "tools/kelvano_db_check.h"
#include "tools/kelvano_db_records.h"
#include "tools/kelvano_db_session.h"

namespace kelvano::testing {

using db::DataFile;
// A record as column name (without the file prefix) and value text, as the data tool names them.
using Record = std::map<std::string, std::string>;

class ListProgramTest : public ProgramTest {
 protected:
  // A call of a stand-in: the request code and the record buffer of the file it works on.
  struct Call {
    Proc procedure;
    int request;
    Record record;
  };

  ~ListProgramTest() override { session_.reset(); }

  // Writes a record before the program starts: `values` shaped as the forms shape what is typed,
  // `raw` stored as the text converts into the field (lower case, an amount too large for the form).
  void add(DataFile file, const Record& values, const Record& raw = {}) {
    db::DataSession& s = session();
    db::clear_record(s, file);
    for (const auto& [name, value] : values) {
      const std::optional<std::string> why = db::apply_value(s, file, name, value);
      ASSERT_FALSE(why) << *why;
    }
    for (const auto& [name, value] : raw) {
      const FileRefs& refs = s.refs(file);
      qvx::ValueDescriptor to = qvx::describe_variable(s.runtime(), field_named(refs, name), qvx::Access::kWrite);
      qvx::ValueDescriptor from = qvx::string_temp(value);
      qvx::convert_value(s.runtime(), from, to);
    }
    qvx::files::op_add(s.runtime(), s.refs(file).file);
    ASSERT_EQ(s.runtime().error_code, 0);
  }
  void add_radio(const std::string& make, const std::string& serial, const std::string& dept = "",
                 Record more = {}) {
    more["MAKE"] = make;
    more["SER_NUM"] = serial;
    more["DEPT_NUM"] = dept;
    add(DataFile::kRadio, more);
  }
  void add_repair(const std::string& date, const std::string& invoice, const std::string& serial,
                  const std::string& dept, Record more = {}) {
    more["DATE"] = date;
    more["INVOICE"] = invoice;
    more["SER_NUM"] = serial;
    more["DEPT_NUM"] = dept;
    add(DataFile::kRepairs, more);
  }

  // Runs the program with `list` in the title's place, called with `request` in update_request
  // after `before` ran; answers the exit code.
  int run_list(Proc list, int request = REQ_CHANGE, std::function<void(Kit&)> before = {}) {
    program.stand_in(Proc::TITLE, [list, request, before](Kit& kit) {
      if (before) before(kit);
      kit.set_request(request);
      kit.call(list);
    });
    return run_program();
  }
  // Runs the program (the records written before are on disk then); answers the exit code.
  int run_program() {
    session_.reset();
    return run();
  }

  // `procedure` replaced by a stand-in that records its call (with the record of `file`) and then
  // runs `action` (nothing: it returns with the request unchanged).
  void stand_in(Proc procedure, DataFile file, std::function<void(Kit&)> action = {}) {
    program.stand_in(procedure, [this, procedure, file, action](Kit& kit) {
      calls.push_back({procedure, kit.request(), record_of(kit, file)});
      if (action) action(kit);
    });
  }

  // Keeps the screen as it is now as snapshot `name` (inside a stand-in, which waits for no key).
  void keep_screen(const std::string& name) { keys.snapshots[name] = screen; }

  // The record buffer of `file` as text, trailing blanks off (inside a procedure).
  Record record_of(Kit& kit, DataFile file) {
    const FileRefs& refs = file == DataFile::kRadio ? kit.globals.files.radio : kit.globals.files.repairs;
    Record record;
    for (std::size_t i = 0; i < refs.layout->fields.size(); ++i) {
      std::string text = kit.text_of(refs.fields[i]);
      text.erase(text.find_last_not_of(' ') + 1);
      record[db::column_name(refs.layout->fields[i])] = text;
    }
    return record;
  }
  // Inside a procedure: sets fields of the record buffer of `file`.
  static void set_fields(Kit& kit, DataFile file, const Record& values) {
    const FileRefs& refs = file == DataFile::kRadio ? kit.globals.files.radio : kit.globals.files.repairs;
    for (const auto& [name, value] : values) kit.assign(field_named(refs, name), value);
  }
  // Form actions: the record buffer (with `values` set) added, written back or deleted, and the
  // request code 0, as a form reports what it did.
  static std::function<void(Kit&)> adds(DataFile file, Record values) {
    return [file, values](Kit& kit) { write(kit, file, values, qvx::files::op_add); };
  }
  static std::function<void(Kit&)> changes(DataFile file, Record values) {
    return [file, values](Kit& kit) { write(kit, file, values, qvx::files::op_put); };
  }
  static std::function<void(Kit&)> deletes(DataFile file) {
    return [file](Kit& kit) { write(kit, file, {}, qvx::files::op_delete); };
  }

  // After the run: the records of `file` in record order (a repair's problem text as its memo
  // column), and the faults the data tool's check finds.
  std::vector<Record> records(DataFile file) {
    db::DataSession& s = session();
    std::vector<Record> found;
    db::for_each_record(s, file, [&](std::uint32_t) {
      Record record;
      for (const FieldLayout& field : db::layout_of(file).fields) {
        const std::string name = db::column_name(field);
        record[name] = db::column_text(s, file, name);
      }
      if (db::layout_of(file).memo_length != 0) {
        record[std::string(db::kMemoColumn)] = db::column_text(s, file, db::kMemoColumn);
      }
      found.push_back(record);
    });
    return found;
  }
  // (kelvano-db check: a session of its own, with no file open, reading the files directly)
  std::vector<std::string> faults() {
    session_.reset();
    db::DataSession check(directory.path());
    std::ostringstream unshown;
    db::ProgressLine progress(unshown, false);
    std::vector<std::string> found = db::check_file_set(check, DataFile::kRadio, progress);
    for (const std::string& fault : db::check_file_set(check, DataFile::kRepairs, progress)) found.push_back(fault);
    return found;
  }

  // `width` characters of a snapshot's row from `column` (1-based), as the PC code page holds them.
  std::string cells(const std::string& name, int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width; ++c) text.push_back(static_cast<char>(snapshot(name).at(row - 1, c - 1).character));
    return text;
  }
  // The attribute of one cell of a snapshot.
  int attribute(const std::string& name, int row, int column) { return snapshot(name).at(row - 1, column - 1).attribute; }
  // The `count` rows of a list from `row`, each `width` characters from `column`, trailing blanks off.
  std::vector<std::string> rows(const std::string& name, int row, int column, int width, int count) {
    std::vector<std::string> shown;
    for (int r = row; r < row + count; ++r) {
      std::string text = cells(name, r, column, width);
      text.erase(text.find_last_not_of(' ') + 1);
      shown.push_back(text);
    }
    return shown;
  }
  // The row (1-based, from `row`) the bar stands on: the one whose first cell has `bar_colour`; 0
  // for none.
  int bar_row(const std::string& name, int row, int column, int count, int bar_colour) {
    for (int r = 0; r < count; ++r) {
      if (attribute(name, row + r, column) == bar_colour) return r + 1;
    }
    return 0;
  }

  std::vector<Call> calls;

 private:
  // The field variable of a column name ("MAKE").
  static VariableRef field_named(const FileRefs& refs, const std::string& name) {
    return refs.fields[refs.layout->field_number(*refs.layout->find_field(name))];
  }
  db::DataSession& session() {
    if (!session_) {
      session_ = std::make_unique<db::DataSession>(directory.path());
      std::string message;
      EXPECT_EQ(session_->open(DataFile::kRadio, true, message), 0) << message;
      EXPECT_EQ(session_->open(DataFile::kRepairs, true, message), 0) << message;
    }
    return *session_;
  }
  static void write(Kit& kit, DataFile file, const Record& values, void (*statement)(qvx::Runtime&, VariableRef)) {
    set_fields(kit, file, values);
    const FileRefs& refs = file == DataFile::kRadio ? kit.globals.files.radio : kit.globals.files.repairs;
    statement(kit.runtime, refs.file);
    EXPECT_EQ(kit.error_code(), 0);
    kit.set_request(REQ_DONE);
  }

  std::unique_ptr<db::DataSession> session_;
};

}  // namespace kelvano::testing

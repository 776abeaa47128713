// Runs of the forms and selection windows inside the whole program: the title screen's procedure
// is replaced by steps that lay a list-like page on the screen (so that a window opens where it
// opens over a list row), set update_request and the record buffer, and call the procedure under
// test. The data files are filled beforehand and checked afterwards with the data tool.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/forms/form_statements.h"
#include "files/records/record_statements.h"
#include "table/clear.h"
#include "tests/app/program_harness.h"
#include "tools/kelvano_db.h"

namespace kelvano::testing {

inline constexpr int kAnyRequest = -1;

// GET(file, record number): record `record` of `file` into its buffer (an error when there is none).
inline void get_record(Kit& kit, VariableRef file, long record) {
  qvx::files::op_get(kit.runtime, file, kit.number(record));
}

class FormTest : public ProgramTest {
 protected:
  // Adds the CSV rows (a header row naming the fields first) to "radio" or "repairs".
  void import(const std::string& file, const std::string& csv) {
    const ToolRun run = db({"import", file, "-"}, csv);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
  }

  // The live records of "radio" or "repairs" as the data tool exports them (a header row first).
  std::vector<std::string> exported(const std::string& file) {
    const ToolRun run = db({"export", file});
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::string> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

  // kelvano-db check finds no fault in the files.
  void expect_files_sound() {
    const ToolRun run = db({"check"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
  }

  // In place of the title screen: the list page, then `steps`; the program ends when they return.
  void instead_of_title(std::function<void(Kit&)> steps) {
    program.stand_in(Proc::TITLE, [steps = std::move(steps)](Kit& kit) {
      lay_list_page(kit);
      steps(kit);
    });
  }

  // Calls `proc` with `request` on record `record` of `file` (0: a cleared buffer, as a list adds);
  // `request_after` and `keycode_after` take what the procedure left.
  // `prepare` runs first, on the open files.
  void call_on_record(Proc proc, int request, VariableRef file, long record, std::function<void(Kit&)> prepare = {}) {
    instead_of_title([=, this](Kit& kit) {
      if (prepare) prepare(kit);
      qvx::screen::op_clear(kit.runtime, file);
      get_record(kit, file, record);
      kit.set_request(request);
      kit.call(proc);
      request_after = kit.request();
      keycode_after = kit.keycode();
    });
  }

  // What a run of beeps since the script's start has sounded, at the point the script reaches.
  ProgramKeys& count_beeps(int& into) {
    return keys.then([this, &into] { into = display.beeps; });
  }

  int request_after = kAnyRequest;
  int keycode_after = -1;

 private:
  // A page like a list's: white on blue lines of text, the last area left on the list's first
  // row (row 7, columns 2-78), where a form called from the list opens next to.
  static void lay_list_page(Kit& kit) {
    kit.color(7, 1);
    kit.blank();
    for (int row = 7; row <= 21; ++row) {
      kit.show(row, 2, "  radio " + std::to_string(row - 6) + " of the list, the row a form is called from");
    }
    kit.show(7, 2, std::string(77, ' ').replace(2, 20, "the highlighted row "));
    kit.color_off();
  }
};

}  // namespace kelvano::testing

// The report procedure frame, written once: every report of the program is this procedure with its
// own sections and body. In order:
//
//   1. end_reached := 0; (the date reports: ST_SP first, and no report when it was left);
//      saved_pointer := POINTER(file); CLEAR(file, lowest); the running totals := 0
//   2. the printer check: the printer is asked whether it takes jobs (nothing is sent to it); one
//      that does not brings up the critical-error window before anything is printed
//   3. SET(key) and the first record read
//   4. OPEN of the report (the first page header)
//   5. the report's body; after every PRINT the abort check
//   6. the totals, PRINT of the total section, the abort check, CLOSE, GET(file, saved_pointer)
//
// The abort check: while a key waits, it is read (ASK); Ctrl-Esc closes the report (its page footer
// is printed), puts the file's record back and ends the procedure; other keys are thrown away. The
// key code the report started with is put back after every check, so that keys typed while
// printing do not steer the menu the report returns to.
#pragma once

#include <cstdint>

#include "app/program/kit.h"
#include "app/program/procedure.h"
#include "core/calls/declaration_builder.h"

namespace kelvano {

// What a report procedure prints from: its file, the key it reads in, and the page length of its
// printer-check report (59 in the radio reports, 60 in the others).
struct ReportSource {
  const FileRefs* file = nullptr;
  VariableRef key = kNoVariable;
  std::uint8_t check_page_length = 60;
  // The date reports ask for their dates with ST_SP before anything else.
  bool asks_dates = false;
};

class ReportProcedure : public Procedure {
 public:
  void run(Kit& kit) final;

 protected:
  // Declares the printer-check report and the frame's variables; a report's declare() calls it
  // first, then declares its own report with the report_line and report_page globals.
  void declare_frame(qvx::DeclarationBuilder& own, const ReportSource& source);
  // Names the report proper and its total section.
  void set_report(VariableRef report, VariableRef total_section);

  // The running totals := 0 (step 1).
  virtual void clear_totals(Kit& kit) = 0;
  // Reads the next record of the report into the file's buffer, or sets end_reached.
  virtual void read_record(Kit& kit) = 0;
  // After the first record was read, before OPEN prints the first page header.
  virtual void before_open(Kit&) {}
  // The body; false when the abort check ended the report.
  virtual bool body(Kit& kit) = 0;
  // Sets what the total section shows from the totals.
  virtual void before_totals(Kit&) {}

  // PRINT(section), then the abort check: false when it ended the report.
  bool print(Kit& kit, VariableRef section);

  // The frame's variables and the statements on the report's file.
  bool end_reached(Kit& kit);
  void set_end_reached(Kit& kit);
  // last_pointer := POINTER(file), and GET(file, last_pointer).
  void remember_last(Kit& kit);
  void get_last(Kit& kit);
  bool at_end_of_file(Kit& kit);
  void next(Kit& kit);
  void skip_back(Kit& kit);
  // variable := variable + amount, exactly (decimal arithmetic, no picture in between).
  static void add_to(Kit& kit, VariableRef variable, VariableRef amount);

  const ReportSource& source() const { return source_; }

 private:
  // The abort check; false when Ctrl-Esc ended the report.
  bool abort_check(Kit& kit);
  // CLOSE of the report and GET(file, saved_pointer).
  void finish(Kit& kit);
  // ST_SP, the caller's request code put back when it was left without its dates: true when the
  // dates were taken.
  bool ask_dates(Kit& kit);

  ReportSource source_;
  VariableRef check_report_ = kNoVariable;
  VariableRef report_ = kNoVariable;
  VariableRef total_section_ = kNoVariable;
  VariableRef end_reached_ = kNoVariable;
  VariableRef saved_pointer_ = kNoVariable;
  VariableRef last_pointer_ = kNoVariable;
  int started_keycode_ = 0;
};

}  // namespace kelvano

/*
 * Runs the fixed sequence of a report and leaves the varying steps to the virtual methods of the
 * derived class. Control goes from run() into the body, which prints through print(); each print
 * is followed by a look at the keyboard that can end the report early. The report and its sections
 * have to be declared and named before run() uses them. Either way out after the opening passes
 * through finish() once, which closes the report and returns the file to the record it stood on.
 */
#include "app/reports/report_procedure.h"

#include "core/operations/clear.h"
#include "core/operations/operations_arithmetic.h"
#include "entry/key_statements.h"
#include "files/records/record_statements.h"
#include "report/report_builder.h"
#include "report/report_statements.h"
#include "screen/screen_engine.h"
#include "table/clear.h"

namespace kelvano {
namespace {

// The section of the printer-check report: one carriage return.
constexpr std::string_view kCheckSection = "\r";

}  // namespace

void ReportProcedure::declare_frame(qvx::DeclarationBuilder& own, const ReportSource& source) {
  source_ = source;
  end_reached_ = own.short_variable();
  saved_pointer_ = own.long_variable();
  last_pointer_ = own.long_variable();
  started_keycode_ = own.long_variable();
  qvx::report::ReportBuilder reports(own);
  check_report_ = reports.report({kNoVariable, kNoVariable, kNoVariable, source.check_page_length});
  reports.section(check_report_, kCheckSection);
}

void ReportProcedure::set_report(VariableRef report, VariableRef total_section) {
  report_ = report;
  total_section_ = total_section;
}

void ReportProcedure::run(Kit& kit) {
  kit.assign(end_reached_, kit.number(0));
  // Leaving here needs no finish(): no report is open yet and the file's record has not been
  // touched.
  if (source_.asks_dates && !ask_dates(kit)) return;
  kit.assign(started_keycode_, kit.number(kit.keycode()));
  kit.assign(saved_pointer_, kit.number(qvx::files::fn_pointer(kit.runtime, source_.file->file)));
  // The pointer was already taken from the return value; this pop removes the copy left on the
  // stack.
  kit.runtime.stacks.pop_long();
  qvx::screen::op_clear(kit.runtime, source_.file->file, kit.number(qvx::CLEAR_LOWEST));
  clear_totals(kit);

  qvx::report::report_check_printer(kit.runtime, check_report_);

  qvx::files::op_set(kit.runtime, source_.key);
  read_record(kit);
  before_open(kit);
  qvx::report::report_open(kit.runtime, report_);

  // False means that abort_check() has already called finish(), so a plain return keeps the report
  // from being closed twice.
  if (!body(kit)) return;
  before_totals(kit);
  if (!print(kit, total_section_)) return;
  finish(kit);
}

bool ReportProcedure::ask_dates(Kit& kit) {
  // ST_SP sets the request code to 0 only when its dates were taken, and 0 it stays: the title
  // ends the program at the next return to it. A window left without its dates leaves the
  // caller's code as it was.
  const int caller_request = kit.request();
  // Set beforehand so that a REQ_DONE left by the caller cannot pass for dates that were taken.
  kit.set_request(REQ_ADD);
  kit.call(Proc::ST_SP);
  if (kit.request() == REQ_DONE) return true;
  kit.set_request(caller_request);
  return false;
}

bool ReportProcedure::print(Kit& kit, VariableRef section) {
  qvx::report::report_print(kit.runtime, section);
  return abort_check(kit);
}

bool ReportProcedure::abort_check(Kit& kit) {
  qvx::Runtime& runtime = kit.runtime;
  bool aborted = false;
  while (!aborted && qvx::screen::fn_keyboard(runtime) != 0) {
    runtime.stacks.pop_long();
    qvx::screen::op_ask(runtime);
    aborted = qvx::screen::screen_engine(runtime).keycode == keys::kCtrlEsc;
  }
  // The last keyboard test, which found no key, left its result on the stack. After an abort the
  // loop ends without another test, so there is nothing to pop.
  if (!aborted) runtime.stacks.pop_long();
  qvx::screen::screen_engine(runtime).keycode = static_cast<std::uint16_t>(kit.number_of(started_keycode_));
  if (aborted) finish(kit);
  return !aborted;
}

void ReportProcedure::finish(Kit& kit) {
  qvx::report::report_close(kit.runtime, report_);
  qvx::files::op_get(kit.runtime, source_.file->file, saved_pointer_);
}

bool ReportProcedure::end_reached(Kit& kit) { return kit.number_of(end_reached_) != 0; }

void ReportProcedure::set_end_reached(Kit& kit) { kit.assign(end_reached_, kit.number(1)); }

// Kept apart from saved_pointer_, so a body can come back to a record with get_last() without
// losing the one finish() has to restore.
void ReportProcedure::remember_last(Kit& kit) {
  kit.assign(last_pointer_, kit.number(qvx::files::fn_pointer(kit.runtime, source_.file->file)));
  kit.runtime.stacks.pop_long();
}

void ReportProcedure::get_last(Kit& kit) { qvx::files::op_get(kit.runtime, source_.file->file, last_pointer_); }

bool ReportProcedure::at_end_of_file(Kit& kit) {
  const bool at_end = qvx::files::fn_eof(kit.runtime, source_.file->file) != 0;
  kit.runtime.stacks.pop_long();
  return at_end;
}

void ReportProcedure::next(Kit& kit) { qvx::files::op_next(kit.runtime, source_.file->file); }

void ReportProcedure::skip_back(Kit& kit) { qvx::files::op_skip(kit.runtime, source_.file->file, kit.number(-1)); }

// The statement takes the amount first and the variable it changes second, the reverse of this
// method's parameters.
void ReportProcedure::add_to(Kit& kit, VariableRef variable, VariableRef amount) {
  qvx::op_add(kit.runtime, amount, variable);
}

}  // namespace kelvano

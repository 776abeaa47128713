// The main module's global blocks: what every procedure can name. In the order the runtime reads
// them: the program directory (DK_PROGRAM, the directory count, each module file followed by its
// procedures), the two data files' declarations, the globals the procedures share, and last the
// procedure kit's scratch variables.
#pragma once

#include <array>

#include "app/kelvano_files.h"
#include "app/program/procedure_names.h"
#include "core/calls/declaration_builder.h"
#include "core/values/variable_ref.h"

namespace kelvano {

// The fields and keys of the two files by their names: indices into FileRefs::fields and
// FileRefs::keys (globals.files.radio.fields[RAD_SER_NUM], globals.files.repairs.keys[REP_DATE_KEY]).
enum RadioField : std::size_t {
  RAD_MAKE, RAD_MODEL, RAD_SER_NUM, RAD_PURCHASE, RAD_DEPT_NUM, RAD_PRICE, RAD_CHAN, RAD_ASSIGNED, RAD_STATUS,
  RAD_SER_BY,
};
enum RadioKey : std::size_t { RAD_BY_MAKE, RAD_BY_SER_NUM, RAD_BY_DEPT_NUM, RAD_BY_ASSIGNED, RAD_BY_SER_BY };
enum RepairsField : std::size_t {
  REP_DATE, REP_INVOICE, REP_SER_BY, REP_SER_NUM, REP_DEPT_NUM, REP_COST, REP_WARANTY, REP_PAID, REP_CHECK_NUM,
};
enum RepairsKey : std::size_t { REP_DATE_KEY, REP_INVOICE_KEY, REP_SER_NUM_KEY, REP_DEPT_NUM_KEY, REP_CHECK_KEY };

// The number of scratch long variables the kit hands out in turn for number literals.
inline constexpr std::size_t kScratchNumbers = 16;

struct KelvanoGlobals {
  // The directory record of each procedure, in directory order: what op_call names.
  std::array<qvx::VariableRef, kProcedureCount> directory{};
  KelvanoFiles files;

  // The request code of lists, look-ups and forms (a short: list/update_request.h).
  qvx::VariableRef update_request = qvx::kNoVariable;
  // The message line of the forms (string of 30).
  qvx::VariableRef form_message = qvx::kNoVariable;
  // The radio whose history is shown (strings of 10 and 20).
  qvx::VariableRef selected_dept_num = qvx::kNoVariable;
  qvx::VariableRef selected_ser_num = qvx::kNoVariable;
  // The record number of that radio as it was picked (a long; 0: none picked). The department
  // number key allows duplicates, so the history reads the radio back by this number.
  qvx::VariableRef selected_radio = qvx::kNoVariable;
  // The reports' page and line counters (shorts).
  qvx::VariableRef report_page = qvx::kNoVariable;
  qvx::VariableRef report_line = qvx::kNoVariable;
  // The date window of a report, in the date picture's text form (strings of 8).
  qvx::VariableRef start_date = qvx::kNoVariable;
  qvx::VariableRef stop_date = qvx::kNoVariable;
  // The warranty deductions of a maintenance report (decimal of 11 integer digits and 2 places).
  qvx::VariableRef warranty_total = qvx::kNoVariable;

  // Scratch longs for the kit's number literals.
  std::array<qvx::VariableRef, kScratchNumbers> scratch_numbers{};

  qvx::VariableRef entry(Proc proc) const { return directory[proc_index(proc)]; }
};

// Appends the whole of the global blocks to empty ones. REQUIRES: `global` builds global numbers.
KelvanoGlobals declare_globals(qvx::DeclarationBuilder& global);

}  // namespace kelvano

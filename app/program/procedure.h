// A procedure of the program: its own declarations (screens, pictures, tables, variables), built
// once when the program is put together, and its steps, run each time op_call enters it. The steps
// end with the procedure's return (the program adds the op_return when run() returns). Procedures
// never call each other directly: Kit::call goes through op_call with the callee's directory entry.
#pragma once

#include <memory>

#include "app/program/globals.h"
#include "app/program/procedure_names.h"
#include "core/calls/declaration_builder.h"

namespace kelvano {

class Kit;

class Procedure {
 public:
  virtual ~Procedure() = default;
  // Appends the procedure's own declarations after its header (record 0 of `own`). The globals
  // name the files' fields, the shared variables and the directory.
  virtual void declare(qvx::DeclarationBuilder& own, const KelvanoGlobals& globals);
  // The procedure's steps, from its entry to its return.
  virtual void run(Kit& kit) = 0;
};

// Each procedure's maker, defined in the unit of the procedure.
std::unique_ptr<Procedure> make_KELVANO();
std::unique_ptr<Procedure> make_G_OPENFILES();
std::unique_ptr<Procedure> make_REPORTS();
std::unique_ptr<Procedure> make_SHO_MAKE();
std::unique_ptr<Procedure> make_SHO_SER_NUM();
std::unique_ptr<Procedure> make_SHO_DEPT_NUM();
std::unique_ptr<Procedure> make_SHO_ASSIGNED();
std::unique_ptr<Procedure> make_SHO_SER_BY();
std::unique_ptr<Procedure> make_UPD_RADIO();
std::unique_ptr<Procedure> make_RPT_MAKE();
std::unique_ptr<Procedure> make_RPT_SER_NUM();
std::unique_ptr<Procedure> make_RPT_DEPT_NUM();
std::unique_ptr<Procedure> make_RPT_ASSIGNED();
std::unique_ptr<Procedure> make_RPT_SER_BY();
std::unique_ptr<Procedure> make_MAIN_MNU();
std::unique_ptr<Procedure> make_TITLE();
std::unique_ptr<Procedure> make_REPAIR_MNU();
std::unique_ptr<Procedure> make_SHO_DATE();
std::unique_ptr<Procedure> make_UPDT_REPAIR();
std::unique_ptr<Procedure> make_SHO_INVOICE();
std::unique_ptr<Procedure> make_SHO_CHECK();
std::unique_ptr<Procedure> make_SHO_SNUM();
std::unique_ptr<Procedure> make_SHO_DNUM();
std::unique_ptr<Procedure> make_SHO_HIST();
std::unique_ptr<Procedure> make_HIST_DN();
std::unique_ptr<Procedure> make_SHO_HST_DN();
std::unique_ptr<Procedure> make_LKUP_DN();
std::unique_ptr<Procedure> make_HIST_SN();
std::unique_ptr<Procedure> make_SHO_HST_SN();
std::unique_ptr<Procedure> make_LKUP_SN();
std::unique_ptr<Procedure> make_SHO_PROBLEM();
std::unique_ptr<Procedure> make_HIST_PRT_DN();
std::unique_ptr<Procedure> make_HIST_PRT_SN();
std::unique_ptr<Procedure> make_REPAIR_RPT();
std::unique_ptr<Procedure> make_ST_SP();

// The procedure `proc` as its maker builds it.
std::unique_ptr<Procedure> make_procedure(Proc proc);

}  // namespace kelvano

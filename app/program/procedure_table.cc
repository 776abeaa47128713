// The makers of the procedures in directory order.
#include <array>

#include "app/program/procedure.h"

namespace kelvano {
namespace {

using Maker = std::unique_ptr<Procedure> (*)();

// Turns a Proc into a new procedure object by calling the maker at its position. The order must
// match the enum exactly, since the makers share one signature and the compiler cannot notice a
// swap.
constexpr std::array<Maker, kProcedureCount> kMakers{
    make_KELVANO,      make_G_OPENFILES,  make_REPORTS,      make_SHO_MAKE,     make_SHO_SER_NUM,
    make_SHO_DEPT_NUM, make_SHO_ASSIGNED, make_SHO_SER_BY,   make_UPD_RADIO,    make_RPT_MAKE,
    make_RPT_SER_NUM,  make_RPT_DEPT_NUM, make_RPT_ASSIGNED, make_RPT_SER_BY,   make_MAIN_MNU,
    make_TITLE,        make_REPAIR_MNU,   make_SHO_DATE,     make_UPDT_REPAIR,  make_SHO_INVOICE,
    make_SHO_CHECK,    make_SHO_SNUM,     make_SHO_DNUM,     make_SHO_HIST,     make_HIST_DN,
    make_SHO_HST_DN,   make_LKUP_DN,      make_HIST_SN,      make_SHO_HST_SN,   make_LKUP_SN,
    make_SHO_PROBLEM,  make_HIST_PRT_DN,  make_HIST_PRT_SN,  make_REPAIR_RPT,   make_ST_SP,
};

}  // namespace

// Default for procedures that have nothing of their own to declare; DateWindow and the reports
// override it.
void Procedure::declare(qvx::DeclarationBuilder&, const KelvanoGlobals&) {}

// The caller owns the result; proc must be a declared enumerator, as the subscript is unchecked.
std::unique_ptr<Procedure> make_procedure(Proc proc) { return kMakers[proc_index(proc)](); }

}  // namespace kelvano

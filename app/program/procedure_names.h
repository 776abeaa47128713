// The program's 35 procedures, in the order of the program directory, and the module file each one
// lives in: KELVANO.PRO holds the main procedure and G_OPENFILES, KELVAN01.PRO to KELVAN33.PRO one
// procedure each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvano {

// Numbers the program's procedures and ties each number to its module file and name. An
// enumerator's value is its position here, and proc_name uses that value directly as a subscript
// into kProcedureNames, with no search. The enumerators and the rows of that table must therefore
// stay in step: inserting or moving one without the other makes later lookups return a neighbour's
// name.
enum class Proc : std::uint8_t {
  KELVANO, G_OPENFILES, REPORTS, SHO_MAKE, SHO_SER_NUM, SHO_DEPT_NUM, SHO_ASSIGNED, SHO_SER_BY, UPD_RADIO,
  RPT_MAKE, RPT_SER_NUM, RPT_DEPT_NUM, RPT_ASSIGNED, RPT_SER_BY, MAIN_MNU, TITLE, REPAIR_MNU, SHO_DATE,
  UPDT_REPAIR, SHO_INVOICE, SHO_CHECK, SHO_SNUM, SHO_DNUM, SHO_HIST, HIST_DN, SHO_HST_DN, LKUP_DN, HIST_SN,
  SHO_HST_SN, LKUP_SN, SHO_PROBLEM, HIST_PRT_DN, HIST_PRT_SN, REPAIR_RPT, ST_SP,
};

// Must equal the number of enumerators in Proc. Too small a count fails to compile, while too
// large a one leaves value-initialised rows with empty names at the end.
inline constexpr std::size_t kProcedureCount = 35;
// One less than the procedures, because the first two share a file: 35 - 1 = 34.
inline constexpr std::size_t kModuleFileCount = 34;

struct ProcedureName {
  // Equals the row's own position; proc_name never compares it, so a misplaced row goes unnoticed
  // there.
  Proc proc;
  // From REPORTS on, the file's number is one below the enumerator's value: ST_SP is 34 and lives
  // in KELVAN33.PRO.
  std::string_view module_file;
  std::string_view name;
};

inline constexpr std::array<ProcedureName, kProcedureCount> kProcedureNames{{
    {Proc::KELVANO, "KELVANO.PRO", "KELVANO"},         {Proc::G_OPENFILES, "KELVANO.PRO", "G_OPENFILES"},
    {Proc::REPORTS, "KELVAN01.PRO", "REPORTS"},        {Proc::SHO_MAKE, "KELVAN02.PRO", "SHO_MAKE"},
    {Proc::SHO_SER_NUM, "KELVAN03.PRO", "SHO_SER_NUM"}, {Proc::SHO_DEPT_NUM, "KELVAN04.PRO", "SHO_DEPT_NUM"},
    {Proc::SHO_ASSIGNED, "KELVAN05.PRO", "SHO_ASSIGNED"}, {Proc::SHO_SER_BY, "KELVAN06.PRO", "SHO_SER_BY"},
    {Proc::UPD_RADIO, "KELVAN07.PRO", "UPD_RADIO"},    {Proc::RPT_MAKE, "KELVAN08.PRO", "RPT_MAKE"},
    {Proc::RPT_SER_NUM, "KELVAN09.PRO", "RPT_SER_NUM"}, {Proc::RPT_DEPT_NUM, "KELVAN10.PRO", "RPT_DEPT_NUM"},
    {Proc::RPT_ASSIGNED, "KELVAN11.PRO", "RPT_ASSIGNED"}, {Proc::RPT_SER_BY, "KELVAN12.PRO", "RPT_SER_BY"},
    {Proc::MAIN_MNU, "KELVAN13.PRO", "MAIN_MNU"},      {Proc::TITLE, "KELVAN14.PRO", "TITLE"},
    {Proc::REPAIR_MNU, "KELVAN15.PRO", "REPAIR_MNU"},  {Proc::SHO_DATE, "KELVAN16.PRO", "SHO_DATE"},
    {Proc::UPDT_REPAIR, "KELVAN17.PRO", "UPDT_REPAIR"}, {Proc::SHO_INVOICE, "KELVAN18.PRO", "SHO_INVOICE"},
    {Proc::SHO_CHECK, "KELVAN19.PRO", "SHO_CHECK"},    {Proc::SHO_SNUM, "KELVAN20.PRO", "SHO_SNUM"},
    {Proc::SHO_DNUM, "KELVAN21.PRO", "SHO_DNUM"},      {Proc::SHO_HIST, "KELVAN22.PRO", "SHO_HIST"},
    {Proc::HIST_DN, "KELVAN23.PRO", "HIST_DN"},        {Proc::SHO_HST_DN, "KELVAN24.PRO", "SHO_HST_DN"},
    {Proc::LKUP_DN, "KELVAN25.PRO", "LKUP_DN"},        {Proc::HIST_SN, "KELVAN26.PRO", "HIST_SN"},
    {Proc::SHO_HST_SN, "KELVAN27.PRO", "SHO_HST_SN"},  {Proc::LKUP_SN, "KELVAN28.PRO", "LKUP_SN"},
    {Proc::SHO_PROBLEM, "KELVAN29.PRO", "SHO_PROBLEM"}, {Proc::HIST_PRT_DN, "KELVAN30.PRO", "HIST_PRT_DN"},
    {Proc::HIST_PRT_SN, "KELVAN31.PRO", "HIST_PRT_SN"}, {Proc::REPAIR_RPT, "KELVAN32.PRO", "REPAIR_RPT"},
    {Proc::ST_SP, "KELVAN33.PRO", "ST_SP"},
}};

// The number of a procedure in the directory order (also its module's number).
constexpr std::size_t proc_index(Proc proc) { return static_cast<std::size_t>(proc); }

// The procedure's name as the directory holds it.
constexpr std::string_view proc_name(Proc proc) { return kProcedureNames[proc_index(proc)].name; }

}  // namespace kelvano

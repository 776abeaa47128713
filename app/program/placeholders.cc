// The procedures not written yet, one line each: the unit that writes a procedure defines its
// maker and takes its line out of here.
#include "app/program/procedure.h"

namespace kelvano {

std::unique_ptr<Procedure> make_RPT_MAKE() { return placeholder(Proc::RPT_MAKE); }
std::unique_ptr<Procedure> make_RPT_SER_NUM() { return placeholder(Proc::RPT_SER_NUM); }
std::unique_ptr<Procedure> make_RPT_DEPT_NUM() { return placeholder(Proc::RPT_DEPT_NUM); }
std::unique_ptr<Procedure> make_RPT_ASSIGNED() { return placeholder(Proc::RPT_ASSIGNED); }
std::unique_ptr<Procedure> make_RPT_SER_BY() { return placeholder(Proc::RPT_SER_BY); }
std::unique_ptr<Procedure> make_HIST_PRT_DN() { return placeholder(Proc::HIST_PRT_DN); }
std::unique_ptr<Procedure> make_HIST_PRT_SN() { return placeholder(Proc::HIST_PRT_SN); }
std::unique_ptr<Procedure> make_REPAIR_RPT() { return placeholder(Proc::REPAIR_RPT); }
std::unique_ptr<Procedure> make_ST_SP() { return placeholder(Proc::ST_SP); }

}  // namespace kelvano

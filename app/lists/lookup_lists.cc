// The two look-ups: small windows listing RADIO by department number or by serial number, from
// which the repair form and the history selections choose a radio (called with REQ_LOOKUP), with
// the radio form UPD_RADIO for adding, changing and deleting.
#include "app/lists/list_looks.h"
#include "app/lists/list_procedure.h"

namespace kelvano {
namespace {

constexpr ListColumn kDeptNumColumns[] = {{RAD_DEPT_NUM, 7}, {RAD_MAKE, 18}, {RAD_MODEL, 29}};
constexpr ListText kDeptNumHints[] = {{21, 3, "Ins to Add"}, {21, 27, "Enter to Change"}, {22, 3, "Del to Delete"},
                                      {22, 26, "Ctrl-Esc to Exit"}};
constexpr ListLayout kLkupDn{
    .look = &kLookupLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_DEPT_NUM,
    .locate = {2, 3, "LOCATE: "},
    .locator_column = 11,
    .bar_row = 4,
    .bar_column = 6,
    .bar_width = 34,
    .columns = kDeptNumColumns,
    .hints = kDeptNumHints,
    .form = Proc::UPD_RADIO,
    .window = {24, 45, 43},
};

constexpr ListColumn kSerNumColumns[] = {{RAD_SER_NUM, 3}, {RAD_MAKE, 24}, {RAD_MODEL, 35}};
constexpr ListText kSerNumHints[] = {{21, 3, "Ins to Add"}, {21, 30, "Enter to Change"}, {22, 3, "Del to Delete"},
                                     {22, 29, "Ctrl-Esc to Exit"}};
constexpr ListLayout kLkupSn{
    .look = &kLookupLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_SER_NUM,
    .locate = {2, 3, "LOCATE: "},
    .locator_column = 11,
    .bar_row = 4,
    .bar_column = 2,
    .bar_width = 44,
    .columns = kSerNumColumns,
    .hints = kSerNumHints,
    .form = Proc::UPD_RADIO,
    .window = {24, 48, 46},
};

}  // namespace

std::unique_ptr<Procedure> make_LKUP_DN() { return std::make_unique<ListProcedure>(kLkupDn); }
std::unique_ptr<Procedure> make_LKUP_SN() { return std::make_unique<ListProcedure>(kLkupSn); }

}  // namespace kelvano

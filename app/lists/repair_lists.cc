// The five repair lists: REPAIRS in the order of each of its keys, with the repair form UPDT_REPAIR.
#include "app/lists/list_looks.h"
#include "app/lists/list_procedure.h"
#include "app/screens/colours.h"

namespace kelvano {
namespace {

// Both right-hand hints end in column 67: 15 characters from 53 and 16 from 52.
constexpr ListText kHints[] = {{23, 14, "Ins to Add"}, {23, 53, "Enter to Change"}, {24, 14, "Del to Delete"},
                               {24, 52, "Ctrl-Esc to Exit"}};
// The title's colour behind it, 19 columns from column 32 (the title texts outside it are drawn in
// the same colour).
constexpr ListArea kTitleArea[] = {{2, 32, 1, 19, colours::kListTitle}};

// Each heading is a text of its own, placed on the column where its cells start. A column moved in
// the table below needs its heading moved here as well.
constexpr ListText kDateHeadings[] = {{6, 3, "Date"},           {6, 12, "Invoice #"}, {6, 23, "Repair Shop"},
                                      {6, 39, "Serial Number"}, {6, 60, "Dept. #"},   {6, 71, "Cost"}};
// The date takes columns 3 to 10, so one blank is left before the invoice at 12. The cost takes 71
// to 77, the bar's last column but one.
constexpr ListColumn kDateColumns[] = {
    {REP_DATE, 3, ColumnPicture::kDate}, {REP_INVOICE, 12},  {REP_SER_BY, 23},
    {REP_SER_NUM, 39},                   {REP_DEPT_NUM, 60}, {REP_COST, 71, ColumnPicture::kMoney},
};
// The file and form must be named: the defaults are the radio file and UPD_RADIO, and the REP_
// numbers would then pick fields and a key from the wrong file. "LOCATE:" ends in column 39, so
// the locator at 41 leaves one blank.
constexpr ListLayout kShoDate{
    .look = &kRepairListLook,
    .file = ListFile::kRepairs,
    .key = REP_DATE_KEY,
    .title = {2, 31, "Show Repairs by Date"},
    .locate = {4, 33, "LOCATE:"},
    .locator_column = 41,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kDateColumns,
    .headings = kDateHeadings,
    .hints = kHints,
    .form = Proc::UPDT_REPAIR,
    .areas = kTitleArea,
};

// The same six headings as the date list, with the invoice first and the date moved to column 14.
constexpr ListText kInvoiceHeadings[] = {{6, 3, "Invoice #"},      {6, 14, "Date"},    {6, 23, "Repair Shop"},
                                         {6, 39, "Serial Number"}, {6, 60, "Dept. #"}, {6, 71, "Cost"}};
// The date takes columns 14 to 21, one blank short of the repair shop at 23.
constexpr ListColumn kInvoiceColumns[] = {
    {REP_INVOICE, 3},  {REP_DATE, 14, ColumnPicture::kDate}, {REP_SER_BY, 23},
    {REP_SER_NUM, 39}, {REP_DEPT_NUM, 60},                   {REP_COST, 71, ColumnPicture::kMoney},
};
// The title covers columns 26 to 55 and so runs past the title area, 32 to 50, on both sides.
constexpr ListLayout kShoInvoice{
    .look = &kRepairListLook,
    .file = ListFile::kRepairs,
    .key = REP_INVOICE_KEY,
    .title = {2, 26, "Show Repairs by Invoice Number"},
    .locate = {4, 32, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kInvoiceColumns,
    .headings = kInvoiceHeadings,
    .hints = kHints,
    .form = Proc::UPDT_REPAIR,
    .areas = kTitleArea,
};

// The check number has a column in this list alone, and the repair shop is left out.
constexpr ListText kCheckHeadings[] = {{6, 3, "Check #"},        {6, 15, "Date"},    {6, 25, "Invoice #"},
                                       {6, 38, "Serial Number"}, {6, 60, "Dept. #"}, {6, 71, "Cost"}};
// REP_CHECK_NUM has to stay among the columns: declare() throws when the field of the list's key
// is not shown.
constexpr ListColumn kCheckColumns[] = {
    {REP_CHECK_NUM, 3}, {REP_DATE, 15, ColumnPicture::kDate}, {REP_INVOICE, 25},
    {REP_SER_NUM, 38},  {REP_DEPT_NUM, 60},                   {REP_COST, 71, ColumnPicture::kMoney},
};
// The bar, 77 wide from column 2, ends at column 78 and so covers the cost, which ends at 77.
constexpr ListLayout kShoCheck{
    .look = &kRepairListLook,
    .file = ListFile::kRepairs,
    .key = REP_CHECK_KEY,
    .title = {2, 27, "Show Repairs by Check Number"},
    .locate = {4, 32, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kCheckColumns,
    .headings = kCheckHeadings,
    .hints = kHints,
    .form = Proc::UPDT_REPAIR,
    .areas = kTitleArea,
};

// The headings follow the order of the columns, not that of the record; each starts where its
// cells do.
constexpr ListText kSerNumHeadings[] = {{6, 3, "Serial Number"}, {6, 24, "Dept. #"},     {6, 35, "Date"},
                                        {6, 44, "Invoice #"},    {6, 55, "Repair Shop"}, {6, 71, "Cost"}};
// The date takes columns 35 to 42, with one blank before the invoice at 44.
constexpr ListColumn kSerNumColumns[] = {
    {REP_SER_NUM, 3}, {REP_DEPT_NUM, 24}, {REP_DATE, 35, ColumnPicture::kDate},
    {REP_INVOICE, 44}, {REP_SER_BY, 55},  {REP_COST, 71, ColumnPicture::kMoney},
};
// "LOCATE:" starts further left than in the other repair lists, at 27, which puts the locator at
// 35 and leaves it more room on the row.
constexpr ListLayout kShoSnum{
    .look = &kRepairListLook,
    .file = ListFile::kRepairs,
    .key = REP_SER_NUM_KEY,
    .title = {2, 27, "Show Repairs by Serial Number"},
    .locate = {4, 27, "LOCATE:"},
    .locator_column = 35,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kSerNumColumns,
    .headings = kSerNumHeadings,
    .hints = kHints,
    .form = Proc::UPDT_REPAIR,
    .areas = kTitleArea,
};

// The department number leads, and the other headings keep the starts of their cells: 14, 23, 44,
// 55 and 71.
constexpr ListText kDeptNumHeadings[] = {{6, 3, "Dept. #"},   {6, 14, "Date"},        {6, 23, "Serial Number"},
                                         {6, 44, "Invoice #"}, {6, 55, "Repair Shop"}, {6, 71, "Cost"}};
// The order here is also the order of the fields in the list's memory table, with the record
// pointer after the cost as the seventh.
constexpr ListColumn kDeptNumColumns[] = {
    {REP_DEPT_NUM, 3}, {REP_DATE, 14, ColumnPicture::kDate}, {REP_SER_NUM, 23},
    {REP_INVOICE, 44}, {REP_SER_BY, 55},                     {REP_COST, 71, ColumnPicture::kMoney},
};
// As in the other repair lists, 15 rows from row 7 fill the box down to row 21; a larger page
// would run into the tee line on 22.
constexpr ListLayout kShoDnum{
    .look = &kRepairListLook,
    .file = ListFile::kRepairs,
    .key = REP_DEPT_NUM_KEY,
    .title = {2, 25, "Show Repairs by Department Number"},
    .locate = {4, 32, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kDeptNumColumns,
    .headings = kDeptNumHeadings,
    .hints = kHints,
    .form = Proc::UPDT_REPAIR,
    .areas = kTitleArea,
};

}  // namespace

// Each call makes a new procedure with a description of its own; only the constant layout is
// shared. The procedure must be declared before it is run.
std::unique_ptr<Procedure> make_SHO_DATE() { return std::make_unique<ListProcedure>(kShoDate); }
std::unique_ptr<Procedure> make_SHO_INVOICE() { return std::make_unique<ListProcedure>(kShoInvoice); }
std::unique_ptr<Procedure> make_SHO_CHECK() { return std::make_unique<ListProcedure>(kShoCheck); }
std::unique_ptr<Procedure> make_SHO_SNUM() { return std::make_unique<ListProcedure>(kShoSnum); }
std::unique_ptr<Procedure> make_SHO_DNUM() { return std::make_unique<ListProcedure>(kShoDnum); }

}  // namespace kelvano

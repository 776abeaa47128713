// The five radio lists: RADIO in the order of each of its keys, with the radio form UPD_RADIO.
#include "app/lists/list_looks.h"
#include "app/lists/list_procedure.h"
#include "app/screens/colours.h"

namespace kelvano {
namespace {

// Both right-hand hints end in column 68: 15 characters from 54 and 16 from 53. Rows 23 and 24 lie
// between the lower tee line on 22 and the box's bottom on 25.
constexpr ListText kHints[] = {{23, 14, "Ins to Add"}, {23, 54, "Enter to Change"}, {24, 14, "Del to Delete"},
                               {24, 53, "Ctrl-Esc to Exit"}};
// SHO_ASSIGNED and SHO_SER_BY have their right-hand hints a column further left.
constexpr ListText kHintsLeft[] = {{23, 14, "Ins to Add"}, {23, 53, "Enter to Change"}, {24, 14, "Del to Delete"},
                                   {24, 52, "Ctrl-Esc to Exit"}};

// The list's area, rows 6 to 22.
constexpr ListArea kAreaFrom4[] = {{6, 4, 17, 75, colours::kListArea}};
// Columns 2 to 79, the whole inside of the 80-column box.
constexpr ListArea kAreaFrom2[] = {{6, 2, 17, 78, colours::kListArea}};
// Columns 1 to 80, so it also runs under the box's sides, which are drawn later in their own
// colour.
constexpr ListArea kAreaFrom1[] = {{6, 1, 17, 80, colours::kListArea}};

// One text carries all the headings, so its spaces do the aligning: "Model" is 11 characters in
// and lands on column 16, where its cells start. Moving a column means respacing this text.
constexpr ListText kMakeHeading[] = {
    {6, 5, "Make       Model     Chan.   Serial Number      Dept. #     Cost   Status"}};
// The channel fills columns 27 to 29 and the price 64 to 70, which leaves two blanks before the
// status.
constexpr ListColumn kMakeColumns[] = {
    {RAD_MAKE, 5},          {RAD_MODEL, 16},    {RAD_CHAN, 27, ColumnPicture::kChannel},
    {RAD_SER_NUM, 32},      {RAD_DEPT_NUM, 53}, {RAD_PRICE, 64, ColumnPicture::kMoney},
    {RAD_STATUS, 73},
};
// The locator starts right behind the 7 characters of "LOCATE:", 33 + 7 = 40. The page's 15 rows
// run from row 7 to 21, just above the tee line. The form is left to its default, UPD_RADIO.
constexpr ListLayout kShoMake{
    .look = &kRadioListLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_MAKE,
    .title = {2, 33, "Show Radio By Make"},
    .locate = {4, 33, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 4,
    .bar_width = 74,
    .columns = kMakeColumns,
    .headings = kMakeHeading,
    .hints = kHints,
    .areas = kAreaFrom4,
};

// Starting at column 4, the headings up to "Assignment" stand exactly over their cells.
constexpr ListText kSerNumHeading[] = {
    {6, 4, "Serial Number        Make       Model      Dept. #    Assignment  Status"}};
constexpr ListColumn kSerNumColumns[] = {
    {RAD_SER_NUM, 4},   {RAD_MAKE, 25},     {RAD_MODEL, 36},
    {RAD_DEPT_NUM, 47}, {RAD_ASSIGNED, 58}, {RAD_STATUS, 71},
};
// With back_field false the bar gets no back variable, so Esc skips field 2. The bar covers
// columns 4 to 74.
constexpr ListLayout kShoSerNum{
    .look = &kRadioListLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_SER_NUM,
    .title = {2, 28, "Show Radio By Serial Number"},
    .locate = {4, 28, "LOCATE:"},
    .locator_column = 35,
    .bar_row = 7,
    .bar_column = 4,
    .bar_width = 71,
    .columns = kSerNumColumns,
    .headings = kSerNumHeading,
    .hints = kHints,
    .back_field = false,
    .areas = kAreaFrom4,
};

constexpr ListText kDeptNumHeading[] = {
    {6, 4, "Dept. #    Make       Model      Chan. Serial Number        Cost    Status"}};
// The three channel positions, 38 to 40, sit in the middle of "Chan.", which covers 37 to 41.
constexpr ListColumn kDeptNumColumns[] = {
    {RAD_DEPT_NUM, 4}, {RAD_MAKE, 15},    {RAD_MODEL, 26}, {RAD_CHAN, 38, ColumnPicture::kChannel},
    {RAD_SER_NUM, 43}, {RAD_PRICE, 64, ColumnPicture::kMoney}, {RAD_STATUS, 73},
};
// The bar covers columns 4 to 76, inside the area that ends at 78.
constexpr ListLayout kShoDeptNum{
    .look = &kRadioListLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_DEPT_NUM,
    .title = {2, 26, "Show Radio By Department Number"},
    .locate = {4, 33, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 4,
    .bar_width = 73,
    .columns = kDeptNumColumns,
    .headings = kDeptNumHeading,
    .hints = kHints,
    .areas = kAreaFrom4,
};

constexpr ListText kAssignedHeading[] = {
    {6, 3, "Assignment Make       Model      Serial Number        Dept. Num. Chan. Status"}};
// The channel at 69 to 71 is again centred under its heading, which starts at 68.
constexpr ListColumn kAssignedColumns[] = {
    {RAD_ASSIGNED, 3}, {RAD_MAKE, 14},     {RAD_MODEL, 25},  {RAD_SER_NUM, 36},
    {RAD_DEPT_NUM, 57}, {RAD_CHAN, 69, ColumnPicture::kChannel}, {RAD_STATUS, 75},
};
// The bar is 78 wide from column 2, the same columns as kAreaFrom2, and so reaches both sides of
// the box.
constexpr ListLayout kShoAssigned{
    .look = &kRadioListLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_ASSIGNED,
    .title = {2, 29, "Show Radio By Assignment"},
    .locate = {4, 33, "LOCATE:"},
    .locator_column = 40,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 78,
    .columns = kAssignedColumns,
    .headings = kAssignedHeading,
    .hints = kHintsLeft,
    .areas = kAreaFrom2,
};

constexpr ListText kSerByHeading[] = {
    {6, 3, "Repair Shop     Make       Model      Serial Number        Dept. Num.  Status"}};
// No column names a picture, so each cell shows its field's text at full width.
constexpr ListColumn kSerByColumns[] = {
    {RAD_SER_BY, 3},    {RAD_MAKE, 19},     {RAD_MODEL, 30},
    {RAD_SER_NUM, 41},  {RAD_DEPT_NUM, 62}, {RAD_STATUS, 74},
};
// Esc on the bar goes straight to field 1 here too. The bar covers columns 2 to 78, within the
// full-width area.
constexpr ListLayout kShoSerBy{
    .look = &kRadioListLook,
    .file = ListFile::kRadio,
    .key = RAD_BY_SER_BY,
    .title = {2, 29, "Show Radio By Repair Shop"},
    .locate = {4, 30, "LOCATE:"},
    .locator_column = 37,
    .bar_row = 7,
    .bar_column = 2,
    .bar_width = 77,
    .columns = kSerByColumns,
    .headings = kSerByHeading,
    .hints = kHintsLeft,
    .back_field = false,
    .areas = kAreaFrom1,
};

}  // namespace

// ListProcedure keeps a reference to its layout; the namespace-scope constants live as long as the
// program, so they satisfy that.
std::unique_ptr<Procedure> make_SHO_MAKE() { return std::make_unique<ListProcedure>(kShoMake); }
std::unique_ptr<Procedure> make_SHO_SER_NUM() { return std::make_unique<ListProcedure>(kShoSerNum); }
std::unique_ptr<Procedure> make_SHO_DEPT_NUM() { return std::make_unique<ListProcedure>(kShoDeptNum); }
std::unique_ptr<Procedure> make_SHO_ASSIGNED() { return std::make_unique<ListProcedure>(kShoAssigned); }
std::unique_ptr<Procedure> make_SHO_SER_BY() { return std::make_unique<ListProcedure>(kShoSerBy); }

}  // namespace kelvano

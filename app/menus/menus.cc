// The four menus: their frames, titles and items (row, column, text, the procedure it calls).
#include "app/menus/menu_procedure.h"

namespace kelvano {
namespace {

constexpr MenuText kMainTitles[] = {{3, 28, "Radio Maintenance Tracking"}, {5, 36, "Main Menu"}};
// The position in this array is the choice number: the sixth item calls REPORTS, and the eighth
// has no procedure and so returns. Reordering items needs no other change, but their rows should
// keep the same order.
constexpr MenuItem kMainItems[] = {
    {7, 32, "Show Radio By Make", Proc::SHO_MAKE},
    {9, 27, "Show Radio By Serial Number", Proc::SHO_SER_NUM},
    {11, 28, "Show Radio By Dept. Number", Proc::SHO_DEPT_NUM},
    {13, 29, "Show Radio By Assignment", Proc::SHO_ASSIGNED},
    {15, 28, "Show Radio By Repair Shop", Proc::SHO_SER_BY},
    {17, 34, "Print Reports", Proc::REPORTS},
    {19, 34, "Repair Records", Proc::REPAIR_MNU},
    {21, 39, "Quit", std::nullopt},
};
constexpr MenuLayout kMainMenu{2, 23, 23, 57, kMainTitles, false, kMainItems};

// With the separator switched on, this title on row 6 puts the line on row 7, just above the first
// item on row 8.
constexpr MenuText kReportsTitles[] = {{6, 32, "Menu of Reports"}};
// "Quit" leaves only this menu: the main menu calls REPORTS and takes its next turn afterwards.
constexpr MenuItem kReportsItems[] = {
    {8, 30, "Print Radio By Make", Proc::RPT_MAKE},
    {10, 26, "Print Radio By Serial Number", Proc::RPT_SER_NUM},
    {12, 27, "Print Radio By Dept. Number", Proc::RPT_DEPT_NUM},
    {14, 28, "Print Radio By Assigment", Proc::RPT_ASSIGNED},
    {16, 27, "Print Radio By Repair Shop", Proc::RPT_SER_BY},
    {18, 38, "Quit", std::nullopt},
};
// The widest item has 28 characters from column 26, so it ends at column 53, inside the right edge
// at 55.
constexpr MenuLayout kReportsMenu{5, 23, 20, 55, kReportsTitles, true, kReportsItems};

constexpr MenuText kRepairTitles[] = {{5, 32, "Repair Records Menu"}};
constexpr MenuItem kRepairItems[] = {
    {7, 31, "Show Repairs by Date", Proc::SHO_DATE},
    {9, 26, "Show Repairs by Invoice Number", Proc::SHO_INVOICE},
    {11, 27, "Show Repairs by Check Number", Proc::SHO_CHECK},
    {13, 27, "Show Repairs by Serial Number", Proc::SHO_SNUM},
    {15, 25, "Show Repairs by Department Number", Proc::SHO_DNUM},
    {17, 36, "History", Proc::SHO_HIST},
    {19, 29, "Print List of All Repairs", Proc::REPAIR_RPT},
    {21, 29, "Return to Previous Menu", std::nullopt},
};
// "History" stands between these two, so that its line reads as the phrase "Repair History of a Radio".
constexpr MenuText kRepairTexts[] = {{17, 29, "Repair"}, {17, 44, "of a Radio"}};
// "Repair" fills columns 29 to 34, "History" 36 to 42, and "of a Radio" starts at 44, which leaves
// one blank between the parts. Moving the item therefore means moving both texts. Only the word
// "History" belongs to the choice.
constexpr MenuLayout kRepairMenu{4, 16, 23, 65, kRepairTitles, true, kRepairItems, kRepairTexts};

constexpr MenuText kHistoryTitles[] = {{7, 36, "History Menu"}};
constexpr MenuItem kHistoryItems[] = {
    {9, 27, "Select Radio by Dept. Number", Proc::HIST_DN},
    {11, 27, "Select Radio by Serial Number", Proc::HIST_SN},
    {13, 30, "Return to Previous Menu", std::nullopt},
};
constexpr MenuLayout kHistoryMenu{6, 16, 15, 65, kHistoryTitles, false, kHistoryItems};

}  // namespace

// MenuProcedure keeps a reference to its layout, and the layout holds spans over the arrays. They
// must outlive the procedure, which they do as namespace constants with static storage.
std::unique_ptr<Procedure> make_MAIN_MNU() { return std::make_unique<MenuProcedure>(kMainMenu); }
std::unique_ptr<Procedure> make_REPORTS() { return std::make_unique<MenuProcedure>(kReportsMenu); }
std::unique_ptr<Procedure> make_REPAIR_MNU() { return std::make_unique<MenuProcedure>(kRepairMenu); }
std::unique_ptr<Procedure> make_SHO_HIST() { return std::make_unique<MenuProcedure>(kHistoryMenu); }

}  // namespace kelvano
